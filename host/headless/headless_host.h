#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "host/common/program_host.h"
#include "host/common/run_options.h"
#include "host/common/tone_renderer.h"
#include "host/headless/wav_writer.h"

namespace glorpak {

class Pc;

// The host without a window: it never sleeps, so the program runs as fast as
// the machine allows. At each host frame it writes the sound up to now into
// the WAV file (--wav) and trims the tone schedule, so that memory stays flat
// over long runs. Scripted screenshots, dumps and state are the session's.
class HeadlessHost : public ProgramHost {
  public:
    explicit HeadlessHost(const RunOptions& options)
        : wavPath_(options.wavPath),
          speaker_(options.speaker.value_or(SpeakerModel::Clean)),
          volume_(options.volume.value_or(100)) {}

    // Opens the WAV file, if one is asked for; false with a message.
    bool open(std::string& error) override;
    void frame(Pc& pc) override;
    // Writes the sound up to the end of the run and completes the WAV file.
    bool finish(Pc& pc, std::string& error) override;

  private:
    void renderSound(Pc& pc);

    std::string wavPath_;
    SpeakerModel speaker_;
    int volume_;
    WavWriter wav_;
    std::optional<ToneRenderer> renderer_;
    std::vector<std::int16_t> samples_;
};

}  // namespace glorpak
