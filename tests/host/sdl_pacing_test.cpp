#if defined(GLORPAK_HAVE_SDL)
#include <gtest/gtest.h>

#include "host/sdl/audio_queue.h"
#include "host/sdl/pacer.h"

namespace glorpak {
namespace {

constexpr std::int64_t kMs = 1'000'000;
constexpr std::int64_t kFrame = 1'000'000'000 / 60;

TEST(Pacer, SleepsUntilTheWallClockReachesTheVirtualOne) {
    Pacer p;
    const std::int64_t wall = 5'000 * kMs, virt = 43'200'000 * kMs;
    EXPECT_EQ(p.sleepNs(wall, virt), 0);  // the first frame ties the clocks
    // The game computed a frame in 1 ms: sleep the rest of it.
    EXPECT_EQ(p.sleepNs(wall + 1 * kMs, virt + kFrame), kFrame - 1 * kMs);
    // A frame that took longer than its virtual time: no sleep, no catching up by waiting.
    EXPECT_EQ(p.sleepNs(wall + 2 * kFrame + 5 * kMs, virt + 2 * kFrame), 0);
    // Slightly behind is made up by running on without sleeping...
    EXPECT_EQ(p.sleepNs(wall + 3 * kFrame + 1 * kMs, virt + 3 * kFrame), 0);
    // ...and back on time, sleeping again.
    EXPECT_EQ(p.sleepNs(wall + 3 * kFrame + 2 * kMs, virt + 4 * kFrame), kFrame - 2 * kMs);
    EXPECT_EQ(p.resyncs(), 0u);
}

TEST(Pacer, FarBehindItTiesTheClocksAnewInsteadOfRacing) {
    Pacer p;
    const std::int64_t wall = 0, virt = 1'000 * kMs;
    p.sleepNs(wall, virt);
    // Paused in a debugger for two seconds.
    EXPECT_EQ(p.sleepNs(wall + 2'000 * kMs, virt + kFrame), 0);
    EXPECT_EQ(p.resyncs(), 1u);
    // From then on the pace is measured from the new tie.
    EXPECT_EQ(p.sleepNs(wall + 2'001 * kMs, virt + 2 * kFrame), kFrame - 1 * kMs);
}

TEST(AudioQueue, KeepsAbout30msQueuedAndNeverMoreThan50) {
    struct Case {
        int queued;
        int fresh;
        QueuePlan expected;
    };
    const Case cases[] = {
        {0, 800, {640, 0}},        // start: silence first, so the device does not run dry
        {100, 800, {540, 0}},      // about to run dry
        {1440, 800, {0, 0}},       // 30 ms + a frame: steady
        {240, 800, {0, 0}},        // low but not dry
        {1600, 800, {0, 0}},       // exactly 50 ms
        {2000, 800, {0, 800}},     // too long: the fresh samples give way
        {1700, 800, {0, 800}},     // 2500 > 2400, back to 1440 would need 1060
        {1500, 1000, {0, 1000}},   // 2500: drop down toward 30 ms
        {0, 4800, {0, 3360}},      // a long stall's worth at once: only the newest 30 ms
    };
    for (const Case& c : cases) {
        EXPECT_EQ(planQueue(c.queued, c.fresh), c.expected) << c.queued << " + " << c.fresh;
        const QueuePlan plan = planQueue(c.queued, c.fresh);
        EXPECT_LE(c.queued + plan.silence + c.fresh - plan.drop, AudioQueuePolicy::kMaxLead);
    }
}

}  // namespace
}  // namespace glorpak
#endif
