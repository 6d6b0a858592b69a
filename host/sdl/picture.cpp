#include "host/sdl/picture.h"

#include <algorithm>

#include "host/common/screen_image.h"

namespace glorpak {

namespace {

constexpr std::uint8_t kBlinkBit = 0x80;

bool anyBlinking(const Display& display) {
    if (display.mode() != VideoMode::TextMode) return false;
    const Display::TextPage& page = display.textPage(0);
    return std::any_of(page.begin(), page.end(),
                       [](const TextCell& cell) { return (cell.attribute & kBlinkBit) != 0; });
}

}  // namespace

bool Picture::render(const Display& display, bool blinkVisible) {
    pixels_.swap(previous_);
    renderScreenArgb(display, blinkVisible, pixels_);
    width_ = screenWidth(display);
    height_ = screenHeight(display);
    blinking_ = anyBlinking(display);
    blinkVisible_ = blinkVisible;
    return pixels_ != previous_;
}

}  // namespace glorpak
