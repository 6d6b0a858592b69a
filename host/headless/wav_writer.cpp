/*
 * Writes a PCM WAV file in two passes. open writes a header with zero sizes, append streams
 * little-endian samples and counts them, and close seeks back to rewrite the header with the real
 * sizes. Write errors only set failed_ along the way, so close is where any of them is reported.
 */
#include "host/headless/wav_writer.h"

#include <cerrno>
#include <cstring>
#include <string_view>

#include "host/common/files.h"

namespace glorpak {

namespace {

constexpr std::uint32_t kHeaderBytes = 44;

// Little-endian, as RIFF requires: the low byte comes first.
void put16(std::uint8_t* p, std::uint32_t v) {
    p[0] = static_cast<std::uint8_t>(v);
    p[1] = static_cast<std::uint8_t>(v >> 8);
}
void put32(std::uint8_t* p, std::uint32_t v) {
    put16(p, v & 0xFFFF);
    put16(p + 2, v >> 16);
}

// A chunk's four-letter name, without the text's terminating zero.
void putTag(std::uint8_t* p, std::string_view tag) {
    for (const char c : tag) *p++ = static_cast<std::uint8_t>(c);
}

// The canonical 44-byte header of a PCM WAV file with `dataBytes` of samples.
void header(std::uint8_t* h, int sampleRate, std::uint32_t dataBytes) {
    putTag(h, "RIFF");
    // The RIFF size counts everything after its own 8 bytes: the 36 further header bytes plus the
    // samples.
    put32(h + 4, 36 + dataBytes);
    putTag(h + 8, "WAVEfmt ");
    put32(h + 16, 16);  // fmt chunk size
    put16(h + 20, 1);   // PCM
    put16(h + 22, 1);   // mono
    put32(h + 24, static_cast<std::uint32_t>(sampleRate));
    put32(h + 28, static_cast<std::uint32_t>(sampleRate) * 2);  // bytes per second
    put16(h + 32, 2);                                           // bytes per frame
    put16(h + 34, 16);                                          // bits per sample
    putTag(h + 36, "data");
    put32(h + 40, dataBytes);
}

}  // namespace

WavWriter::~WavWriter() {
    if (file_ != nullptr) std::fclose(file_);
}

bool WavWriter::open(const std::string& path, int sampleRate, std::string& error) {
    if (!makeParentFolder(path, error)) return false;
    file_ = std::fopen(path.c_str(), "wb");
    if (file_ == nullptr) {
        error = path + ": cannot write: " + std::strerror(errno);
        return false;
    }
    path_ = path;
    std::uint8_t h[kHeaderBytes];
    header(h, sampleRate, 0);
    // A failed header write still leaves the file open; the failure surfaces only in close.
    failed_ = std::fwrite(h, 1, sizeof h, file_) != sizeof h;
    sampleRate_ = sampleRate;
    return true;
}

void WavWriter::append(const std::vector<std::int16_t>& samples) {
    if (file_ == nullptr || samples.empty()) return;
    buffer_.resize(samples.size() * 2);
    for (std::size_t i = 0; i < samples.size(); ++i) {
        // The cast to uint16_t keeps the two's-complement bits, so -1 is written as FF FF.
        put16(&buffer_[i * 2], static_cast<std::uint16_t>(samples[i]));
    }
    if (std::fwrite(buffer_.data(), 1, buffer_.size(), file_) != buffer_.size()) failed_ = true;
    samples_ += samples.size();
}

bool WavWriter::close(std::string& error) {
    if (file_ == nullptr) return true;
    // A RIFF file holds at most 4 GiB; a longer run keeps its first 4 GiB declared.
    const std::uint64_t bytes = samples_ * 2;
    // Each sample is 2 bytes, capped so that 36 + dataBytes still fits the 32-bit RIFF size:
    // 0xFFFFFFFF - 36 = 4,294,967,259.
    const auto dataBytes =
        static_cast<std::uint32_t>(bytes > 0xFFFFFFFFull - 36 ? 0xFFFFFFFFull - 36 : bytes);
    std::uint8_t h[kHeaderBytes];
    header(h, sampleRate_, dataBytes);
    // If the seek fails the file is still closed below, and the failure is recorded.
    if (std::fseek(file_, 0, SEEK_SET) != 0 || std::fwrite(h, 1, sizeof h, file_) != sizeof h)
        failed_ = true;
    if (std::fclose(file_) != 0) failed_ = true;
    // Nulled so that the destructor does not close the file a second time.
    file_ = nullptr;
    if (failed_) {
        error = path_ + ": cannot write the sound";
        return false;
    }
    return true;
}

}  // namespace glorpak
