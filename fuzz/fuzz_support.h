#pragma once
// Small helpers shared by the fuzz targets.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace glorpak::fuzzing {

// Stops the fuzzer with a message: libFuzzer keeps the input as a crash.
[[noreturn]] inline void broken(const std::string& what) {
    // Straight to the descriptor: stderr may be quieted (QuietStderr).
    dprintf(2, "fuzz check failed: %s\n", what.c_str());
    std::abort();
}

inline void require(bool holds, const std::string& what) {
    if (!holds) broken(what);
}

// The game's one-line notices (a store it cannot use, say) would flood the
// fuzzer's output at thousands of runs a second; they go nowhere while this
// lives. Sanitizer reports write to the descriptor, not through stderr, and
// still come out.
class QuietStderr {
  public:
    QuietStderr() : saved_(stderr) {
        static std::FILE* nowhere = std::fopen("/dev/null", "w");
        if (nowhere != nullptr) stderr = nowhere;
    }
    ~QuietStderr() { stderr = saved_; }
    QuietStderr(const QuietStderr&) = delete;
    QuietStderr& operator=(const QuietStderr&) = delete;

  private:
    std::FILE* saved_;
};

// Reads fuzzer bytes front to back, so that seeds can be written by hand
// (fuzz/seeds.py); past the end every byte reads as 0.
class ByteReader {
  public:
    ByteReader(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}
    bool empty() const { return at_ >= size_; }
    std::uint8_t byte() { return at_ < size_ ? data_[at_++] : 0; }
    // A value in low..high from one byte.
    int range(int low, int high) { return low + byte() % (high - low + 1); }
    int signedByte() { return static_cast<std::int8_t>(byte()); }

  private:
    const std::uint8_t* data_;
    std::size_t size_;
    std::size_t at_ = 0;
};

}  // namespace glorpak::fuzzing
