#pragma once

namespace glorpak {

// How much sound waits in the device's queue ahead of what is heard. Each host
// frame adds a frame's worth (800 samples at 48 kHz); the queue is kept near
// 30 ms: enough that the device never runs dry between two frames, short
// enough that a shot is heard with the picture that shows it.
struct AudioQueuePolicy {
    static constexpr int kSampleRate = 48000;
    static constexpr int kLowWater = kSampleRate * 5 / 1000;   // about to run dry
    static constexpr int kTarget = kSampleRate * 30 / 1000;    // the lead aimed at
    static constexpr int kMaxLead = kSampleRate * 50 / 1000;   // never more behind the picture
};

// What to do with a frame's fresh samples: silence to put before them (the
// queue ran low, as at the start), or how many of the oldest to leave out (the
// queue grew past the most it may hold, as after a stall of the device).
struct QueuePlan {
    int silence = 0;
    int drop = 0;
    bool operator==(const QueuePlan&) const = default;
};

QueuePlan planQueue(int queued, int fresh);

}  // namespace glorpak
