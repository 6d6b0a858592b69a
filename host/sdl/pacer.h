#pragma once
#include <cstdint>

namespace glorpak {

// Keeps the virtual clock in step with the wall clock. The game computes a
// frame's worth of virtual time in a moment; the window then sleeps until the
// wall clock has caught up, so the game runs at its own pace with the CPU idle
// most of the time.
class Pacer {
  public:
    // Further behind than this (a debugger pause, a suspended laptop), the
    // game does not race to catch up: the two clocks are tied anew.
    static constexpr std::int64_t kResyncNs = 250'000'000;

    // How long to sleep now, given the wall and virtual clocks at this frame.
    std::int64_t sleepNs(std::int64_t wallNs, std::int64_t virtualNs);
    // The clocks are tied anew at the next frame (after a pause, where the
    // wall clock ran on and the virtual one stood still).
    void restart() { anchored_ = false; }
    std::uint64_t resyncs() const { return resyncs_; }

  private:
    bool anchored_ = false;
    std::int64_t wallAnchor_ = 0;
    std::int64_t virtualAnchor_ = 0;
    std::uint64_t resyncs_ = 0;
};

}  // namespace glorpak
