// The window from outside: the real program on a virtual X screen (Xvfb),
// driven with xdotool. Without a display it stops at once; a signal in the
// middle of a game keeps the high score, also SIGINT that the shell left
// ignored; so does the display connection dying under the window, which also
// closes the recording; a window that loses the focus with a
// key held lets the key go; without a sound device it plays silently; a flood
// of keys neither loses a press nor grows the program. Skipped where the
// program has no window or the X tools are missing.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "host/test_files.h"
#include "support/virtual_screen.h"
#include "window/window_run.h"

namespace glorpak {
namespace {

using namespace std::chrono_literals;
using testing::ScratchFolder;
using testing::spawn;

// Waits up to `limit` for `done`.
bool waitFor(const std::function<bool()>& done, std::chrono::milliseconds limit) {
    const auto until = std::chrono::steady_clock::now() + limit;
    while (std::chrono::steady_clock::now() < until) {
        if (done()) return true;
        std::this_thread::sleep_for(20ms);
    }
    return done();
}

// The exit code, or 128 + the signal; -1 when it did not end in time (it is then killed).
int waitExit(pid_t pid, std::chrono::milliseconds limit) {
    int status = 0;
    const bool ended = waitFor([&] { return ::waitpid(pid, &status, WNOHANG) == pid; }, limit);
    if (!ended) {
        ::kill(pid, SIGKILL);
        ::waitpid(pid, &status, 0);
        return -1;
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

long residentKb(pid_t pid) {
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind("VmRSS:", 0) == 0) return std::atol(line.c_str() + 6);
    }
    return -1;
}

int countLines(const std::string& text, const std::string& ending) {
    int n = 0;
    for (std::size_t at = 0; (at = text.find(ending + "\n", at)) != std::string::npos;
         at += ending.size())
        ++n;
    return n;
}

#ifdef GLORPAK_HAVE_SDL
class WindowFaults : public ::testing::Test {
  protected:
    static void SetUpTestSuite() { screen_ = new testing::VirtualScreen(800, 600); }
    static void TearDownTestSuite() {
        delete screen_;
        screen_ = nullptr;
    }
    void SetUp() override {
        if (!testing::commandOnPath("Xvfb") || !testing::commandOnPath("xdotool"))
            GTEST_SKIP() << "Xvfb or xdotool is not installed (tools/setup.sh installs them)";
        ASSERT_FALSE(screen_->display().empty()) << screen_->problem();
    }

    // xdotool on the virtual screen; its output.
    std::string xdo(const std::string& arguments) const {
        const std::string command =
            "DISPLAY=" + screen_->display() + " timeout 20 xdotool " + arguments + " 2>/dev/null";
        std::string out = testing::commandOutput(command);
        while (!out.empty() && (out.back() == '\n' || out.back() == ' ')) out.pop_back();
        return out;
    }

    // The game in a window, recording its input; `audio` is SDL's audio driver.
    pid_t startGame(const std::string& audio = "dummy") {
        pid_t pid = spawn({GLORPAK_BINARY, "--store", "x.sav", "--record", "r.rec", "--adapter",
                           "vga", "--speed", "medium"},
                          {"DISPLAY=" + screen_->display(), "SDL_AUDIODRIVER=" + audio},
                          folder_.path().string(), folder_.file("err.txt"));
        window_ = xdo("search --sync --name glorpak");
        window_ = window_.substr(0, window_.find('\n'));
        return pid;
    }
    std::string recording() const { return testing::readFile(folder_.file("r.rec")); }
    // Past the title screen into a one-player game; true once the game has begun.
    bool startOnePlayerGame() {
        xdo("windowfocus --sync " + window_);
        xdo("key --window " + window_ + " space");
        if (!waitFor([&] { return recording().find(" up space\n") != std::string::npos; }, 5000ms))
            return false;
        // The attract screen takes the 1 once it is up; a 1 in the game does
        // nothing, so it is pressed again in case the first came too early.
        for (int press = 0; press < 3; ++press) {
            std::this_thread::sleep_for(1000ms);
            xdo("key --window " + window_ + " 1");
        }
        if (!waitFor([&] { return recording().find(" up 1\n") != std::string::npos; }, 5000ms))
            return false;
        std::this_thread::sleep_for(2000ms);  // the game's own start-up pauses
        return true;
    }

    static testing::VirtualScreen* screen_;
    ScratchFolder folder_;
    std::string window_;
};
testing::VirtualScreen* WindowFaults::screen_ = nullptr;

TEST_F(WindowFaults, ASignalInTheMiddleOfAGameKeepsTheHighScore) {
    for (const int signal : {SIGTERM, SIGINT}) {
        std::filesystem::remove(folder_.file("x.sav"));
        const pid_t game = startGame();
        ASSERT_FALSE(window_.empty()) << "no window appeared";
        ASSERT_TRUE(startOnePlayerGame()) << recording();
        ::kill(game, signal);
        EXPECT_EQ(waitExit(game, 10'000ms), 0) << "signal " << signal;
        // The game over's save: the store is made with the score in 55-60.
        const std::string store = testing::readFile(folder_.file("x.sav"));
        ASSERT_GE(store.size(), 60u) << "no high score was kept after signal " << signal;
        EXPECT_GE(std::atoi(store.substr(54, 6).c_str()), 0);
        EXPECT_NE(store.substr(54, 6).find_first_of("0123456789"), std::string::npos) << store;
        EXPECT_NE(recording().find("\nend step "), std::string::npos);
    }
}

// A shell that starts a program in the background, without job control,
// leaves SIGINT ignored in it. The window still ends on SIGINT, as it says.
TEST_F(WindowFaults, ASignalLeftIgnoredByTheShellStillEndsTheRunAndKeepsTheHighScore) {
    struct sigaction ignore {
    }, saved{};
    ignore.sa_handler = SIG_IGN;
    ::sigaction(SIGINT, &ignore, &saved);
    const pid_t game = ::fork();
    if (game == 0) {
        // As spawn() does, but with SIGINT left as the parent has it: ignored.
        ::chdir(folder_.path().c_str());
        const int err = ::open(folder_.file("err.txt").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        ::dup2(err, 2);
        ::setenv("DISPLAY", screen_->display().c_str(), 1);
        ::setenv("SDL_AUDIODRIVER", "dummy", 1);
        ::execl(GLORPAK_BINARY, GLORPAK_BINARY, "--store", "x.sav", "--record", "r.rec",
                "--adapter", "vga", "--speed", "medium", static_cast<char*>(nullptr));
        ::_exit(127);
    }
    ::sigaction(SIGINT, &saved, nullptr);
    window_ = xdo("search --sync --name '^GLORPAK$'");
    window_ = window_.substr(0, window_.find('\n'));
    ASSERT_TRUE(startOnePlayerGame()) << recording();
    ::kill(game, SIGINT);
    EXPECT_EQ(waitExit(game, 10'000ms), 0) << "SIGINT did not end the run";
    EXPECT_EQ(testing::readFile(folder_.file("x.sav")).size(), 74u) << "no high score was kept";
    EXPECT_NE(recording().find("\nend step "), std::string::npos);
}

// The display connection dies under the window (the X server kills the
// client, or another program destroys the window) in the middle of a game,
// points scored where the machine keeps up: one line says so, the high score is kept, the recording
// is closed and replays, as when the window is closed.
TEST_F(WindowFaults, LosingTheDisplayInTheMiddleOfAGameKeepsTheHighScoreAndClosesTheRecording) {
    for (const std::string& how : {std::string("windowkill"), std::string("windowclose")}) {
        std::filesystem::remove(folder_.file("x.sav"));
        const pid_t game = startGame();
        ASSERT_FALSE(window_.empty()) << "no window appeared";
        ASSERT_TRUE(startOnePlayerGame()) << recording();
        // Out from under the shields, then fire for a while.
        xdo("keydown --window " + window_ + " Right");
        std::this_thread::sleep_for(250ms);
        xdo("keyup --window " + window_ + " Right");
        for (int shot = 0; shot < 24; ++shot) {
            xdo("key --window " + window_ + " space");
            std::this_thread::sleep_for(500ms);
        }
        xdo(how + " " + window_);
        EXPECT_EQ(waitExit(game, 10'000ms), 0)
            << how << ": " << testing::readFile(folder_.file("err.txt"));
        // The store is made by the game over's save, and only then: there
        // was none, and the configuration came from the command line. (The
        // points scored depend on the machine's load; the save does not.)
        const std::string store = testing::readFile(folder_.file("x.sav"));
        ASSERT_EQ(store.size(), 74u) << how << ": no high score was kept";
        EXPECT_NE(store.substr(54, 6).find_first_of("0123456789"), std::string::npos) << how << "\n"
                                                                                      << store;
        const std::string err = testing::readFile(folder_.file("err.txt"));
        EXPECT_EQ(countLines(err, "; the run ends as when the window is closed"), 1) << how << ":\n"
                                                                                     << err;
        EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 2)
            << "the new store's line and this one:\n"
            << err;
        EXPECT_NE(recording().find("\nend step "), std::string::npos) << how << ":\n"
                                                                      << recording();
        ScratchFolder replay;
        std::filesystem::copy_file(folder_.file("r.rec"), replay.file("r.rec"));
        const testing::ProgramResult replayed =
            testing::runProgram({"--headless", "--replay", "r.rec"}, replay);
        EXPECT_EQ(replayed.exitCode, 0) << how << ": " << replayed.err;
    }
}

TEST_F(WindowFaults, LosingTheFocusWithAKeyHeldLetsTheKeyGo) {
    if (!testing::commandOnPath("xeyes"))
        GTEST_SKIP() << "no second window to give the focus to (xeyes)";
    const pid_t other = spawn({"xeyes", "-geometry", "80x80+700+500"},
                              {"DISPLAY=" + screen_->display()}, "/", "/dev/null");
    const std::string otherWindow = xdo("search --sync --name xeyes");
    const pid_t game = startGame();
    ASSERT_TRUE(startOnePlayerGame()) << recording();
    xdo("windowfocus --sync " + window_);
    xdo("keydown Left");  // held, and never released while the game has the focus
    ASSERT_TRUE(
        waitFor([&] { return recording().find(" down left\n") != std::string::npos; }, 5000ms));
    xdo("windowfocus --sync " + otherWindow.substr(0, otherWindow.find('\n')));
    const bool released =
        waitFor([&] { return recording().find(" up left\n") != std::string::npos; }, 5000ms);
    xdo("keyup Left");
    ::kill(game, SIGTERM);
    EXPECT_EQ(waitExit(game, 10'000ms), 0);
    ::kill(other, SIGTERM);
    waitExit(other, 5000ms);
    EXPECT_TRUE(released) << "the key stayed down after the focus went:\n" << recording();
}

TEST_F(WindowFaults, WithoutASoundDeviceTheGamePlaysSilentlyAfterOneLine) {
    const pid_t game = startGame("no-such-audio-driver");
    ASSERT_FALSE(window_.empty());
    ASSERT_TRUE(startOnePlayerGame()) << recording();
    ::kill(game, SIGTERM);
    EXPECT_EQ(waitExit(game, 10'000ms), 0);
    const std::string err = testing::readFile(folder_.file("err.txt"));
    int soundLines = 0, lines = 0;
    for (std::size_t at = 0; at < err.size(); at = err.find('\n', at) + 1) {
        ++lines;
        soundLines += err.compare(at, 26, "glorpak: no audio device (") == 0;
        if (err.find('\n', at) == std::string::npos) break;
    }
    EXPECT_EQ(soundLines, 1) << err;
    EXPECT_EQ(lines, 2) << "the sound line and the new store's line:\n" << err;
}

// Thousands of key events a second for ten seconds through the window. Every
// press reaches the PC, the key ends up released, and the program does not grow.
// (Releases can arrive fewer: SDL takes a release and a press of the same key
// with the same X time stamp for the keyboard's auto-repeat and drops the release.)
TEST_F(WindowFaults, AKeyFloodLosesNoPressAndDoesNotGrowTheProgram) {
    const pid_t game = startGame();
    ASSERT_TRUE(startOnePlayerGame()) << recording();
    const long before = residentKb(game);
    const auto start = std::chrono::steady_clock::now();
    int sent = 0;
    while (std::chrono::steady_clock::now() - start < 10s) {
        xdo("key --window " + window_ + " --delay 0 --repeat 2000 Left");
        sent += 2000;
    }
    std::this_thread::sleep_for(1s);
    const long after = residentKb(game);
    ::kill(game, SIGTERM);
    EXPECT_EQ(waitExit(game, 10'000ms), 0);
    const std::string rec = recording();
    EXPECT_EQ(countLines(rec, " down left"), sent);
    EXPECT_GE(countLines(rec, " up left"), 1);
    EXPECT_LT(rec.rfind(" down left\n"), rec.rfind(" up left\n")) << "the key was left down";
    EXPECT_LT(after - before, 8 * 1024)
        << "resident memory went from " << before << " kB to " << after << " kB";
}
#endif

// No display at all: one line that says so and points to --headless, exit
// code 2, nothing written. (A program built without the window says the same.)
TEST(Window, WithoutADisplayTheProgramStopsAtOnce) {
    ScratchFolder folder;
    const testing::ProgramResult r =
        testing::runProgram({"--store", "x.sav", "--record", "r.rec"}, folder);
    EXPECT_EQ(r.exitCode, 2);
    EXPECT_NE(r.err.find("--headless"), std::string::npos) << r.err;
    EXPECT_EQ(r.err.substr(0, 9), "glorpak: ") << r.err;
    EXPECT_EQ(r.err.find('\n'), r.err.size() - 1) << "one line:\n" << r.err;
    EXPECT_FALSE(testing::fileExists(folder.file("x.sav")));
    EXPECT_FALSE(testing::fileExists(folder.file("r.rec")));
}

}  // namespace
}  // namespace glorpak
