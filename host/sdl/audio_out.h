#pragma once
#include <SDL2/SDL_audio.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "host/common/tone_renderer.h"
#include "platform/speaker.h"

namespace glorpak {

// How far the sound ran ahead of the picture, measured at every frame once
// the frame's samples were queued.
struct AudioQueueStats {
    std::uint64_t frames = 0;
    double sumMs = 0;
    double maxMs = 0;
    double lastMs = 0;            // at the latest frame
    std::uint64_t underruns = 0;  // frames that found the queue about to run dry
    std::uint64_t dropped = 0;    // samples taken out because the queue grew (mostly silence)
};

// The sound card: the speaker's tones, rendered as the game goes and queued
// to the device a frame at a time.
class AudioOut {
  public:
    AudioOut() = default;
    ~AudioOut();
    AudioOut(const AudioOut&) = delete;
    AudioOut& operator=(const AudioOut&) = delete;

    // False (with SDL's reason) when there is no audio device.
    bool open(std::string& error);
    // The speaker model and the volume (0 to 100) the tones are rendered with.
    void setSound(SpeakerModel model, int volume);
    void setVolume(int volume);
    bool isOpen() const { return device_ != 0; }

    // Renders the tones up to `nowNs`, queues them, and forgets the tones that
    // have been played. Without a device the tones are only forgotten.
    // `waitNs`: how long the window will wait before its next frame.
    void update(Speaker& speaker, std::int64_t nowNs, std::int64_t waitNs);

    // The game paused: the sound still queued is cut short, fading out over
    // a few milliseconds rather than stopping with a click.
    void pause();
    // The game goes on: its sound fades in again, and the queue, empty
    // since the pause, is filled afresh without counting as an underrun.
    void resume();

    const AudioQueueStats& stats() const { return stats_; }
    double deviceBufferMs() const;

  private:
    SDL_AudioDeviceID device_ = 0;
    int deviceSamples_ = 0;
    std::unique_ptr<ToneRenderer> renderer_;
    std::vector<std::int16_t> samples_;
    // The latest samples queued (at least as many as may wait in the queue),
    // for the fade when the game pauses.
    std::vector<std::int16_t> recent_;
    SpeakerModel model_ = SpeakerModel::Clean;
    int volume_ = 100;
    bool resumed_ = false;
    AudioQueueStats stats_;
};

}  // namespace glorpak
