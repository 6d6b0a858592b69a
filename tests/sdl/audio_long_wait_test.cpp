// The sound queue across a step of the game that carries the clock past
// several frames at once (the play field's fill at a wave's start costs 64 ms
// of virtual time in one operation): the window waits that long before its
// next frame, and the device must not run dry meanwhile.
#if defined(GLORPAK_HAVE_SDL)
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "host/sdl/audio_queue.h"

namespace glorpak {
namespace {

constexpr int kFrame = AudioQueuePolicy::kSampleRate / 60;             // 800 samples
constexpr int kFieldFill = AudioQueuePolicy::kSampleRate * 66 / 1000;  // 3168 samples

TEST(AudioQueueLongWait, KeepsTheSoundOfALongStepAndPadsOnlyWhatIsMissing) {
    struct Case {
        int queued;
        int fresh;
        int longerWait;
        QueuePlan expected;
    };
    const Case cases[] = {
        {640, 800, 0, {0, 0, false}},                           // a frame as usual
        {640, kFieldFill, kFieldFill - kFrame, {0, 0, false}},  // the long step kept whole
        {640, kFieldFill, 0, {0, 2368, true}},                  // a stall caught up: trimmed
        {640, 800, kFieldFill - kFrame, {2368, 0, false}},      // too little sound: silence
        {640, 800, -300, {0, 0, false}},                        // a shorter wait changes nothing
    };
    for (const Case& c : cases) {
        EXPECT_EQ(planQueue(c.queued, c.fresh, c.longerWait), c.expected)
            << c.queued << " + " << c.fresh << ", " << c.longerWait << " longer";
    }
}

// Frames of the game in samples of virtual time; the window waits as long as
// each frame's step, while the device plays the queue.
struct Device {
    int queued = 0;
    int underruns = 0;
    int mostAhead = 0;

    void frame(int step, bool first) {
        const int longerWait = std::max(0, step - kFrame);
        if (!first && queued < AudioQueuePolicy::kLowWater) ++underruns;
        const QueuePlan plan = planQueue(queued, step, longerWait);
        queued += plan.silence + step - plan.trim;
        mostAhead = std::max(mostAhead, queued - longerWait);
        queued = std::max(0, queued - step);  // played while the window waits
    }
};

TEST(AudioQueueLongWait, TheDeviceNeverRunsDryAcrossTheFieldFill) {
    std::vector<int> steps(20, kFrame);
    steps.insert(steps.begin() + 10, kFieldFill);
    Device device;
    for (std::size_t i = 0; i < steps.size(); ++i) device.frame(steps[i], i == 0);
    EXPECT_EQ(device.underruns, 0);
    EXPECT_LE(device.mostAhead, AudioQueuePolicy::kMaxLead);
}

}  // namespace
}  // namespace glorpak
#endif
