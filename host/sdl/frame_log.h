#pragma once
#include <cstdint>
#include <cstdio>
#include <string>

namespace glorpak {

// GLORPAK_FRAME_LOG=FILE (set in the environment by bench/run, taken into
// RunOptions::frameLogPath as the program starts): one line per
// host frame, so that the window can be measured from outside without
// slowing it down:
//
//   WALL_NS VIRTUAL_NS PRESENTED AUDIO_MS UNDERRUNS
//
// WALL_NS is the monotonic clock (CLOCK_MONOTONIC, as Python's
// time.monotonic_ns) when the frame's picture was shown; VIRTUAL_NS the PC's
// clock since the run began; PRESENTED 1 when the frame presented a picture;
// AUDIO_MS the sound queued ahead of the picture once the frame's samples were
// queued (-1 without an audio device); UNDERRUNS the frames so far that found
// the sound about to run dry.
class FrameLog {
  public:
    FrameLog() = default;
    ~FrameLog();
    FrameLog(const FrameLog&) = delete;
    FrameLog& operator=(const FrameLog&) = delete;

    bool open(const std::string& path, std::string& error);
    bool enabled() const { return file_ != nullptr; }
    void frame(std::int64_t wallNs, std::int64_t virtualNs, bool presented, double audioMs,
               std::uint64_t underruns);

  private:
    std::FILE* file_ = nullptr;
};

}  // namespace glorpak
