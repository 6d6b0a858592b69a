/*
 * Builds the 256-entry 0xRRGGBB table that maps the frame buffer's colour numbers to colours for
 * the display's current mode. standardColor looks up the fixed 16-colour table, graphicsPalette
 * picks entries by mode and palette state, and vgaDefault fills the 256-colour mode from fixed
 * level tables.
 */
#include "host/sdl/local_palette.h"

namespace glorpak {

namespace {

constexpr std::array<std::uint32_t, 16> kStandard = {
    0x000000, 0x0000AA, 0x00AA00, 0x00AAAA, 0xAA0000, 0xAA00AA, 0xAA5500, 0xAAAAAA,
    0x555555, 0x5555FF, 0x55FF55, 0x55FFFF, 0xFF5555, 0xFF55FF, 0xFFFF55, 0xFFFFFF,
};

std::uint32_t dacColor(int r, int g, int b) {
    // Widens a 6-bit level to 8 bits by repeating its top bits below it: 63 gives 252|3 = 255, and
    // 0 stays 0.
    auto widen = [](int v) { return static_cast<std::uint32_t>((v << 2) | (v >> 4)); };
    return (widen(r) << 16) | (widen(g) << 8) | widen(b);
}

std::array<std::uint32_t, 256> vgaDefault() {
    std::array<std::uint32_t, 256> p{};
    for (int i = 0; i < 16; ++i) p[static_cast<std::size_t>(i)] = kStandard[static_cast<std::size_t>(i)];
    constexpr int kGreys[16] = {0, 5, 8, 11, 14, 17, 20, 24, 28, 32, 36, 40, 45, 50, 56, 63};
    for (int i = 0; i < 16; ++i) p[static_cast<std::size_t>(16 + i)] = dacColor(kGreys[i], kGreys[i], kGreys[i]);
    constexpr int kLevels[9][5] = {{0, 16, 31, 47, 63},  {31, 39, 47, 55, 63}, {45, 49, 54, 58, 63},
                                   {0, 7, 14, 21, 28},   {14, 17, 21, 24, 28}, {20, 22, 24, 26, 28},
                                   {0, 4, 8, 12, 16},    {8, 10, 12, 14, 16},  {11, 12, 13, 15, 16}};
    // Nine level sets of 24 colours each fill indices 32 to 247, and each ring steps one channel
    // at a time between lo and hi. Entries 248 to 255 stay black from p{}.
    int index = 32;
    for (const auto& l : kLevels) {
        const int lo = l[0], hi = l[4];
        const int rings[24][3] = {
            {lo, lo, hi},   {l[1], lo, hi}, {l[2], lo, hi}, {l[3], lo, hi}, {hi, lo, hi},
            {hi, lo, l[3]}, {hi, lo, l[2]}, {hi, lo, l[1]}, {hi, lo, lo},   {hi, l[1], lo},
            {hi, l[2], lo}, {hi, l[3], lo}, {hi, hi, lo},   {l[3], hi, lo}, {l[2], hi, lo},
            {l[1], hi, lo}, {lo, hi, lo},   {lo, hi, l[1]}, {lo, hi, l[2]}, {lo, hi, l[3]},
            {lo, hi, hi},   {lo, l[3], hi}, {lo, l[2], hi}, {lo, l[1], hi}};
        for (const auto& c : rings) p[static_cast<std::size_t>(index++)] = dacColor(c[0], c[1], c[2]);
    }
    return p;
}

}  // namespace

std::uint32_t standardColor(int index) { return kStandard[static_cast<std::size_t>(index & 15)]; }

std::array<std::uint32_t, 256> graphicsPalette(const Display& display) {
    std::array<std::uint32_t, 256> p{};
    switch (display.mode()) {
        case VideoMode::Mode4: {
            // Bright is 8 from background 8 upward, so background 9 with palette set 1 gives
            // entries 11, 13 and 15. Only entries 0 to 3 are set in this mode.
            const int background = display.background() & 15;
            const int bright = background >= 8 ? 8 : 0;
            static constexpr int kSets[2][3] = {{2, 4, 6}, {3, 5, 7}};
            p[0] = standardColor(background);
            for (int i = 0; i < 3; ++i) {
                p[static_cast<std::size_t>(i + 1)] = standardColor(kSets[display.paletteSet() & 1][i] + bright);
            }
            break;
        }
        case VideoMode::Mode16:
            for (int i = 0; i < 16; ++i) p[static_cast<std::size_t>(i)] = standardColor(i);
            p[0] = standardColor(display.zeroColor());
            break;
        case VideoMode::Mode256: p = vgaDefault(); break;
        // Text mode leaves every entry at 0.
        case VideoMode::TextMode: break;
    }
    return p;
}

}  // namespace glorpak
