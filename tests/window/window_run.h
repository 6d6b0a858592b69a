#pragma once
// The real program in a window on a virtual X screen of the test's own,
// driven from outside with xdotool as a person would: keys, the focus, the
// pointer. What it did is read from the files it writes (its frame log, its
// recording, its stderr, its screenshots) and from X screenshots.
#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "host/test_files.h"
#include "support/virtual_screen.h"

namespace glorpak::testing {

using namespace std::chrono_literals;

inline bool waitUntil(const std::function<bool()>& done, std::chrono::milliseconds limit) {
    const auto until = std::chrono::steady_clock::now() + limit;
    while (std::chrono::steady_clock::now() < until) {
        if (done()) return true;
        std::this_thread::sleep_for(20ms);
    }
    return done();
}

// Starts a program as from a terminal, with extra environment variables, in
// `folder`, its output thrown away and its error output in `errFile`.
inline pid_t spawn(const std::vector<std::string>& argv, const std::vector<std::string>& env,
                   const std::string& folder, const std::string& errFile) {
    const pid_t pid = ::fork();
    if (pid == 0) {
        if (::chdir(folder.c_str()) != 0) ::_exit(127);
        const int out = ::open("/dev/null", O_WRONLY);
        const int err = ::open(errFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        ::dup2(out, 1);
        ::dup2(err, 2);
        for (const std::string& e : env) ::putenv(const_cast<char*>(e.c_str()));
        // A shell may have left the stop signals ignored.
        ::signal(SIGINT, SIG_DFL);
        ::signal(SIGTERM, SIG_DFL);
        std::vector<char*> args;
        args.reserve(argv.size() + 1);
        for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
        args.push_back(nullptr);
        ::execvp(args[0], args.data());
        ::_exit(127);
    }
    return pid;
}

// One run of the game in a window; ended (by its own pid) when it goes.
class WindowRun {
  public:
    WindowRun(const VirtualScreen& screen, const ScratchFolder& folder,
              std::vector<std::string> arguments, std::vector<std::string> env = {})
        : display_(screen.display()), folder_(folder) {
        env.push_back("DISPLAY=" + display_);
        env.push_back("GLORPAK_FRAME_LOG=" + folder.file("frames.log"));
        env.push_back("XDG_CONFIG_HOME=" + folder.file("config"));
        env.push_back("XDG_DATA_HOME=" + folder.file("data"));
        bool audio = false;
        for (const std::string& e : env) audio = audio || e.rfind("SDL_AUDIODRIVER=", 0) == 0;
        if (!audio) env.push_back("SDL_AUDIODRIVER=dummy");
        arguments.insert(arguments.begin(), GLORPAK_BINARY);
        pid_ = spawn(arguments, env, folder.path(), folder.file("err.txt"));
        window_ = xdo("search --sync --name '^GLORPAK$'");
        window_ = window_.substr(0, window_.find('\n'));
        // The window is shown once the first frames have gone by.
        waitUntil([&] { return frames().size() > 10; }, 10s);
    }
    ~WindowRun() { stop(); }
    WindowRun(const WindowRun&) = delete;
    WindowRun& operator=(const WindowRun&) = delete;

    const std::string& window() const { return window_; }

    // xdotool on the virtual screen; what it printed.
    std::string xdo(const std::string& arguments) const {
        std::string out = commandOutput("DISPLAY=" + display_ + " timeout 20 xdotool " + arguments +
                                        " 2>/dev/null");
        while (!out.empty() && (out.back() == '\n' || out.back() == ' ')) out.pop_back();
        return out;
    }
    void key(const std::string& name) const { xdo("key --window " + window_ + " " + name); }

    // The virtual time of each host frame so far, from the frame log.
    std::vector<long long> frames() const {
        std::ifstream in(folder_.file("frames.log"));
        std::vector<long long> virtualNs;
        std::string line;
        while (std::getline(in, line)) {
            if (line.empty() || line[0] == '#') continue;
            std::istringstream words(line);
            long long wall = 0, v = 0;
            if (words >> wall >> v) virtualNs.push_back(v);
        }
        return virtualNs;
    }
    long long virtualNow() const {
        const auto f = frames();
        return f.empty() ? -1 : f.back();
    }
    std::string errors() const { return readFile(folder_.file("err.txt")); }
    std::string file(const std::string& name) const { return readFile(folder_.file(name)); }

    // Past the title screen (space) and the attract screen ("1") into a
    // one-player game; true once the game's keyboard routine takes keys, as
    // the recording (--record r.rec) shows.
    bool startOnePlayerGame() const {
        key("space");
        if (!waitUntil([&] { return file("r.rec").find(" up space\n") != std::string::npos; }, 5s))
            return false;
        for (int press = 0; press < 3; ++press) {
            std::this_thread::sleep_for(1000ms);
            key("1");
        }
        if (!waitUntil([&] { return file("r.rec").find(" up 1\n") != std::string::npos; }, 5s))
            return false;
        std::this_thread::sleep_for(2000ms);  // the game's own start-up pauses
        return true;
    }

    // The exit code once it has ended by itself within `limit`; -1 otherwise.
    int waitExit(std::chrono::milliseconds limit) {
        int status = 0;
        if (pid_ <= 0) return exit_;
        if (!waitUntil([&] { return ::waitpid(pid_, &status, WNOHANG) == pid_; }, limit)) return -1;
        pid_ = -1;
        exit_ = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
        return exit_;
    }
    // Asks it to end as a window manager's close would (SIGTERM comes to SDL
    // as a request to quit); its exit code.
    int stop() {
        if (pid_ <= 0) return exit_;
        ::kill(pid_, SIGTERM);
        if (waitExit(10s) >= 0) return exit_;
        ::kill(pid_, SIGKILL);
        ::waitpid(pid_, nullptr, 0);
        pid_ = -1;
        return exit_ = -1;
    }

    // The whole X screen as RGB bytes; empty when it cannot be read.
    std::vector<unsigned char> grabScreen() const {
        const std::string path = folder_.file("screen.rgb");
        if (std::system(
                ("DISPLAY=" + display_ + " import -window root -depth 8 rgb:" + path).c_str()) != 0)
            return {};
        std::ifstream in(path, std::ios::binary);
        return std::vector<unsigned char>((std::istreambuf_iterator<char>(in)), {});
    }

  private:
    std::string display_;
    const ScratchFolder& folder_;
    std::string window_;
    pid_t pid_ = -1;
    int exit_ = -1;
};

}  // namespace glorpak::testing
