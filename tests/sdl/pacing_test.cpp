#if defined(GLORPAK_HAVE_SDL)
#include <gtest/gtest.h>

#include <vector>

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
        {0, 800, {640, 0, false}},     // start: silence first, so the device does not run dry
        {100, 800, {540, 0, false}},   // about to run dry
        {640, 800, {0, 0, false}},     // a frame was played, a frame comes: steady at 30 ms
        {240, 800, {0, 0, false}},     // low but not dry
        {880, 800, {0, 0, false}},     // 35 ms: drift within the slack
        {900, 800, {0, 260, false}},   // past it: back to 30 ms, from the pauses only
        {1600, 800, {0, 800, false}},  // exactly 50 ms, still only the pauses
        {1700, 800, {0, 800, true}},   // past 50 ms: whatever it takes
        {0, 4800, {0, 3360, true}},    // a long stall's worth at once: only the newest 30 ms
    };
    for (const Case& c : cases) {
        EXPECT_EQ(planQueue(c.queued, c.fresh), c.expected) << c.queued << " + " << c.fresh;
    }
}

std::vector<std::int16_t> tone(int n, std::int16_t level = 1000) {
    return std::vector<std::int16_t>(static_cast<std::size_t>(n), level);
}

std::vector<std::int16_t> join(std::initializer_list<std::vector<std::int16_t>> parts) {
    std::vector<std::int16_t> all;
    for (const auto& p : parts) all.insert(all.end(), p.begin(), p.end());
    return all;
}

TEST(AudioQueue, TrimmingShortensThePausesBeforeItCutsIntoSound) {
    const auto silence = [](int n) { return tone(n, 0); };
    // 200 silent samples between two tones: up to 152 may go, 48 stay.
    auto s = join({tone(300), silence(200), tone(300)});
    EXPECT_EQ(trimSamples(s, 100, false), 100);
    EXPECT_EQ(s, join({tone(300), silence(100), tone(300)}));
    s = join({tone(300), silence(200), tone(300)});
    EXPECT_EQ(trimSamples(s, 500, false), 152);
    EXPECT_EQ(s, join({tone(300), silence(48), tone(300)}));
    // Short runs of zeros inside a tone are part of its wave, never taken.
    s = join({tone(10), silence(40), tone(10)});
    EXPECT_EQ(trimSamples(s, 30, false), 0);
    // When it must, the oldest sound goes after the pauses.
    s = join({tone(300, 7), silence(100), tone(300, 9)});
    EXPECT_EQ(trimSamples(s, 100, true), 100);
    EXPECT_EQ(s, join({tone(252, 7), silence(48), tone(300, 9)}));
    s = tone(100);
    EXPECT_EQ(trimSamples(s, 500, true), 100);
    EXPECT_TRUE(s.empty());
}

}  // namespace
}  // namespace glorpak
#endif
