// Faults while the program runs: an illegal PC call, a stop signal in the
// middle of a real game, outputs that cannot be written, a flood of keys.
#include <gtest/gtest.h>
#include <malloc.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <algorithm>
#include <cmath>
#include <csignal>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "config/store.h"
#include "flow/waves.h"
#include "host/common/session.h"
#include "host/common/stop_signal.h"
#include "host/headless/headless_host.h"
#include "host/test_files.h"
#include "platform/illegal_call.h"

#if defined(__SANITIZE_ADDRESS__)
// The AddressSanitizer's count of the bytes the program holds (its header does
// not come with every compiler).
extern "C" std::size_t __sanitizer_get_current_allocated_bytes();
#endif

namespace glorpak {
namespace {

using testing::ProgramResult;
using testing::ScratchFolder;

constexpr std::int64_t kSecond = 1'000'000'000;

// Runs `program` as the session's program, headless, and returns the exit
// code and what went to stderr.
struct Outcome {
    int exitCode;
    std::string err;
};
Outcome runSession(RunOptions options, const Program& program) {
    options.headless = true;
    std::string error;
    const auto session = Session::prepare(options, HostKind::Headless, error);
    EXPECT_TRUE(session) << error;
    if (!session) return {-1, error};
    HeadlessHost host(options);
    ::testing::internal::CaptureStderr();
    const int code = session->run(host, program);
    return {code, ::testing::internal::GetCapturedStderr()};
}

// Every call the PC refuses stops the program with exit code 3 and one line
// naming the call and its arguments; a refused drawing changes nothing.
TEST(IllegalCalls, StopTheProgramWithOneLineNamingTheCall) {
    struct Case {
        std::string call;  // the start of the line on stderr after "glorpak: illegal call: "
        std::function<void(Game&)> makeIt;
    };
    auto inMode16 = [](const std::function<void(Display&, Game&)>& then) {
        return [then](Game& g) {
            g.pc.display.setVideoMode(VideoMode::Mode16);
            g.pc.display.fillBox(0, 0, 319, 199, 5);
            g.images.BlankImage.assign(VideoMode::Mode16, 14, 8,
                                       std::vector<std::uint8_t>(14 * 8, 9).data());
            then(g.pc.display, g);
        };
    };
    const std::vector<Case> cases = {
        {"putImage(-1, 0, BlankImage 14x8, Pset)", inMode16([](Display& d, Game& g) {
             d.putImage(-1, 0, g.images.BlankImage, PutAction::Pset);
         })},
        {"putImage(307, 10, BlankImage 14x8, Xor)", inMode16([](Display& d, Game& g) {
             d.putImage(307, 10, g.images.BlankImage, PutAction::Xor);
         })},
        {"putImage(0, 193, BlankImage 14x8, Pset)", inMode16([](Display& d, Game& g) {
             d.putImage(0, 193, g.images.BlankImage, PutAction::Pset);
         })},
        {"putImage(10, -3, BlankImage 14x8, Xor)", inMode16([](Display& d, Game& g) {
             d.putImage(10, -3, g.images.BlankImage, PutAction::Xor);
         })},
        {"getImage(310, 0, 320, 5, ShotImage)",
         inMode16([](Display& d, Game& g) { d.getImage(310, 0, 320, 5, g.images.ShotImage); })},
        {"getImage(0, 0, 40, 40, ShotImage: needs 494 words, the slot holds 31) in mode16",
         inMode16([](Display& d, Game& g) { d.getImage(0, 0, 40, 40, g.images.ShotImage); })},
        {"setTextColor(16, ) in mode16", inMode16([](Display& d, Game&) { d.setTextColor(16); })},
        {"setTextColor(, 16) in mode16",
         inMode16([](Display& d, Game&) { d.setTextColor(std::nullopt, 16); })},
        {"setTextColor(-1, ) in text", [](Game& g) { g.pc.display.setTextColor(-1); }},
        {"setTextColor(32, ) in text", [](Game& g) { g.pc.display.setTextColor(32); }},
        {"setTextColor(, 2) in mode4",
         [](Game& g) {
             g.pc.display.setVideoMode(VideoMode::Mode4);
             g.pc.display.setTextColor(std::nullopt, 2);
         }},
        {"setTextColor(256, ) in mode256",
         [](Game& g) {
             g.pc.display.setVideoMode(VideoMode::Mode256);
             g.pc.display.setTextColor(256);
         }},
        {"sound(440, -0.", [](Game& g) { g.pc.speaker.sound(440, -0.5f); }},
    };
    for (const Case& c : cases) {
        std::vector<std::uint8_t> before, after;
        const Outcome o = runSession({}, [&](Game& g) {
            try {
                c.makeIt(g);
            } catch (const IllegalCall&) {
                after.assign(g.pc.display.frame(), g.pc.display.frame() + 320 * 200);
                throw;
            }
        });
        EXPECT_EQ(o.exitCode, 3) << c.call;
        EXPECT_EQ(o.err.rfind("glorpak: illegal call: " + c.call, 0), 0u) << o.err;
        EXPECT_EQ(std::count(o.err.begin(), o.err.end(), '\n'), 1) << o.err;
        if (c.call.rfind("putImage", 0) == 0) {
            ASSERT_EQ(after.size(), 64'000u);
            EXPECT_TRUE(
                std::all_of(after.begin(), after.end(), [](std::uint8_t p) { return p == 5; }))
                << c.call << ": nothing may be drawn";
        }
    }
}

// SIGTERM while a real game is being played, with points scored: the run
// ends at the next host frame with exit code 0 and the high score is kept.
TEST(StopSignal, InTheMiddleOfARealGameKeepsTheHighScore) {
    ScratchFolder folder;
    RunOptions options;
    options.storePath = folder.file("glorpak.sav");
    options.adapter = 2;
    options.speedLetter = "m";
    options.untilSeconds = 120;  // a deadline: the signal must come well before
    options.scriptPath = folder.write("play.txt",
                                      "at 0.5 tap space\n"  // past the title screen
                                      "at 3 tap 1\n"        // a one-player game
                                      "at 6 down right\n"
                                      "at 6.25 up right\n");  // out from under the shield
    std::string error;
    options.headless = true;
    auto session = Session::prepare(options, HostKind::Headless, error);
    ASSERT_TRUE(session) << error;
    // Fires every half second until points are scored, then signals.
    class Player : public Host {
      public:
        explicit Player(Session& s) : session_(s), inner_(s.options()) {}
        void frame(Pc& pc) override {
            inner_.frame(pc);
            Game& g = session_.game();
            const std::int64_t t = pc.clock.now() - pc.startNs();
            if (signalled_ || t < 7 * kSecond) return;
            if (g.score > 0 && g.lives > 0 && g.demoMode == 0) {
                scoreAtSignal = g.score;
                signalled_ = true;
                std::raise(SIGTERM);
            } else if (t >= nextShot_) {
                pc.queueInputAt(pc.clock.now(), InputEvent::key(0x39));
                pc.queueInputAt(pc.clock.now() + kSecond / 20, InputEvent::key(0xB9));
                nextShot_ = t + kSecond / 2;
            }
        }
        std::int32_t scoreAtSignal = 0;

      private:
        Session& session_;
        HeadlessHost inner_;
        bool signalled_ = false;
        std::int64_t nextShot_ = 0;
    } player(*session);
    installStopSignalHandlers();
    const int code = session->run(player);
    clearStopSignal();
    std::signal(SIGTERM, SIG_DFL);
    std::signal(SIGINT, SIG_DFL);
    EXPECT_EQ(code, 0);
    ASSERT_GT(player.scoreAtSignal, 0) << "no points were scored before the deadline";
    const Pc& pc = session->pc();
    EXPECT_LT(pc.clock.now() - pc.startNs(), 100 * kSecond) << "the run did not end at the signal";
    const std::string store = testing::readFile(folder.file("glorpak.sav"));
    ASSERT_GE(store.size(), 60u);
    EXPECT_EQ(std::stoi(store.substr(54, 6)), player.scoreAtSignal);
}

// Ended from outside while "Game Over" is shown at the end of a real game,
// before the game's own save: the high score is kept all the same.
TEST(StopSignal, DuringTheGameOverMessageKeepsTheHighScore) {
    ScratchFolder folder;
    RunOptions options;
    options.storePath = folder.file("glorpak.sav");
    options.untilSeconds = 1;  // ends the run during endGame's two-second pause
    const Outcome o = runSession(options, [](Game& g) {
        loadHighScore(g);
        g.pc.display.setVideoMode(VideoMode::Mode16);
        // As a one-player game leaves the record when its last base is lost.
        g.playerCount = 1;
        g.demoMode = 0;
        g.lives = 0;
        g.score = 4321;
        g.highScore = 4321;
        endGame(g);
        ADD_FAILURE() << "the run went past the Game Over pause";
    });
    EXPECT_EQ(o.exitCode, 0) << o.err;
    const std::string store = testing::readFile(folder.file("glorpak.sav"));
    ASSERT_GE(store.size(), 60u) << "no store was written";
    EXPECT_EQ(store.substr(54, 6), "  4321");
}

// A program error in the middle of a game stops the program (exit code 3),
// but the high score is kept first.
TEST(StopSignal, AnIllegalCallInAGameStillKeepsTheHighScore) {
    ScratchFolder folder;
    RunOptions options;
    options.storePath = folder.file("glorpak.sav");
    const Outcome o = runSession(options, [](Game& g) {
        loadHighScore(g);
        g.playerCount = 1;
        g.demoMode = 0;
        g.lives = 2;
        g.highScore = 2750;
        g.pc.display.setVideoMode(VideoMode::Mode16);
        g.pc.display.putImage(319, 199, g.images.BaseImage, PutAction::Xor);
    });
    EXPECT_EQ(o.exitCode, 3);
    EXPECT_NE(o.err.find("glorpak: illegal call: putImage(319, 199"), std::string::npos) << o.err;
    const std::string store = testing::readFile(folder.file("glorpak.sav"));
    ASSERT_GE(store.size(), 60u) << "no store was written";
    EXPECT_EQ(store.substr(54, 6), "  2750");
}

// The real program with every file it writes limited to `fileLimit` bytes, as
// on a disk that fills up: writes past the limit fail (EFBIG). Its stderr
// comes through a pipe, which the limit does not touch.
ProgramResult runWithFileLimit(const std::vector<std::string>& arguments,
                               const ScratchFolder& folder, rlim_t fileLimit) {
    int errPipe[2];
    if (::pipe(errPipe) != 0) return {};
    const pid_t pid = ::fork();
    if (pid == 0) {
        if (::chdir(folder.path().c_str()) != 0) ::_exit(127);
        std::signal(SIGXFSZ,
                    SIG_IGN);  // kept across exec: the write fails instead of ending the program
        rlimit limit{fileLimit, fileLimit};
        ::setrlimit(RLIMIT_FSIZE, &limit);
        ::dup2(errPipe[1], 2);
        std::vector<std::string> copies(arguments);
        std::vector<char*> argv{const_cast<char*>(GLORPAK_BINARY)};
        for (std::string& a : copies) argv.push_back(a.data());
        argv.push_back(nullptr);
        ::execv(GLORPAK_BINARY, argv.data());
        ::_exit(127);
    }
    ::close(errPipe[1]);
    ProgramResult r;
    char chunk[4096];
    for (ssize_t n; (n = ::read(errPipe[0], chunk, sizeof chunk)) > 0;)
        r.err.append(chunk, static_cast<std::size_t>(n));
    ::close(errPipe[0]);
    int status = 0;
    ::waitpid(pid, &status, 0);
    r.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    return r;
}

// Outputs that cannot be written on a full disk are reported, one line each,
// and make the exit code 1; the run itself goes on to its end.
TEST(FailingOutputs, AFullDiskIsReportedAndTheRunCompletes) {
    ScratchFolder folder;
    folder.write("s.txt",
                 "at 0.2 tap space\nat 2 dump big.raw\nat 2 state small.json\nat 2.1 quit\n");
    // Room for the small state file, not for the 64,000-byte dump or the sound.
    const ProgramResult r =
        runWithFileLimit({"--headless", "--script", "s.txt", "--store", "x.sav", "--wav", "a.wav",
                          "--adapter", "vga", "--speed", "fast"},
                         folder, 20'000);
    EXPECT_EQ(r.exitCode, 1) << r.err;
    EXPECT_TRUE(testing::fileExists(folder.file("small.json")))
        << "the run went on after the failures";
    for (const char* what :
         {"glorpak: big.raw: cannot write", "glorpak: a.wav: cannot write the sound"}) {
        EXPECT_NE(r.err.find(what), std::string::npos) << what << " in:\n" << r.err;
    }
    // A recording the disk cannot take.
    const ProgramResult rec = runWithFileLimit(
        {"--headless", "--until", "1", "--store", "x.sav", "--record", "r.rec"}, folder, 64);
    EXPECT_EQ(rec.exitCode, 1) << rec.err;
    EXPECT_NE(rec.err.find("glorpak: r.rec: cannot write the recording"), std::string::npos)
        << rec.err;
    for (const ProgramResult* run : {&r, &rec}) {
        for (std::size_t at = 0; at < run->err.size(); at = run->err.find('\n', at) + 1) {
            EXPECT_EQ(run->err.compare(at, 9, "glorpak: "), 0) << "one line per message:\n"
                                                               << run->err;
        }
    }
}

// The same with the full-disk device, where the system has one.
TEST(FailingOutputs, TheFullDiskDevice) {
    struct stat device {};
    if (::stat("/dev/full", &device) != 0 || !S_ISCHR(device.st_mode))
        GTEST_SKIP() << "no /dev/full here";
    ScratchFolder folder;
    folder.write("s.txt", "at 0.5 state /dev/full\nat 0.6 dump /dev/full\nat 0.8 state ok.json\n");
    const ProgramResult r =
        testing::runProgram({"--headless", "--script", "s.txt", "--until", "1", "--store", "x.sav",
                             "--record", "/dev/full", "--wav", "/dev/full"},
                            folder);
    EXPECT_EQ(r.exitCode, 1) << r.err;
    EXPECT_TRUE(testing::fileExists(folder.file("ok.json")));
    EXPECT_NE(r.err.find("/dev/full: cannot write the recording"), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("/dev/full: cannot write the sound"), std::string::npos) << r.err;
}

// Bytes of the heap in use now, however the program was built.
std::size_t heapInUse() {
#if defined(__SANITIZE_ADDRESS__)
    return __sanitizer_get_current_allocated_bytes();
#else
    return mallinfo2().uordblks;
#endif
}

// Thousands of key events a second for ten seconds, in the middle of a game:
// every one reaches the PC, in order, and the heap does not grow while they
// are delivered.
TEST(KeyFlood, EveryEventIsDeliveredAndTheHeapDoesNotGrow) {
    ScratchFolder folder;
    // 5,000 events a second from 4 s to 14 s: keypad arrows and the space bar
    // pressed and released, and the S key, none of which ends the game.
    constexpr int kEvents = 50'000;
    const std::uint8_t codes[] = {0x4B, 0xCB, 0x4D, 0xCD, 0x39, 0xB9, 0x1F, 0x9F};
    std::string flood = "at 0.5 tap space\nat 2 tap 1\n";
    for (int i = 0; i < kEvents; ++i) {
        const std::int64_t at = 4 * kSecond + std::int64_t{i} * 200'000;
        char line[64];
        std::snprintf(line, sizeof line, "at %lld.%09lld key 0x%02x\n",
                      static_cast<long long>(at / kSecond), static_cast<long long>(at % kSecond),
                      codes[i % 8]);
        flood += line;
    }
    RunOptions options;
    options.headless = true;
    options.scriptPath = folder.write("flood.txt", flood);
    options.recordPath = folder.file("flood.rec");
    options.storePath = folder.file("x.sav");
    options.untilSeconds = 15;
    options.adapter = 2;
    options.speedLetter = "m";
    std::string error;
    const auto session = Session::prepare(options, HostKind::Headless, error);
    ASSERT_TRUE(session) << error;
    // The heap as the flood begins and as it ends (the script's events were
    // all queued before the run; delivering them only hands them over).
    class Sampler : public Host {
      public:
        explicit Sampler(const RunOptions& o) : inner_(o) {}
        void frame(Pc& pc) override {
            inner_.frame(pc);
            const std::int64_t t = pc.clock.now() - pc.startNs();
            if (atStart == 0 && t >= 4 * kSecond) atStart = heapInUse();
            if (atEnd == 0 && t >= 14 * kSecond + kSecond / 10) atEnd = heapInUse();
        }
        std::size_t atStart = 0, atEnd = 0;

      private:
        HeadlessHost inner_;
    } sampler(options);
    ::testing::internal::CaptureStderr();
    const int code = session->run(sampler);
    ::testing::internal::GetCapturedStderr();
    ASSERT_EQ(code, 0);
    ASSERT_GT(sampler.atEnd, 0u);
    EXPECT_LE(sampler.atEnd, sampler.atStart + 256 * 1024)
        << "the heap grew from " << sampler.atStart << " to " << sampler.atEnd
        << " bytes during the flood";
    EXPECT_FALSE(session->pc().inputPending());

    // The recording lists every delivered event: all of the flood, in order.
    const std::string recording = testing::readFile(folder.file("flood.rec"));
    int keys = 0;
    std::int64_t previous = -1;
    bool inOrder = true;
    for (std::size_t at = recording.find("\nstep "); at != std::string::npos;
         at = recording.find("\nstep ", at + 1)) {
        const std::size_t lineEnd = recording.find('\n', at + 1);
        const std::string line = recording.substr(at + 1, lineEnd - at - 1);
        const std::size_t timeAt = line.find(" at ");
        if (timeAt == std::string::npos) continue;
        const double seconds = std::stod(line.substr(timeAt + 4));
        if (seconds < 4) continue;  // the flood's, not the start of the game
        ++keys;
        const std::int64_t ns = std::llround(seconds * 1e9);
        if (ns < previous) inOrder = false;
        previous = ns;
    }
    EXPECT_EQ(keys, kEvents);
    EXPECT_TRUE(inOrder);
}

}  // namespace
}  // namespace glorpak
