/*
 * Checks that a run recorded with scripted or live input replays to the same picture, time and
 * state. touchyProgram makes its drawing depend on exactly when each input arrives. Replay::run
 * prepares a headless session, runs that program and collects an Outcome snapshot. recordOptions
 * and replayOptions point at the same run.rec in one scratch folder, so a replay reads what the
 * recording run wrote. Other tests re-record a replay, shift one event in the file to force a
 * mismatch, and check that the recording's header restores the set-up.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "host/common/session.h"
#include "host/headless/headless_host.h"
#include "platform/illegal_call.h"
#include "test_files.h"

namespace glorpak {
namespace {

// A small program whose picture depends on the exact step boundary and virtual
// instant at which each key and mouse event arrives: it busy-waits in uneven
// stretches (which a key due at an instant interrupts), reads the BIOS key
// buffer and the mouse, and draws what it found where the boundary count says.
[[noreturn]] void touchyProgram(Game& g) {
    Pc& pc = g.pc;
    pc.speaker.setBackgroundMode();
    pc.display.setVideoMode(VideoMode::Mode256);
    for (int n = 0;; ++n) {
        // The waits vary by step count: n=0 gives 29, n=16 gives 29+16*13=237, and n=17 starts
        // again at 29. This way input lands at varying points inside a wait.
        pc.idle(29 + (n % 17) * 13);
        const std::string key = pc.keyboard.readKey();
        MouseRegisters r;
        // Function 11 of the int 33h mouse interface reads the motion counters, which the program
        // then takes from cx and dx.
        r.ax = 11;
        pc.mouse.interrupt33(r);
        // The column follows the step boundary and the row follows virtual milliseconds. For
        // example, boundary 645 gives x=5, and now=2,345,000,000 ns gives 2345 ms and y=145. An
        // input arriving one step or one instant off moves its dot.
        const int x = static_cast<int>(pc.boundaryCount() % 320);
        const int y = static_cast<int>(pc.clock.now() / 1'000'000 % 200);
        if (!key.empty()) {
            pc.display.plot(x, y, static_cast<unsigned char>(key.back()));
            // Each key read plays one tone, so Outcome::tones counts the keys the program saw.
            pc.speaker.sound(100 + x, 0.1f);
        }
        // Motion plots a mirrored dot whose colour is 200 plus the low five bits of cx, which is
        // 200 to 231.
        if (r.cx != 0 || r.dx != 0) pc.display.plot(x, 199 - y, 200 + (r.cx & 31));
        // The random generator advances only while a button is held, so randomState shows how many
        // passes saw the press.
        if (pc.mouse.buttons() != 0)
            pc.display.plot(319 - x, y, static_cast<int>(pc.random.randomUnit() * 255));
    }
}

// What must come out the same in a replay.
struct Outcome {
    int exitCode = 0;
    std::uint64_t boundary = 0;
    std::int64_t now = 0;
    std::vector<std::uint8_t> frame;
    std::uint64_t randomState = 0;
    std::uint64_t tones = 0;
    // The defaulted comparison covers every field, the whole 64,000-byte frame included.
    bool operator==(const Outcome&) const = default;
};

// A host that passes keys on as a window does: at the next step boundary.
class LiveKeys : public Host {
  public:
    // Lets the headless host do the frame, then queues input the way a window does. Each event is
    // due at the next boundary, not at a virtual instant.
    void frame(Pc& pc) override {
        inner.frame(pc);
        if (++frames % 7 == 0) {
            // Every seventh frame taps one key. Frame 7 gives 0x11 and frame 70 gives 0x10,
            // because 70/7 % 10 is 0. The release is the same code with 0x80 set.
            const std::uint8_t code = static_cast<std::uint8_t>(0x10 + frames / 7 % 10);
            pc.queueInputAtBoundary(pc.boundaryCount() + 1, InputEvent::key(code));
            pc.queueInputAtBoundary(pc.boundaryCount() + 1, InputEvent::key(code | 0x80));
        }
        // Every eleventh frame moves the mouse by frames % 5 - 2, which lies in -2..2. Frame 11
        // gives -1 and frame 33 gives 1.
        if (frames % 11 == 0)
            pc.queueInputAtBoundary(pc.boundaryCount() + 1, InputEvent::motion(frames % 5 - 2, 1));
    }
    HeadlessHost inner{RunOptions{}};
    int frames = 0;
};

class Replay : public ::testing::Test {
  protected:
    // Forces headless mode on every run. If preparing fails, it records a test failure and returns
    // a default Outcome, which differs from any real recorded one.
    Outcome run(RunOptions options, Host* host = nullptr) {
        options.headless = true;
        std::string error;
        auto session = Session::prepare(options, HostKind::Headless, error);
        EXPECT_TRUE(session) << error;
        if (!session) return {};
        HeadlessHost headless(options);
        Outcome o;
        // Without a host argument, a HeadlessHost built from the same options drives the session.
        o.exitCode = session->run(host != nullptr ? *host : headless, touchyProgram);
        Pc& pc = session->pc();
        o.boundary = pc.boundaryCount();
        o.now = pc.clock.now();
        // 64,000 bytes is 320 x 200, one byte for each point touchyProgram can plot.
        o.frame.assign(pc.display.frame(), pc.display.frame() + 64'000);
        o.randomState = pc.random.state();
        o.tones = pc.speaker.toneCount();
        return o;
    }
    // Records to run.rec, stops at 3 seconds and fixes seed 99, so every test records the same
    // kind of run.
    RunOptions recordOptions(const std::string& script) {
        RunOptions o;
        o.scriptPath = folder_.write("input.txt", script);
        o.recordPath = folder_.file("run.rec");
        o.untilSeconds = 3;
        o.seed = 99;
        return o;
    }
    // Gives only the replay path; the set-up comes from the recording's header, as
    // TheRecordingKeepsTheSetUp checks.
    RunOptions replayOptions() {
        RunOptions o;
        o.replayPath = folder_.file("run.rec");
        return o;
    }
    testing::ScratchFolder folder_;
};

// Two taps fall at one instant, and several times fall off any obvious step (one third of a
// second, 2.0000001). Replay must reproduce both same-instant ordering and sub-step timing.
const char* kBusyScript =
    "at 0.1 tap a\n"
    "at 0.1 tap b\n"
    "at 0.333333333 down right\n"
    "at 0.5 mouse move 5 -2\n"
    "at 0.51 mouse down left\n"
    "at 0.9 mouse up left\n"
    "at 1.2 up right\n"
    "at 1.7 tap shift+s\n"
    "at 2.0000001 tap enter\n";

TEST_F(Replay, AScriptedRunReplaysToTheSamePictureTimeAndState) {
    const Outcome recorded = run(recordOptions(kBusyScript));
    ASSERT_EQ(recorded.exitCode, 0);
    const Outcome replayed = run(replayOptions());
    EXPECT_EQ(replayed.exitCode, 0);
    EXPECT_EQ(replayed.boundary, recorded.boundary);
    EXPECT_EQ(replayed.now, recorded.now);
    EXPECT_EQ(replayed.randomState, recorded.randomState);
    EXPECT_EQ(replayed.tones, recorded.tones);
    EXPECT_TRUE(replayed.frame == recorded.frame);

    // The input did make a difference: without it the run ends elsewhere.
    RunOptions quiet = recordOptions("");
    // Without a record path, the quiet run does not record at all.
    quiet.recordPath.clear();
    EXPECT_FALSE(run(quiet) == recorded);
}

TEST_F(Replay, LiveInputReplaysExactly) {
    RunOptions options = recordOptions("");
    LiveKeys live;
    const Outcome recorded = run(options, &live);
    ASSERT_EQ(recorded.exitCode, 0);
    // More than ten tones shows that live keys actually reached the program.
    ASSERT_GT(recorded.tones, 10u);
    const Outcome replayed = run(replayOptions());
    EXPECT_TRUE(replayed == recorded);
}

TEST_F(Replay, AReplayCanBeRecordedAgainToTheSameFile) {
    run(recordOptions(kBusyScript));
    const std::string first = testing::readFile(folder_.file("run.rec"));
    RunOptions again = replayOptions();
    again.recordPath = folder_.file("again.rec");
    run(again);
    EXPECT_EQ(testing::readFile(folder_.file("again.rec")), first);
}

TEST_F(Replay, ARecordingThatDoesNotMatchTheRunIsReported) {
    run(recordOptions(kBusyScript));
    // Deliver the mouse press one step later, queued by its step alone.
    std::string text = testing::readFile(folder_.file("run.rec"));
    // The edit locates the "mouse down" event, then the "\nstep " line holding it; the +6 skips
    // those six characters to reach the step number.
    const std::size_t press = text.find("mouse down");
    const std::size_t lineStart = text.rfind("\nstep ", press) + 6;
    const std::size_t numberEnd = text.find(' ', lineStart);
    const std::uint64_t step = std::stoull(text.substr(lineStart, numberEnd - lineStart));
    // Everything from the number up to "mouse down" becomes "step+1 ", so "step 57 … mouse down
    // left" turns into "step 58 mouse down left". Nothing but the step is left to place it.
    text.replace(lineStart, press - lineStart, std::to_string(step + 1) + " ");
    folder_.write("run.rec", text);
    const Outcome replayed = run(replayOptions());
    // Exit code 1 is how a replay reports that the run did not match its recording.
    EXPECT_EQ(replayed.exitCode, 1);
}

TEST_F(Replay, TheRecordingKeepsTheSetUp) {
    RunOptions options = recordOptions("at 0.1 tap a\n");
    options.startTimeOfDayNs = 3'723'000'000'000;  // 01:02:03
    options.adapter = 0;
    options.speedLetter = "s";
    options.cpuPercent = 50;
    options.noMouse = true;
    options.gameArguments = "250";
    run(options);
    Recording r;
    std::string error;
    ASSERT_TRUE(loadRecording(folder_.file("run.rec"), r, error)) << error;
    EXPECT_EQ(r.header.startTimeOfDayNs, 3'723'000'000'000);
    EXPECT_EQ(r.header.seed, 99u);
    EXPECT_EQ(r.header.adapter, 0);
    EXPECT_EQ(r.header.speedLetter, "s");
    EXPECT_EQ(r.header.cpuPercent, 50);
    EXPECT_FALSE(r.header.mousePresent);
    EXPECT_EQ(r.header.arguments, "250");
    // One tap gives two events: the press at 0.1 s and the release 50 ms later.
    ASSERT_EQ(r.events.size(), 2u);
    EXPECT_EQ(r.events[0].atNs, 100'000'000);
    EXPECT_EQ(r.events[1].atNs, 150'000'000);
    EXPECT_TRUE(r.endStep.has_value());

    // Preparing for a window host from the replay alone must still restore the clock, mouse,
    // arguments, hardware override and speed costs.
    std::unique_ptr<Session> replay = Session::prepare(replayOptions(), HostKind::Window, error);
    ASSERT_TRUE(replay) << error;
    EXPECT_EQ(replay->pc().clock.now(), 3'723'000'000'000);
    EXPECT_FALSE(replay->pc().mouse.present());
    EXPECT_EQ(replay->pc().commandLine.arguments(), "250");
    EXPECT_EQ(replay->game().hardwareOverride.adapter, 0);
    EXPECT_EQ(replay->game().hardwareOverride.speedLetter, "s");
    EXPECT_EQ(replay->pc().costs.idleIteration, 22'000);  // half the speed: double the cost
}

}  // namespace
}  // namespace glorpak
