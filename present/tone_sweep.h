#pragma once
// The game's falling sweeps of tones: a start, an end, a step and the length
// of every tone, as data beside the step that plays it.
#include "platform/speaker.h"

namespace glorpak {

struct ToneSweep {
    int from;     // Hz, the first tone
    int to;       // Hz; the last tone is the lowest not below it
    int step;     // Hz down from one tone to the next
    float ticks;  // each tone's length in clock ticks
};

inline void playSweep(Speaker& speaker, const ToneSweep& sweep) {
    for (int f = sweep.from; f >= sweep.to; f -= sweep.step) speaker.sound(f, sweep.ticks);
}

}  // namespace glorpak
