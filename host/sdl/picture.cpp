#include "host/sdl/picture.h"

#include "host/sdl/local_palette.h"
#include "platform/font.h"

namespace glorpak {

namespace {

constexpr std::uint8_t kBlinkBit = 0x80;

}  // namespace

void Picture::resize(int width, int height) {
    width_ = width;
    height_ = height;
    pixels_.resize(static_cast<std::size_t>(width * height));
}

void Picture::render(const Display& display, bool blinkVisible) {
    if (display.mode() == VideoMode::TextMode) {
        renderText(display, blinkVisible);
    } else {
        renderGraphics(display);
    }
}

void Picture::renderGraphics(const Display& display) {
    resize(Display::kWidth, Display::kHeight);
    blinking_ = false;
    const std::array<std::uint32_t, 256> palette = graphicsPalette(display);
    const std::uint8_t* frame = display.frame();
    for (std::size_t i = 0; i < pixels_.size(); ++i) pixels_[i] = palette[frame[i]];
}

void Picture::renderText(const Display& display, bool blinkVisible) {
    resize(Display::kTextColumns * kTextCellWidth, Display::kTextRows * kTextCellHeight);
    blinking_ = false;
    const Display::TextPage& page = display.textPage(0);
    for (int row = 0; row < Display::kTextRows; ++row) {
        for (int column = 0; column < Display::kTextColumns; ++column) {
            const TextCell& cell = page[static_cast<std::size_t>(row * Display::kTextColumns + column)];
            const bool blinks = (cell.attribute & kBlinkBit) != 0;
            blinking_ = blinking_ || blinks;
            const std::uint32_t ink = standardColor(cell.attribute & 0x0F);
            const std::uint32_t paper = standardColor((cell.attribute >> 4) & 0x07);
            const bool inkShown = !blinks || blinkVisible;
            const font::Glyph8x16& glyph = font::glyphs8x16[cell.character];
            for (int y = 0; y < kTextCellHeight; ++y) {
                std::uint32_t* out =
                    &pixels_[static_cast<std::size_t>((row * kTextCellHeight + y) * width_ + column * kTextCellWidth)];
                const std::uint8_t bits = inkShown ? glyph[static_cast<std::size_t>(y)] : 0;
                for (int x = 0; x < kTextCellWidth; ++x) out[x] = ((bits >> (7 - x)) & 1) ? ink : paper;
            }
        }
    }
}

}  // namespace glorpak
