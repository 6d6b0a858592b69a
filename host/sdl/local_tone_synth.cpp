#include "host/sdl/local_tone_synth.h"

#include <algorithm>
#include <cmath>

namespace glorpak {

namespace {

constexpr double kAmplitude = 0.2 * 32767;
constexpr double kRampPerSample = 1.0 / 48.0;  // 1 ms fade in and out: no clicks
constexpr int kHighestAudible = 20000;

// The polynomial correction that rounds off a step of the square wave within
// one sample either side, so its harmonics above half the sample rate do not
// fold back as whistles.
double blep(double t, double dt) {
    if (t < dt) {
        t /= dt;
        return t + t - t * t - 1;
    }
    if (t > 1 - dt) {
        t = (t - 1) / dt;
        return t * t + t + t + 1;
    }
    return 0;
}

}  // namespace

void ToneSynth::renderUntil(const std::deque<Tone>& schedule, std::int64_t untilNs,
                            std::vector<std::int16_t>& out) {
    std::size_t tone = 0;
    for (; sampleInstant(next_) < untilNs; ++next_) {
        const std::int64_t t = sampleInstant(next_);
        while (tone < schedule.size() && schedule[tone].endNs() <= t) ++tone;
        int frequency = 0;
        if (tone < schedule.size() && schedule[tone].startNs <= t) frequency = schedule[tone].frequency;
        const bool sounding = frequency > 0 && frequency <= kHighestAudible;

        // The phase runs on across tones, so one tone following another of the
        // same pitch continues the same wave without a seam; after a tone the
        // wave fades out at its last pitch.
        if (sounding) frequency_ = frequency;
        gain_ = sounding ? std::min(1.0, gain_ + kRampPerSample) : std::max(0.0, gain_ - kRampPerSample);
        double value = 0;
        if (gain_ > 0 && frequency_ > 0) {
            const double dt = static_cast<double>(frequency_) / kSampleRate;
            value = (phase_ < 0.5 ? 1.0 : -1.0) + blep(phase_, dt) - blep(std::fmod(phase_ + 0.5, 1.0), dt);
            phase_ += dt;
            if (phase_ >= 1) phase_ -= 1;
        }
        out.push_back(static_cast<std::int16_t>(std::lround(value * gain_ * kAmplitude)));
    }
}

}  // namespace glorpak
