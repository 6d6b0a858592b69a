#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "host/sdl/viewport.h"

namespace glorpak {

// What the window itself shows over the game's picture: "PAUSED" while the
// game is paused, and the volume for a moment after it changed. It is drawn
// into the window's copy of the picture only, never into the PC's frame
// buffer, so screenshots (F12) and recordings never contain it.
class Overlay {
  public:
    static constexpr std::uint64_t kVolumeShownMs = 1500;

    void setPaused(bool paused);
    void showVolume(int percent, std::uint64_t nowMs);

    // Whether anything is to be drawn at `nowMs`.
    bool visible(std::uint64_t nowMs) const;
    // Counts every change of what is to be drawn, but for the volume's box
    // going by itself (see hidesAtMs).
    std::uint64_t version() const { return version_; }
    // When the volume's box goes by itself; 0 when none is shown.
    std::uint64_t hidesAtMs() const { return volumeUntilMs_; }

    // Draws over `pixels` (0xAARRGGBB rows of `size`): the boxes are sized
    // for 320x200 and drawn twice as large on the 640x400 text screen, so
    // they look the same on both.
    void draw(std::vector<std::uint32_t>& pixels, Size size, std::uint64_t nowMs) const;

  private:
    bool paused_ = false;
    int volume_ = 0;
    std::uint64_t volumeUntilMs_ = 0;
    std::uint64_t version_ = 0;
};

// The lines of the volume's box: "Volume", a bar of ten cells and the number.
std::string volumeLine(int percent);

}  // namespace glorpak
