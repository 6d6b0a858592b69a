#pragma once
#include <cstdint>
#include <vector>

namespace glorpak {

// How much sound waits in the device's queue ahead of what is heard. Each host
// frame adds a frame's worth (800 samples at 48 kHz); the queue is kept near
// 30 ms: enough that the device never runs dry between two frames, short
// enough that a shot is heard with the picture that shows it.
struct AudioQueuePolicy {
    static constexpr int kSampleRate = 48000;
    static constexpr int kLowWater = kSampleRate * 5 / 1000;  // about to run dry
    static constexpr int kTarget = kSampleRate * 30 / 1000;   // the lead aimed at
    static constexpr int kSlack = kSampleRate * 5 / 1000;     // drift tolerated before trimming
    static constexpr int kMaxLead = kSampleRate * 50 / 1000;  // never more behind the picture
    static constexpr int kShortestGap = kSampleRate / 1000;   // silence that may be shortened
};

// What to do with a frame's fresh samples. The device's clock and the wall
// clock the game is paced by drift apart a little, so the queue slowly fills
// or empties: when it runs low, silence goes before the fresh samples (as at
// the start); when it grows, `trim` samples are taken out of the fresh ones,
// from the pauses between tones where that is inaudible, and, when the queue
// would pass its most (`mustTrim`), from the oldest sound as well.
//
// `longerWait` is how many samples longer than a frame the window will wait
// before its next frame. One operation of the game can carry the clock past
// several frames at once (filling the play field at a wave's start costs
// 64 ms); the window then shows that frame early and waits out the rest, while
// the device plays on. Those samples are kept, not trimmed, so the queue does
// not run dry during the wait: the sound of a long step is heard in time, as
// on the PC, where it went on playing while the screen was being filled.
struct QueuePlan {
    int silence = 0;
    int trim = 0;
    bool mustTrim = false;
    bool operator==(const QueuePlan&) const = default;
};

QueuePlan planQueue(int queued, int fresh, int longerWait = 0);

// Takes up to `count` samples out of `samples`, first from the silent runs
// (of at least kShortestGap zero samples), then, if `mustTrim`, the oldest
// samples. Returns how many were taken.
int trimSamples(std::vector<std::int16_t>& samples, int count, bool mustTrim);

}  // namespace glorpak
