#pragma once
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace glorpak {

// A 16-bit mono PCM WAV file written as the run goes: the header's sizes are
// filled in when the file is closed.
class WavWriter {
  public:
    WavWriter() = default;
    WavWriter(const WavWriter&) = delete;
    WavWriter& operator=(const WavWriter&) = delete;
    ~WavWriter();

    bool open(const std::string& path, int sampleRate, std::string& error);
    bool isOpen() const { return file_ != nullptr; }
    void append(const std::vector<std::int16_t>& samples);
    // Completes the header; false with a message when anything could not be written.
    bool close(std::string& error);
    std::uint64_t samplesWritten() const { return samples_; }

  private:
    std::FILE* file_ = nullptr;
    std::string path_;
    int sampleRate_ = 0;
    std::uint64_t samples_ = 0;
    bool failed_ = false;
    std::vector<std::uint8_t> buffer_;
};

}  // namespace glorpak
