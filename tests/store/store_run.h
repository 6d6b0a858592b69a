#pragma once
// One run of the game as far as the store is concerned, and a child process
// to run a piece of a save in, so that it can fail, be stopped or race others.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <string>

#include "app/startup.h"
#include "config/pc_script.h"
#include "config/store.h"
#include "input/mouse_input.h"

namespace glorpak::testing {

struct StoreRun {
    explicit StoreRun(const std::string& storePath) : g(pc) {
        // As the program does; a test that reads them sets a sink of its own.
        pc.messages.setSink(
            [](const std::string& line) { std::fprintf(stderr, "glorpak: %s\n", line.c_str()); });
        fillConstantTables(g);
        g.storePath = storePath;
        resetMouse(g);
    }
    // loadConfig with the menu's line `line` chosen if the menu comes up.
    void loadConfigChoosing(int line) {
        for (int i = 1; i < line; ++i) script.key(ms(100) + ms(50) * i, scan::kDown);
        script.key(ms(100) + ms(50) * line, scan::kEnter);
        loadConfig(g);
    }
    // A game over that scored `score`: as in the game, the run's high score
    // only ever rises, from what the run found in the store.
    void gameOver(int score) {
        g.highScore = std::max(g.highScore, score);
        saveHighScore(g);
    }
    // A menu choice stored without the menu: `adapter` 0 to 2, `speed` s, m or f.
    void chooseConfig(int adapter, const std::string& speed) {
        g.adapter = static_cast<i16>(adapter);
        g.speedLetter = speed;
        saveConfig(g);
    }
    Pc pc;
    Game g;
    Script script{pc};
    Watcher watcher{pc, ms(20'000)};
};

// How a child process ended, and what it wrote on stderr.
struct ChildEnd {
    bool exited = false;  // by _exit, not by a signal
    int code = -1;        // its exit code, or the signal that ended it
    std::string err;
    int lines() const {
        int n = 0;
        for (char c : err) n += c == '\n';
        return n;
    }
};

// Runs `body` in a child process whose stderr goes to a pipe; the child ends
// with the code `body` returns (unless something stops it first).
inline ChildEnd inChild(const std::function<int()>& body) {
    int errPipe[2];
    if (::pipe(errPipe) != 0) return {};
    std::fflush(stderr);
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::close(errPipe[0]);
        ::dup2(errPipe[1], 2);
        const int code = body();
        std::fflush(stderr);
        ::_exit(code);
    }
    ::close(errPipe[1]);
    ChildEnd end;
    char chunk[512];
    for (ssize_t n; (n = ::read(errPipe[0], chunk, sizeof chunk)) > 0;) {
        end.err.append(chunk, static_cast<std::size_t>(n));
    }
    ::close(errPipe[0]);
    int status = 0;
    ::waitpid(pid, &status, 0);
    end.exited = WIFEXITED(status);
    end.code = end.exited ? WEXITSTATUS(status) : WTERMSIG(status);
    return end;
}

}  // namespace glorpak::testing
