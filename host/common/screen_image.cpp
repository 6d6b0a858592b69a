/*
 * Turns the display's current picture into pixel buffers for the hosts: rows of 24-bit RGB for
 * images, or 32-bit ARGB words. Both renderers share drawScreen, which maps a graphics frame
 * through its palette or draws each text cell from the 8x16 font. screenWidth and screenHeight
 * give the buffer sizes each mode needs. The caller passes in the blink phase, and anyBlinking
 * tells it whether any cell of page 0 has the blink bit for that phase to change.
 */
#include "host/common/screen_image.h"

#include <algorithm>

#include "platform/display.h"
#include "platform/font.h"

namespace glorpak {

namespace {

// Text mode draws each cell as one 8x16 glyph, so its picture is kTextColumns*8 by kTextRows*16
// pixels.
constexpr int kCellWidth = 8;
constexpr int kCellHeight = 16;

// Calls put(x, y, rgb) for every pixel of the picture, rows top first.
template <typename Put>
void drawScreen(const Display& display, bool blinkOn, Put put) {
    if (display.mode() != VideoMode::TextMode) {
        const Palette palette = graphicsPalette(display);
        const std::uint8_t* frame = display.frame();
        for (int y = 0; y < Display::kHeight; ++y) {
            for (int x = 0; x < Display::kWidth; ++x)
                put(x, y, palette[frame[y * Display::kWidth + x]]);
        }
        return;
    }
    const auto& colors = standardColors();
    // Text rows and columns count from 1, so the pixel origin of a cell subtracts one from each.
    for (int row = 1; row <= Display::kTextRows; ++row) {
        for (int column = 1; column <= Display::kTextColumns; ++column) {
            const TextCell& cell = display.textCell(row, column);
            // Ink takes the attribute's low four bits, any of 16 colors; paper takes only bits 4
            // to 6, one of the first eight.
            const Rgb ink = colors[cell.attribute & 0x0F];
            const Rgb paper = colors[(cell.attribute >> 4) & 0x07];
            // A blinking cell in its off phase shows only its paper.
            const bool hidden = (cell.attribute & kBlinkBit) != 0 && !blinkOn;
            const font::Glyph8x16& glyph = font::kGlyphs8x16[cell.character];
            const int left = (column - 1) * kCellWidth;
            const int top = (row - 1) * kCellHeight;
            for (int gy = 0; gy < kCellHeight; ++gy) {
                const std::uint8_t bits = hidden ? 0 : glyph[static_cast<std::size_t>(gy)];
                for (int gx = 0; gx < kCellWidth; ++gx) {
                    // A glyph row's high bit is its leftmost pixel, so a row of 0x80 lights only
                    // the first column.
                    put(left + gx, top + gy, (bits >> (7 - gx)) & 1 ? ink : paper);
                }
            }
        }
    }
}

}  // namespace

int screenWidth(const Display& display) {
    return display.mode() == VideoMode::TextMode ? Display::kTextColumns * kCellWidth
                                                 : Display::kWidth;
}

int screenHeight(const Display& display) {
    return display.mode() == VideoMode::TextMode ? Display::kTextRows * kCellHeight
                                                 : Display::kHeight;
}

bool anyBlinking(const Display& display) {
    if (display.mode() != VideoMode::TextMode) return false;
    const Display::TextPage& page = display.textPage(0);
    return std::any_of(page.begin(), page.end(),
                       [](const TextCell& cell) { return (cell.attribute & kBlinkBit) != 0; });
}

RgbImage renderScreen(const Display& display, bool blinkOn) {
    RgbImage image;
    image.width = screenWidth(display);
    image.height = screenHeight(display);
    // Three bytes per pixel, in red, green and blue order, rows top first.
    image.pixels.resize(static_cast<std::size_t>(image.width * image.height * 3));
    std::uint8_t* out = image.pixels.data();
    const int width = image.width;
    drawScreen(display, blinkOn, [out, width](int x, int y, Rgb c) {
        std::uint8_t* p = out + (static_cast<std::size_t>(y) * static_cast<std::size_t>(width) +
                                 static_cast<std::size_t>(x)) *
                                    3;
        p[0] = c.r;
        p[1] = c.g;
        p[2] = c.b;
    });
    return image;
}

void renderScreenArgb(const Display& display, bool blinkOn, std::vector<std::uint32_t>& out) {
    const int width = screenWidth(display);
    // Sized from the current mode, so a mode change between calls resizes the buffer.
    out.resize(static_cast<std::size_t>(width * screenHeight(display)));
    std::uint32_t* p = out.data();
    drawScreen(display, blinkOn, [p, width](int x, int y, Rgb c) {
        p[static_cast<std::size_t>(y) * static_cast<std::size_t>(width) +
          static_cast<std::size_t>(x)] =
            0xFF000000u | (std::uint32_t{c.r} << 16) | (std::uint32_t{c.g} << 8) | c.b;
    });
}

}  // namespace glorpak
