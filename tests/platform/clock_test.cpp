/*
 * Checks the platform's virtual clock: tickAt and tickStart convert between nanoseconds of time of
 * day and whole 18.2-per-second timer ticks. Waits move the virtual clock forward instead of
 * spending real time. Timer events, queued input and host frames are handed over only at
 * boundaries, which waits, idle and some calls pass through. Several tests set cost fields to 0 so
 * that reading the timer or touching a port adds no time and the exact instants in the
 * expectations hold.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "platform/pc.h"

namespace glorpak {
namespace {

constexpr std::int64_t kSecond = Clock::kNsPerSecond;
// A tick really lasts 54,945,054.9 ns, so tickAt(kTick) is still 0 and tick 1 begins one
// nanosecond later.
constexpr std::int64_t kTick = 54'945'054;  // 1/18.2 s, rounded down

// Builds a setup whose clock starts at the given time of day, so a test can begin at a chosen spot
// inside a tick or near midnight.
PcSetup at(std::int64_t ns) {
    PcSetup setup;
    setup.startTimeOfDayNs = ns;
    return setup;
}

// tickAt floors, so 10 s gives exactly 182. The round trip reaches 1,572,479, the last tick before
// 86,400 × 18.2 = 1,572,480. timerSeconds reads the start of the current tick: 182 / 18.2 = 10.0,
// and it stays 10.0 for half a tick more.
TEST(Clock, TimerAdvancesInWholeTicksOf18Point2PerSecond) {
    EXPECT_EQ(Clock::tickAt(0), 0);
    EXPECT_EQ(Clock::tickAt(kTick), 0);
    EXPECT_EQ(Clock::tickAt(kTick + 1), 1);
    EXPECT_EQ(Clock::tickAt(10 * kSecond), 182);
    for (std::int64_t t : {1, 17, 182, 1'572'479}) {
        EXPECT_EQ(Clock::tickAt(Clock::tickStart(t)), t);
        EXPECT_EQ(Clock::tickAt(Clock::tickStart(t) - 1), t - 1);
    }
    Clock clock(10 * kSecond + 1);
    EXPECT_FLOAT_EQ(clock.timerSeconds(), 10.0f);
    clock.advance(kTick / 2);
    EXPECT_FLOAT_EQ(clock.timerSeconds(), 10.0f);
}

// One nanosecond before midnight the timer reads just under 86,400 s. One nanosecond later it
// starts again from 0.
TEST(Clock, TimerRestartsAtMidnight) {
    Clock clock(Clock::kNsPerDay - 1);
    EXPECT_GT(clock.timerSeconds(), 86399.0f);
    clock.advance(1);
    EXPECT_FLOAT_EQ(clock.timerSeconds(), 0.0f);
}

// The wait compares tick-grained timer readings. Started in tick 1000, which reads about 54.945 s,
// a 0.1 s wait aims at 55.045. Tick 1001 reads 55.0, which is too early, and tick 1002 reads
// 55.055, so it takes 2 ticks. In the same way 2.0 s aims at 56.945 and ends at tick 1037
// (56.978).
TEST(Clock, WaitSecondsEndsOnTheFirstTickAtOrAfterTheEnd) {
    struct Case {
        float seconds;
        int ticks;  // whole ticks waited when started just after a tick
    };
    // 0.03 s and 0.05 s last until the next tick; 0.1 s takes two ticks from
    // just after one (0.0549 < 0.1 <= 0.1099); 0 returns at once.
    for (const Case& c : {Case{0.0f, 0}, Case{0.03f, 1}, Case{0.05f, 1}, Case{0.1f, 2},
                          Case{0.3f, 6}, Case{1.1f, 21}, Case{2.0f, 37}}) {
        // Starting 1000 ns into tick 1000 puts the start just after a tick, as the table's counts
        // assume.
        const std::int64_t start = Clock::tickStart(1000) + 1000;
        Pc pc(at(start));
        pc.costs.timerRead = 0;
        pc.waitSeconds(c.seconds);
        EXPECT_EQ(pc.clock.now(), c.ticks == 0 ? start : Clock::tickStart(1000 + c.ticks))
            << c.seconds;
    }
}

// The start reads as tick 1000's 54.945 s, so 0.03 s aims at 54.975. Tick 1001's 55.0 already
// reaches that, even though only about 1 µs has passed.
TEST(Clock, WaitSecondsStartedLateInATickStillEndsAtTheNextTick) {
    const std::int64_t start = Clock::tickStart(1001) - 1000;  // just before tick 1001
    Pc pc(at(start));
    pc.costs.timerRead = 0;
    pc.waitSeconds(0.03f);
    EXPECT_EQ(pc.clock.now(), Clock::tickStart(1001));
}

// Half a second before midnight the reading wraps to near zero during the wait. The wait still
// ends within a tick or two of 2 s, and the final reading below 2 s shows the wrap took place.
TEST(Clock, WaitSecondsAcrossMidnightEnds) {
    const std::int64_t start = Clock::kNsPerDay - kSecond / 2;
    Pc pc(at(start));
    pc.waitSeconds(2.0f);
    EXPECT_GE(pc.clock.now() - start, 2 * kSecond - kTick);
    EXPECT_LE(pc.clock.now() - start, 2 * kSecond + 2 * kTick);
    EXPECT_LT(pc.clock.timerSeconds(), 2.0f);
}

// With port access free, arming takes no time, so the 0.7 s event fires exactly at start + 0.7 s
// during the wait. The wait then aims at 54.945 + 1.0 = 55.945 and ends at tick 1019 (55.989),
// since tick 1018 reads only 55.934.
TEST(Clock, ATimerEventDueDuringWaitSecondsRunsAtItsTimeAndTheWaitStillEndsOnItsTick) {
    const std::int64_t start = Clock::tickStart(1000) + 1000;
    Pc pc(at(start));
    pc.costs.timerRead = 0;
    pc.costs.portAccess = 0;
    std::vector<std::int64_t> firedAt;
    pc.setTimerHandler([&] { firedAt.push_back(pc.clock.now()); });
    pc.armTimer(kSecond * 7 / 10);
    pc.waitSeconds(1.0f);  // 18.2 ticks: ends on the 19th tick after a start just past one
    ASSERT_EQ(firedAt.size(), 1u);
    EXPECT_EQ(firedAt[0], start + kSecond * 7 / 10);
    EXPECT_EQ(pc.clock.now(), Clock::tickStart(1019));
}

// Each block uses a fresh Pc. Durations are checked to within 1 ms of whole seconds, or of the
// moment the key or timer ended the sleep.
TEST(Clock, SleepSecondsLastsWholeSecondsUnlessAKeyOrTheTimerEndsIt) {
    {
        Pc pc;
        const std::int64_t start = pc.clock.now();
        pc.sleepSeconds(3);
        EXPECT_NEAR(static_cast<double>(pc.clock.now() - start), 3.0 * kSecond, 1e6);
    }
    {  // A key taken by the BIOS ends it at the first boundary after the key.
        Pc pc;
        const std::int64_t start = pc.clock.now();
        pc.queueInputAt(start + kSecond, InputEvent::key(0x1E));
        pc.sleepSeconds(3);
        EXPECT_NEAR(static_cast<double>(pc.clock.now() - start), 1.0 * kSecond, 1e6);
        // A key that ends the sleep is not consumed, so it can still be read afterwards.
        EXPECT_EQ(pc.keyboard.readKey(), "a");  // the key stays in the buffer
    }
    {  // With another keyboard routine in force no key ends it.
        Pc pc;
        int seen = 0;
        // Replacing the key vector with a counting callback means the key is taken by that
        // callback. The sleep therefore runs its full 2 s.
        pc.keyboard.setVector(
            KeyVector{[](void* c, std::uint8_t) { ++*static_cast<int*>(c); }, &seen});
        const std::int64_t start = pc.clock.now();
        pc.queueInputAt(start + kSecond, InputEvent::key(0x39));
        pc.sleepSeconds(2);
        EXPECT_EQ(seen, 1);
        EXPECT_NEAR(static_cast<double>(pc.clock.now() - start), 2.0 * kSecond, 1e6);
    }
    {  // The timer falling due ends it.
        Pc pc;
        int fired = 0;
        pc.setTimerHandler([&] { ++fired; });
        pc.armTimer(kSecond / 2);
        const std::int64_t start = pc.clock.now();
        pc.sleepSeconds(2);
        EXPECT_EQ(fired, 1);
        EXPECT_NEAR(static_cast<double>(pc.clock.now() - start), 0.5 * kSecond, 1e6);
    }
}

// A 30 s period over a 95 s wait gives firings at 30, 60 and 90 s. Once the timer is disabled,
// nothing more fires up to 200 s.
TEST(Timer, FiresEveryPeriodAtBoundariesOnlyWhileEnabled) {
    Pc pc;
    std::vector<std::int64_t> firedAt;
    pc.setTimerHandler([&] { firedAt.push_back(pc.clock.now()); });
    const std::int64_t start = pc.clock.now();
    pc.armTimer(30 * kSecond);
    pc.waitUntil(start + 95 * kSecond);
    ASSERT_EQ(firedAt.size(), 3u);
    for (int i = 0; i < 3; ++i)
        EXPECT_NEAR(static_cast<double>(firedAt[static_cast<std::size_t>(i)] - start),
                    (i + 1) * 30.0 * kSecond, 1e6);
    pc.disableTimer();
    pc.waitUntil(start + 200 * kSecond);
    EXPECT_EQ(firedAt.size(), 3u);
}

TEST(Timer, DisablingDropsAnEventAlreadyDueAndArmingStartsAFreshPeriod) {
    Pc pc;
    int fired = 0;
    pc.setTimerHandler([&] { ++fired; });
    pc.costs.portAccess = 0;
    pc.armTimer(kSecond);
    // advance moves time without a boundary, so the 1 s event is due but not yet delivered.
    pc.clock.advance(2 * kSecond);  // due, but no boundary has passed yet
    // The disable call passes a boundary before it takes effect, which is why the overdue event
    // fires here.
    pc.disableTimer();              // its own boundary delivers it...
    EXPECT_EQ(fired, 1);            // ...as the original's statement boundary would
    pc.armTimer(kSecond);
    pc.clock.advance(kSecond / 2);
    pc.disableTimer();
    // Re-arming after half a period starts counting from now. So nothing fires at 0.9 s, and the
    // event arrives by 1.1 s.
    pc.armTimer(kSecond);  // a fresh period from now
    pc.waitUntil(pc.clock.now() + kSecond * 9 / 10);
    EXPECT_EQ(fired, 1);
    pc.waitUntil(pc.clock.now() + kSecond / 5);
    EXPECT_EQ(fired, 2);
}

TEST(Timer, IsNeverReenteredAndADueEventWaitsForTheHandlerToReturn) {
    Pc pc;
    int depth = 0;
    int maxDepth = 0;
    int fired = 0;
    pc.setTimerHandler([&] {
        ++fired;
        ++depth;
        maxDepth = std::max(maxDepth, depth);
        // The handler waits longer than the 2 s period, so the next event falls due inside it.
        // maxDepth of 1 shows that event waits until the handler returns instead of nesting.
        pc.waitSeconds(3.0f);  // longer than the period: the next event falls due inside
        --depth;
    });
    pc.armTimer(2 * kSecond);
    const std::int64_t start = pc.clock.now();
    pc.waitUntil(start + 6 * kSecond);
    EXPECT_EQ(maxDepth, 1);
    EXPECT_GE(fired, 2);
}

TEST(Boundaries, InputIsDeliveredAtTheFirstBoundaryAtOrAfterItsTime) {
    Pc pc;
    std::vector<std::pair<std::uint8_t, std::int64_t>> seen;
    // Context carries the Pc and the result vector through the callback's void pointer, since the
    // key vector takes a plain function and not a capturing lambda.
    struct Context {
        Pc* pc;
        std::vector<std::pair<std::uint8_t, std::int64_t>>* seen;
    } context{&pc, &seen};
    pc.keyboard.setVector(KeyVector{[](void* c, std::uint8_t code) {
                                        auto* ctx = static_cast<Context*>(c);
                                        ctx->seen->push_back({code, ctx->pc->clock.now()});
                                    },
                                    &context});
    const std::int64_t start = pc.clock.now();
    pc.queueInputAt(start + 5'000'000, InputEvent::key(0x39));
    pc.queueInputAt(start + 5'000'000, InputEvent::key(0xB9));
    // At about 11,000 ns per iteration, 1000 iterations run about 11 ms, past the 5 ms event time.
    // Delivery happens at the boundary exactly at the event's instant, not at the end of the idle.
    pc.idle(1000);  // 11 ms of busy-wait passes a boundary at the event's instant
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[0].first, 0x39);  // same instant: in the order given
    EXPECT_EQ(seen[1].first, 0xB9);
    EXPECT_EQ(seen[0].second, start + 5'000'000);
}

TEST(Boundaries, NumberedInputArrivesAtItsBoundaryAndIsObserved) {
    Pc pc;
    std::vector<std::uint64_t> deliveredAt;
    pc.setInputObserver(
        [&](std::uint64_t boundary, const InputEvent&) { deliveredAt.push_back(boundary); });
    // Numbered queueing counts boundary calls, not time. The key arrives on the fifth call, and
    // the observer is passed that number.
    pc.queueInputAtBoundary(5, InputEvent::key(0x1E));
    for (int i = 0; i < 4; ++i) pc.boundary();
    EXPECT_TRUE(deliveredAt.empty());
    pc.boundary();
    EXPECT_EQ(deliveredAt, std::vector<std::uint64_t>{5});
    EXPECT_EQ(pc.keyboard.readKey(), "a");
}

// Records the virtual time of every frame the Pc hands to its host.
class CountingHost : public Host {
  public:
    void frame(Pc& pc) override { times.push_back(pc.clock.now()); }
    std::vector<std::int64_t> times;
};

TEST(Boundaries, TheHostGetsAFrameEverySixtiethOfASecondOfVirtualTime) {
    Pc pc;
    CountingHost host;
    pc.setHost(&host);
    pc.waitUntil(pc.clock.now() + kSecond);
    ASSERT_EQ(host.times.size(), 60u);
    // A 1 s wait gives 60 frames, and the last lands exactly one second after the start.
    EXPECT_EQ(host.times.back(), pc.startNs() + kSecond);
}

TEST(Boundaries, AWaitEnteredWithAFrameOverdueDeliversItAtOnceAndMissesNone) {
    Pc pc;
    CountingHost host;
    pc.setHost(&host);
    // An operation's cost carries the clock just past a frame's instant
    // without a boundary after it; the following wait must not jump over it.
    pc.clock.advance(kSecond / 60 + 1000);
    // The first frame is delivered at once, 1000 ns late, at the wait's starting instant. After
    // that, no gap exceeds a sixtieth of a second plus 1 ns, so no frame is skipped.
    pc.waitUntil(pc.clock.now() + kSecond / 10);
    ASSERT_GE(host.times.size(), 6u);
    EXPECT_EQ(host.times[0], pc.startNs() + kSecond / 60 + 1000);
    for (std::size_t i = 1; i < host.times.size(); ++i) {
        EXPECT_LE(host.times[i] - host.times[i - 1], kSecond / 60 + 1) << i;
    }
}

// Each idle iteration costs costs.idleIteration, around 11 µs. Setting cpuPercent to 200 halves
// both this cost and the putImage cost.
TEST(Boundaries, IdleIterationsCostTheIdleUnitAndScaleWithTheCpuSetting) {
    Pc pc;
    const std::int64_t start = pc.clock.now();
    pc.idle(900);
    EXPECT_EQ(pc.clock.now() - start, 900 * pc.costs.idleIteration);
    EXPECT_NEAR(static_cast<double>(pc.costs.idleIteration), 11'000.0, 2'000.0);
    PcSetup fast;
    fast.cpuPercent = 200;
    Pc twice(fast);
    EXPECT_EQ(twice.costs.idleIteration * 2, pc.costs.idleIteration);
    EXPECT_EQ(twice.costs.putImageCall * 2, pc.costs.putImageCall);
}

}  // namespace
}  // namespace glorpak
