#include "host/common/tone_renderer.h"

#include <algorithm>
#include <cmath>

#include "platform/clock.h"
#include "platform/speaker.h"

namespace glorpak {

namespace {

// The residual of a band-limited step at phase t (0..1) for a phase increment
// dt: subtracted around each edge of the naive square wave, it removes most of
// the aliasing the sharp edge would cause.
double polyBlep(double t, double dt) {
    if (t < dt) {
        t /= dt;
        return t + t - t * t - 1.0;
    }
    if (t > 1.0 - dt) {
        t = (t - 1.0) / dt;
        return t * t + t + t + 1.0;
    }
    return 0.0;
}

}  // namespace

ToneRenderer::ToneRenderer(std::int64_t originNs, int sampleRate)
    : originNs_(originNs), rate_(sampleRate), filter_(sampleRate) {}

void ToneRenderer::setVolume(int percent) {
    volumePercent_ = std::clamp(percent, 0, 100);
    if (next_ == 0) volume_ = volumePercent_ / 100.0;
}

void ToneRenderer::fadeIn() {
    gain_ = 0;
    phase_ = 0;
    filter_.reset();
    filterAtRest_ = true;
}

std::int64_t ToneRenderer::instantOf(std::int64_t sample) const {
    // Split so that a long run does not overflow 64 bits.
    return originNs_ + sample / rate_ * Clock::kNsPerSecond +
           sample % rate_ * Clock::kNsPerSecond / rate_;
}

std::int64_t ToneRenderer::samplesBefore(std::int64_t ns) const {
    const std::int64_t elapsed = ns - originNs_;
    if (elapsed <= 0) return 0;
    const std::int64_t whole = elapsed / Clock::kNsPerSecond;
    const std::int64_t part = elapsed % Clock::kNsPerSecond;
    // Sample n lies before ns when n * 1e9 / rate < elapsed.
    return whole * rate_ + (part * rate_ + Clock::kNsPerSecond - 1) / Clock::kNsPerSecond;
}

double ToneRenderer::nextSample(const Speaker& speaker) {
    const std::int64_t t = instantOf(next_);
    ++next_;

    // The tone sounding at t, if any: tones follow one another without overlap.
    const auto& schedule = speaker.schedule();
    toneIndex_ = std::max(toneIndex_, speaker.firstIndex());
    const Tone* tone = nullptr;
    while (toneIndex_ < speaker.toneCount()) {
        const Tone& candidate =
            schedule[static_cast<std::size_t>(toneIndex_ - speaker.firstIndex())];
        if (candidate.endNs() <= t) {
            ++toneIndex_;
            continue;
        }
        if (candidate.startNs <= t) tone = &candidate;
        break;
    }

    // Tones too high to hear (or to render without aliasing) stay silent.
    const bool audible = tone != nullptr && tone->frequency > 0 && tone->frequency < rate_ * 0.45;
    const double rampStep = 1000.0 / rate_;  // 1 ms from silence to full level
    gain_ = audible ? std::min(1.0, gain_ + rampStep) : std::max(0.0, gain_ - rampStep);
    if (gain_ == 0.0) {
        phase_ = 0;  // after silence a tone begins at the start of its period
        return 0.0;
    }
    // While fading out after a tone, its frequency runs on.
    if (audible) dt_ = static_cast<double>(tone->frequency) / rate_;
    const double dt = dt_;
    double value = phase_ < 0.5 ? 1.0 : -1.0;
    value += polyBlep(phase_, dt);
    value -= polyBlep(std::fmod(phase_ + 0.5, 1.0), dt);
    phase_ += dt;
    if (phase_ >= 1.0) phase_ -= 1.0;
    return value * gain_;
}

double ToneRenderer::shape(double square) {
    double v = square;
    if (model_ == SpeakerModel::Pc) {
        if (square == 0 && filterAtRest_) {
            v = 0;
        } else {
            v = filter_.process(square) * kPcModelGain;
            // Once the sound has died away the filter is put to rest rather
            // than left to compute ever smaller numbers through a silence.
            filterAtRest_ = square == 0 && std::abs(v) < 1e-9;
            if (filterAtRest_) filter_.reset();
        }
    }
    const double target = volumePercent_ / 100.0;
    if (volume_ != target) {
        const double step = 1000.0 / (kVolumeGlideMs * rate_);
        volume_ =
            volume_ < target ? std::min(target, volume_ + step) : std::max(target, volume_ - step);
    }
    return v * volume_;
}

void ToneRenderer::renderSamples(const Speaker& speaker, std::int64_t count,
                                 std::vector<std::int16_t>& out) {
    out.reserve(out.size() + static_cast<std::size_t>(std::max<std::int64_t>(count, 0)));
    for (std::int64_t i = 0; i < count; ++i) {
        const double v = std::clamp(shape(nextSample(speaker)) * kAmplitude, -32768.0, 32767.0);
        out.push_back(static_cast<std::int16_t>(std::lrint(v)));
    }
}

void ToneRenderer::render(const Speaker& speaker, std::int64_t untilNs,
                          std::vector<std::int16_t>& out) {
    renderSamples(speaker, samplesBefore(untilNs) - next_, out);
}

void ToneRenderer::skipTo(std::int64_t untilNs) {
    next_ = std::max(next_, samplesBefore(untilNs));
    fadeIn();
}

}  // namespace glorpak
