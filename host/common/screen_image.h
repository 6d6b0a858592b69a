#pragma once
#include <cstdint>
#include <vector>

#include "host/common/palette.h"

namespace glorpak {

class Display;

// A picture in 8-bit red, green, blue, rows top first.
struct RgbImage {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> pixels;  // width * height * 3
    Rgb at(int x, int y) const {
        const std::size_t i = (static_cast<std::size_t>(y) * static_cast<std::size_t>(width) +
                               static_cast<std::size_t>(x)) *
                              3;
        return Rgb{pixels[i], pixels[i + 1], pixels[i + 2]};
    }
};

// The size of the picture a viewer sees: 320x200 in the graphics modes, the
// text screen as 640x400 (80x25 cells of the 8x16 font).
int screenWidth(const Display& display);
int screenHeight(const Display& display);

// A text screen's attribute bit that makes its character blink.
constexpr std::uint8_t kBlinkBit = 0x80;

// Whether the text screen shows a blinking character (the graphics modes have
// none): a viewer then has to redraw it as the blink turns, even when the PC
// changes nothing.
bool anyBlinking(const Display& display);

// The picture as a viewer sees it. Blinking characters of the text screen show
// only when `blinkOn`; the text cursor is not shown (the game never uses it).
RgbImage renderScreen(const Display& display, bool blinkOn = true);

// The same picture as 0xAARRGGBB words (alpha 0xFF), for window textures.
// `out` is resized to screenWidth * screenHeight.
void renderScreenArgb(const Display& display, bool blinkOn, std::vector<std::uint32_t>& out);

}  // namespace glorpak
