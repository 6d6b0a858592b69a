#pragma once
// Stand-in for the shared tone renderer until it lands in host/common.
#include <cstdint>
#include <deque>
#include <vector>

#include "platform/speaker.h"

namespace glorpak {

// Renders the speaker's tone schedule as band-limited square waves.
class ToneSynth {
public:
    static constexpr int kSampleRate = 48000;

    explicit ToneSynth(std::int64_t startNs) : startNs_(startNs) {}

    // Appends the samples from where the last call stopped up to `untilNs`.
    void renderUntil(const std::deque<Tone>& schedule, std::int64_t untilNs,
                     std::vector<std::int16_t>& out);
    // The instant of the next sample to render.
    std::int64_t renderedUntilNs() const { return sampleInstant(next_); }

private:
    std::int64_t sampleInstant(std::int64_t n) const { return startNs_ + n * 62'500 / 3; }

    std::int64_t startNs_;
    std::int64_t next_ = 0;
    double phase_ = 0;
    double gain_ = 0;
    int frequency_ = 0;
};

}  // namespace glorpak
