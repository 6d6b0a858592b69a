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
    bool isOpen() const { return device_ != 0; }

    // Renders the tones up to `nowNs`, queues them, and forgets the tones that
    // have been played. Without a device the tones are only forgotten.
    // `waitNs`: how long the window will wait before its next frame.
    void update(Speaker& speaker, std::int64_t nowNs, std::int64_t waitNs);

    const AudioQueueStats& stats() const { return stats_; }
    double deviceBufferMs() const;

  private:
    SDL_AudioDeviceID device_ = 0;
    int deviceSamples_ = 0;
    std::unique_ptr<ToneRenderer> renderer_;
    std::vector<std::int16_t> samples_;
    AudioQueueStats stats_;
};

}  // namespace glorpak
