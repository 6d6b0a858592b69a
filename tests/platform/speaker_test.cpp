#include <gtest/gtest.h>

#include "platform/illegal_call.h"
#include "platform/pc.h"

namespace glorpak {
namespace {

TEST(Speaker, FortyRequestsTheFirstPlaysThirtyEightWaitTheFortiethWaitsForTheFirstToEnd) {
    Pc pc;
    pc.costs.sound = 0;
    pc.speaker.setBackgroundMode();
    const std::int64_t start = pc.clock.now();
    for (int i = 0; i < 39; ++i) pc.speaker.sound(1000 + i, 1.0f);
    EXPECT_EQ(pc.clock.now(), start);  // 1 playing + 38 waiting: nobody waited
    const std::int64_t firstEnd = pc.speaker.schedule().front().endNs();
    pc.speaker.sound(2000, 1.0f);
    EXPECT_EQ(pc.clock.now(), firstEnd);
    ASSERT_EQ(pc.speaker.toneCount(), 40u);
    // Tones play back to back, each for its duration in ticks of 1/18.2 s.
    const auto& s = pc.speaker.schedule();
    EXPECT_EQ(s[0].startNs, start);
    EXPECT_NEAR(static_cast<double>(s[0].durationNs), 1e9 / 18.2, 1.0);
    for (std::size_t i = 1; i < s.size(); ++i) EXPECT_EQ(s[i].startNs, s[i - 1].endNs());
}

TEST(Speaker, ABurstOfShortTonesHoldsTheGameUntilAllButTheLast38HaveStarted) {
    Pc pc;
    pc.costs.sound = 0;
    pc.speaker.setBackgroundMode();
    const std::int64_t start = pc.clock.now();
    for (int f = 900; f >= 200; f -= 4) pc.speaker.sound(f, 0.2f);  // 176 tones
    pc.speaker.sound(146, 1.0f);
    const auto& s = pc.speaker.schedule();
    ASSERT_EQ(s.size(), 177u);
    // The last request found 38 waiting: it returned when tone 177-39 = 138 started.
    EXPECT_EQ(pc.clock.now(), s[138].startNs);
    EXPECT_GT(pc.clock.now(), start);
}

TEST(Speaker, FractionsOfATickAreHonouredAndANegativeDurationIsIllegal) {
    Pc pc;
    pc.speaker.setBackgroundMode();
    pc.speaker.sound(3000, 0.035f);
    EXPECT_NEAR(static_cast<double>(pc.speaker.schedule().back().durationNs), 0.035e9 / 18.2, 1.0);
    EXPECT_THROW(pc.speaker.sound(100, -0.1f), IllegalCall);
}

TEST(Speaker, BeforeBackgroundModeARequestWaitsForItsTone) {
    Pc pc;
    pc.costs.sound = 0;
    const std::int64_t start = pc.clock.now();
    pc.speaker.sound(440, 1.0f);
    EXPECT_EQ(pc.clock.now(), start + pc.speaker.schedule().back().durationNs);
}

TEST(Speaker, TrimmingForgetsPlayedTonesButKeepsTheCount) {
    Pc pc;
    pc.speaker.setBackgroundMode();
    for (int i = 0; i < 5; ++i) pc.speaker.sound(500, 0.1f);
    pc.speaker.trimEndedBefore(pc.speaker.schedule()[2].endNs() + 1);
    EXPECT_EQ(pc.speaker.firstIndex(), 3u);
    EXPECT_EQ(pc.speaker.toneCount(), 5u);
}

}  // namespace
}  // namespace glorpak

namespace glorpak {
namespace {

// The periodic timer may fall due while a request waits for room in the queue;
// its handler's own tones take the room that opened, so the waiting request
// must wait again: never more than 38 tones wait besides the one playing.
TEST(Speaker, ATimerHandlerThatSoundsDuringAFullQueueWaitNeverLeavesMoreThan38Waiting) {
    Pc pc;
    pc.costs.sound = 0;
    pc.costs.portAccess = 0;
    pc.speaker.setBackgroundMode();
    const std::int64_t tick = Clock::tickStart(1);  // one tick of 1/18.2 s, rounded up
    for (int i = 0; i < 39; ++i) pc.speaker.sound(1000 + i, 1.0f);  // 1 playing + 38 waiting
    pc.setTimerHandler([&] {
        pc.disableTimer();  // once only
        for (int f : {1000, 2000, 3000}) pc.speaker.sound(f, 0.035f);
    });
    pc.armTimer(tick / 2);  // falls due while the next request waits
    pc.speaker.sound(440, 1.0f);
    const auto& s = pc.speaker.schedule();
    ASSERT_EQ(s.size(), 43u);
    EXPECT_EQ(s[42].frequency, 440);  // the handler's tones came first
    int waiting = 0;
    for (const Tone& t : s) waiting += t.startNs > pc.clock.now() ? 1 : 0;
    EXPECT_EQ(waiting, 38);
    // Four tones had to start: three for the handler's requests, one for this one.
    EXPECT_EQ(pc.clock.now(), s[4].startNs);
}

}  // namespace
}  // namespace glorpak
