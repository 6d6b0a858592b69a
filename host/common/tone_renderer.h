#pragma once
#include <cstdint>
#include <vector>

#include "host/common/speaker_filter.h"

namespace glorpak {

class Speaker;

// Turns the Speaker's tone schedule into 16-bit mono samples: square waves,
// band-limited (PolyBLEP) so that high tones do not alias, with the phase
// running on across consecutive tones so that a change of tone does not click,
// and a 1 ms fade where sound starts after silence or stops. Sample n stands
// for the virtual instant origin + n / sampleRate. The square waves then go
// through the chosen speaker model and the player's volume; neither changes
// which instants are rendered.
class ToneRenderer {
  public:
    static constexpr int kSampleRate = 48'000;
    // Peak level: about a fifth of full scale, a comfortable square wave.
    static constexpr double kAmplitude = 6'000;
    // The PC speaker model's own gain: what its filters take from a 1 kHz
    // square wave (the harmonics above 4.5 kHz, 0.4 dB) given back, so that
    // both models sound as loud.
    static constexpr double kPcModelGain = 1.05;
    // A change of volume glides over this long instead of stepping.
    static constexpr int kVolumeGlideMs = 10;

    explicit ToneRenderer(std::int64_t originNs, int sampleRate = kSampleRate);

    void setModel(SpeakerModel model) { model_ = model; }
    SpeakerModel model() const { return model_; }
    // The level in percent of kAmplitude, 0 (silent) to 100. Set before the
    // first sample it holds from there; later it glides to the new level.
    void setVolume(int percent);
    int volume() const { return volumePercent_; }
    // The next sample starts from silence and fades in, as after a pause
    // whose sound was cut short.
    void fadeIn();

    // Appends the samples of every instant before `untilNs` not yet rendered.
    void render(const Speaker& speaker, std::int64_t untilNs, std::vector<std::int16_t>& out);
    // Appends exactly `count` further samples.
    void renderSamples(const Speaker& speaker, std::int64_t count, std::vector<std::int16_t>& out);
    // Skips the samples before `untilNs` without rendering them (a host that
    // fell behind drops sound rather than play it late); the sound fades back in.
    void skipTo(std::int64_t untilNs);

    std::int64_t samplesRendered() const { return next_; }
    // The instant of the next sample: tones that ended before it are no longer
    // needed and may be trimmed from the schedule.
    std::int64_t renderedUntilNs() const { return instantOf(next_); }
    // The number of samples that stand for the instants before `ns`.
    std::int64_t samplesBefore(std::int64_t ns) const;

  private:
    std::int64_t instantOf(std::int64_t sample) const;
    double nextSample(const Speaker& speaker);
    // The speaker model and the volume applied to one square-wave sample.
    double shape(double square);

    std::int64_t originNs_;
    int rate_;
    std::int64_t next_ = 0;        // the next sample to render
    std::uint64_t toneIndex_ = 0;  // the schedule's tone number to look at first
    double phase_ = 0;             // 0..1 through the square wave's period
    double gain_ = 0;              // the fade, 0..1
    double dt_ = 0;                // phase step per sample of the last tone
    SpeakerModel model_ = SpeakerModel::Clean;
    SpeakerFilter filter_;
    bool filterAtRest_ = true;  // its state is all zero: silence in, silence out
    int volumePercent_ = 100;
    double volume_ = 1;  // the level now, 0..1, gliding to volumePercent_
};

}  // namespace glorpak
