#pragma once
#include <cstdint>
#include <vector>

#include "host/sdl/viewport.h"
#include "platform/display.h"

namespace glorpak {

// The display as a person sees it, as 0xAARRGGBB pixels: the graphics modes at
// 320x200 through the colours of their palette state, the text screen at
// 640x400 in the 8x16 font.
class Picture {
  public:
    // Draws the display's current picture. `blinkVisible` is the phase of the
    // text screen's blinking: when false, blinking characters show as their
    // paper only. Returns whether any pixel differs from the last picture
    // (a figure erased and drawn again at the same place changes nothing).
    bool render(const Display& display, bool blinkVisible);
    // Where the last render changed the picture: bands of rows, each with the
    // columns that changed in it; the whole picture when its size changed.
    const std::vector<Area>& changes() const { return changes_; }

    int width() const { return width_; }
    int height() const { return height_; }
    const std::uint32_t* pixels() const { return pixels_.data(); }
    std::uint32_t at(int x, int y) const {
        return pixels_[static_cast<std::size_t>(y * width_ + x)];
    }
    // Whether the last picture had blinking text, so that its phase matters.
    bool hasBlinkingText() const { return blinking_; }
    bool blinkVisible() const { return blinkVisible_; }

  private:
    int width_ = 0;
    int height_ = 0;
    bool blinking_ = false;
    bool blinkVisible_ = true;
    std::vector<std::uint32_t> pixels_;
    std::vector<std::uint32_t> previous_;
    std::vector<Area> changes_;
};

}  // namespace glorpak
