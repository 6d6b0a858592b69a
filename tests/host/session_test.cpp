/*
 * Runs whole sessions with small game programs and checks how each run ends: the defaults that
 * Session::prepare sets, the until time, scripted state outputs and quit, the program's own exit
 * code, an illegal platform call, an output that fails, a stop signal, and a host that ends the
 * run from its frame. The SessionRun fixture prepares a Session, builds a HeadlessHost from the
 * same options, and keeps the session so a test can read its Pc clock after the run. Elapsed times
 * are measured from pc.startNs() and may run past the target by one 60 Hz host frame plus 2 ms.
 */
#include "host/common/session.h"

#include <gtest/gtest.h>

#include <csignal>
#include <nlohmann/json.hpp>
#include <string>

#include "config/store.h"
#include "host/common/recording.h"
#include "host/common/stop_signal.h"
#include "host/headless/headless_host.h"
#include "platform/illegal_call.h"
#include "test_files.h"

namespace glorpak {
namespace {

using nlohmann::json;

// Never returns by itself, so a run of it ends only by the until time, a quit, a signal or the
// host, while the idling keeps the clock moving.
[[noreturn]] void idleForever(Game& g) {
    for (;;) g.pc.idle(100);
}

class SessionRun : public ::testing::Test {
  protected:
    int run(RunOptions options, const Program& program) {
        // Forced on, so even a test that passes empty options gets a headless run.
        options.headless = true;
        std::string error;
        // Kept in the member so the test can read the Pc after run returns; each call replaces the
        // previous session.
        session_ = Session::prepare(options, HostKind::Headless, error);
        EXPECT_TRUE(session_) << error;
        // -1 marks a failed prepare and differs from every exit code these tests expect.
        if (!session_) return -1;
        // Built after headless is set, from the same options the session was prepared with.
        HeadlessHost host(options);
        return session_->run(host, program);
    }
    std::unique_ptr<Session> session_;
    testing::ScratchFolder folder_;
};

TEST_F(SessionRun, HeadlessDefaultsAndTheGamesCommandLine) {
    RunOptions options;
    options.gameArguments = "300 x";
    std::string error;
    // Prepared but never run, so these are the values a program sees before its first step.
    auto session = Session::prepare(options, HostKind::Headless, error);
    ASSERT_TRUE(session) << error;
    // The clock does not start at zero but at 12 hours expressed in nanoseconds.
    EXPECT_EQ(session->pc().clock.now(), 12 * 3600 * 1'000'000'000LL);
    EXPECT_EQ(session->setup().seed, 1u);
    EXPECT_TRUE(session->pc().mouse.present());
    EXPECT_EQ(session->pc().commandLine.arguments(), "300 x");
    // No hardware override unless asked: adapter -1 and an empty speed letter.
    EXPECT_EQ(session->game().hardwareOverride.adapter, -1);
    EXPECT_EQ(session->game().hardwareOverride.speedLetter, "");
}

TEST_F(SessionRun, EndsAtUntilWithExitCodeZero) {
    RunOptions options;
    options.untilSeconds = 2.5;
    // idleForever never ends, so exit code 0 here comes from reaching the until time.
    EXPECT_EQ(run(options, idleForever), 0);
    const std::int64_t elapsed = session_->pc().clock.now() - session_->pc().startNs();
    EXPECT_GE(elapsed, 2'500'000'000);
    // At most one 60 Hz frame (about 16.7 ms) plus 2 ms past 2.5 s.
    EXPECT_LT(elapsed, 2'500'000'000 + 1'000'000'000 / 60 + 2'000'000);
}

// Outputs come at the first host frame at or after their time; quit ends the run there.
TEST_F(SessionRun, OutputTimesAndQuit) {
    RunOptions options;
    const std::string a = folder_.file("a.json"), b = folder_.file("b.json"),
                      c = folder_.file("c.json");
    // State to a at 0.25 s, then at 1.5 s a state to b, a quit, and a state to c listed after the
    // quit.
    options.scriptPath = folder_.write("s.txt", "at 0.25 state " + a + "\nat 1.5 state " + b +
                                                    "\nat 1.5 quit\nat 1.5 state " + c + "\n");
    options.untilSeconds = 5;
    EXPECT_EQ(run(options, idleForever), 0);
    // The output's "time" field is in seconds since the run started.
    const double timeA = json::parse(testing::readFile(a))["time"].get<double>();
    EXPECT_GE(timeA, 0.25);
    EXPECT_LT(timeA, 0.25 + 1.0 / 60 + 0.002);
    EXPECT_GE(json::parse(testing::readFile(b))["time"].get<double>(), 1.5);
    EXPECT_FALSE(testing::fileExists(c));  // after the quit in file order
    // The quit at 1.5 s ends the run long before the 5 s until time.
    EXPECT_LT(session_->pc().clock.now() - session_->pc().startNs(), 1'600'000'000);
}

TEST_F(SessionRun, TheProgramsOwnExitCodeAndAnIllegalCall) {
    // A program that throws ProgramExit{5} makes run return 5.
    EXPECT_EQ(run({},
                  [](Game& g) {
                      g.pc.idle(1000);
                      throw ProgramExit{5};
                  }),
              5);
    // Asking getImage for a 50 by 50 area into the image named "tiny" in Mode16 is the illegal
    // call; the run must return 3.
    EXPECT_EQ(run({},
                  [](Game& g) {
                      Image tiny{"tiny", 3};
                      g.pc.display.setVideoMode(VideoMode::Mode16);
                      g.pc.display.getImage(0, 0, 50, 50, tiny);
                  }),
              3);
}

TEST_F(SessionRun, AnOutputThatCannotBeWrittenMakesExitCodeOne) {
    RunOptions options;
    // A folder under /proc cannot be created, so the state output at 0.1 s fails; the run still
    // reaches the quit but returns 1.
    options.scriptPath = folder_.write("s.txt", "at 0.1 state /proc/glorpak/a.json\nat 0.2 quit\n");
    EXPECT_EQ(run(options, idleForever), 1);
}

TEST_F(SessionRun, AStopSignalEndsTheRunAtTheNextFrame) {
    // Installed first: without these handlers the raised SIGINT would end the test process itself.
    installStopSignalHandlers();
    RunOptions options;
    options.untilSeconds = 10;
    EXPECT_EQ(run(options,
                  [](Game& g) {
                      g.pc.idle(100'000);  // 1.1 s
                      // Raised at about 1.1 s; the run must stop at the next frame with exit code
                      // 0 instead of going on to 10 s.
                      std::raise(SIGINT);
                      idleForever(g);
                  }),
              0);
    // Clears the flag and restores the default handlers so no later test is ended by them.
    clearStopSignal();
    std::signal(SIGINT, SIG_DFL);
    std::signal(SIGTERM, SIG_DFL);
    const std::int64_t elapsed = session_->pc().clock.now() - session_->pc().startNs();
    EXPECT_LT(elapsed, 1'100'000'000 + 1'000'000'000 / 60 + 2'000'000);
}

// A game in play when the run is ended from outside keeps its high score.
TEST_F(SessionRun, EndingDuringARealGameKeepsTheHighScore) {
    struct Case {
        i16 demoMode, lives;
        bool kept;
    };
    // Only a real game (demoMode 0) with lives left keeps its score; a demo, or a game with no
    // lives left, does not.
    for (const Case c : {Case{0, 2, true}, Case{1, 2, false}, Case{0, 0, false}}) {
        // One store per case, so a save from an earlier case cannot satisfy a later one.
        const std::string store =
            folder_.file("store" + std::to_string(c.demoMode) + std::to_string(c.lives) + ".sav");
        RunOptions options;
        options.storePath = store;
        options.untilSeconds = 1;
        EXPECT_EQ(run(options,
                      [c](Game& g) {
                          loadHighScore(g);
                          g.highScore = 4321;
                          g.demoMode = c.demoMode;
                          g.lives = c.lives;
                          idleForever(g);
                      }),
                  0);
        const std::string bytes = testing::readFile(store);
        if (c.kept) {
            ASSERT_GE(bytes.size(), 60u);
            // The six bytes from offset 54 hold the score as right-aligned text.
            EXPECT_EQ(bytes.substr(54, 6), "  4321");
        } else {
            // Not kept: either the store is too short to hold the score or those bytes differ.
            EXPECT_TRUE(bytes.size() < 60 || bytes.substr(54, 6) != "  4321");
        }
    }
}

// A host that ends the run from its frame, as the window does when it is
// closed: it ends where the host said, with exit code 0; the game in play
// keeps its high score; the recording ends at the step where the run ended.
// Replayed with a host that ends it earlier still, the replay has not gone
// astray; a replay whose program ends early by itself has.
TEST_F(SessionRun, AHostEndsTheRunFromItsFrame) {
    // Throws HostEnded from its frame once the run's elapsed time reaches afterNs, noting the
    // boundary count at that moment so it can be compared with the recording's end step.
    class Closing : public Host {
      public:
        explicit Closing(std::int64_t afterNs) : afterNs_(afterNs) {}
        void frame(Pc& pc) override {
            // Before the limit the frame does nothing.
            if (pc.clock.now() - pc.startNs() < afterNs_) return;
            endedAtStep = pc.boundaryCount();
            throw HostEnded{HostEnded::Reason::WindowClosed};
        }
        std::uint64_t endedAtStep = 0;

      private:
        std::int64_t afterNs_;
    };
    const Program playing = [](Game& g) {
        loadHighScore(g);
        g.highScore = 4321;
        g.demoMode = 0;
        g.lives = 2;
        idleForever(g);
    };
    const std::string store = folder_.file("store.sav"), recording = folder_.file("run.rec");
    RunOptions options;
    options.storePath = store;
    options.recordPath = recording;
    std::string error;
    auto session = Session::prepare(options, HostKind::Window, error);
    ASSERT_TRUE(session) << error;
    Closing closing(2'000'000'000);
    // Ending with WindowClosed counts as a normal end: exit code 0.
    EXPECT_EQ(session->run(closing, playing), 0);
    const Pc& pc = session->pc();
    EXPECT_GE(pc.clock.now() - pc.startNs(), 2'000'000'000);
    EXPECT_LT(pc.clock.now() - pc.startNs(), 2'000'000'000 + 1'000'000'000 / 60 + 2'000'000);
    const std::string bytes = testing::readFile(store);
    ASSERT_GE(bytes.size(), 60u);
    EXPECT_EQ(bytes.substr(54, 6), "  4321");
    Recording recorded;
    ASSERT_TRUE(loadRecording(recording, recorded, error)) << error;
    // The recording ends at the very step where the host ended the run.
    EXPECT_EQ(recorded.endStep, closing.endedAtStep);

    RunOptions replay;
    replay.replayPath = recording;
    struct Case {
        const char* what;
        Program program;
        int exitCode;
        bool astray;
    };
    // Both replays are cut at 1 s by the host: replaying the recorded program ends cleanly, while
    // a program that returns after a short idle ends before its recording and must give exit code
    // 1 and report going astray.
    const Case cases[] = {
        {"ended by the host", playing, 0, false},
        {"ended by the program", [](Game& g) { g.pc.idle(10'000); }, 1, true},
    };
    for (const Case& c : cases) {
        auto again = Session::prepare(replay, HostKind::Headless, error);
        ASSERT_TRUE(again) << error;
        Closing early(1'000'000'000);
        ::testing::internal::CaptureStderr();
        EXPECT_EQ(again->run(early, c.program), c.exitCode) << c.what;
        const std::string err = ::testing::internal::GetCapturedStderr();
        EXPECT_EQ(err.find("went astray") != std::string::npos, c.astray) << c.what << ": " << err;
    }
}

}  // namespace
}  // namespace glorpak
