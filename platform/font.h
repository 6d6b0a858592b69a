#pragma once
#include <array>
#include <cstdint>
namespace glorpak::font {
// One byte per glyph row, top row first; bit 7 is the leftmost pixel.
using Glyph8x8 = std::array<std::uint8_t, 8>;
using Glyph8x16 = std::array<std::uint8_t, 16>;
extern const std::array<Glyph8x8, 256> kGlyphs8x8;  // graphics-mode text
extern const std::array<Glyph8x16, 256>
    kGlyphs8x16;  // the 80x25 text screen as shown by the window host
inline bool glyphPixel(const Glyph8x8& g, int x, int y) {
    return (g[static_cast<std::size_t>(y)] >> (7 - x)) & 1;
}
}  // namespace glorpak::font
