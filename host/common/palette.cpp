#include "host/common/palette.h"

#include "platform/display.h"

namespace glorpak {

namespace {

// The DAC of the 256-colour mode has 6 bits per component: 0..63 spread
// evenly over 0..255, rounded.
std::uint8_t from6Bits(int v) {
    return static_cast<std::uint8_t>((v * 255 + 31) / 63);
}

Rgb rgb6(int r, int g, int b) {
    return Rgb{from6Bits(r), from6Bits(g), from6Bits(b)};
}

Palette buildVgaPalette() {
    Palette p{};
    for (int i = 0; i < 16; ++i)
        p[static_cast<std::size_t>(i)] = standardColors()[static_cast<std::size_t>(i)];

    constexpr std::array<int, 16> kGreys = {0,  5,  8,  11, 14, 17, 20, 24,
                                            28, 32, 36, 40, 45, 50, 56, 63};
    for (int i = 0; i < 16; ++i) {
        const int v = kGreys[static_cast<std::size_t>(i)];
        p[static_cast<std::size_t>(16 + i)] = rgb6(v, v, v);
    }

    // Each ring walks the hue circle blue, magenta, red, yellow, green, cyan in
    // 24 steps between a low and a high level; these are its five levels.
    constexpr std::array<std::array<int, 5>, 9> kRingLevels = {{
        {0, 16, 31, 47, 63},
        {31, 39, 47, 55, 63},
        {45, 49, 54, 58, 63},  // high intensity
        {0, 7, 14, 21, 28},
        {14, 17, 21, 24, 28},
        {20, 22, 24, 26, 28},  // medium
        {0, 4, 8, 12, 16},
        {8, 10, 12, 14, 16},
        {11, 12, 13, 15, 16},  // low
    }};
    int index = 32;
    for (const auto& l : kRingLevels) {
        const int lo = l[0], hi = l[4];
        for (int step = 0; step < 24; ++step) {
            const int k = step % 4;
            const int up = l[static_cast<std::size_t>(k)];
            const int down = l[static_cast<std::size_t>(4 - k)];
            Rgb c;
            switch (step / 4) {
                case 0:
                    c = rgb6(up, lo, hi);
                    break;  // blue to magenta
                case 1:
                    c = rgb6(hi, lo, down);
                    break;  // magenta to red
                case 2:
                    c = rgb6(hi, up, lo);
                    break;  // red to yellow
                case 3:
                    c = rgb6(down, hi, lo);
                    break;  // yellow to green
                case 4:
                    c = rgb6(lo, hi, up);
                    break;  // green to cyan
                default:
                    c = rgb6(lo, down, hi);
                    break;  // cyan to blue
            }
            p[static_cast<std::size_t>(index++)] = c;
        }
    }
    // 248-255 stay black.
    return p;
}

}  // namespace

const std::array<Rgb, 16>& standardColors() {
    static const std::array<Rgb, 16> colors = {{
        {0x00, 0x00, 0x00},
        {0x00, 0x00, 0xAA},
        {0x00, 0xAA, 0x00},
        {0x00, 0xAA, 0xAA},
        {0xAA, 0x00, 0x00},
        {0xAA, 0x00, 0xAA},
        {0xAA, 0x55, 0x00},
        {0xAA, 0xAA, 0xAA},
        {0x55, 0x55, 0x55},
        {0x55, 0x55, 0xFF},
        {0x55, 0xFF, 0x55},
        {0x55, 0xFF, 0xFF},
        {0xFF, 0x55, 0x55},
        {0xFF, 0x55, 0xFF},
        {0xFF, 0xFF, 0x55},
        {0xFF, 0xFF, 0xFF},
    }};
    return colors;
}

Rgb fourColorRgb(int color, int background, int paletteSet) {
    const auto& s = standardColors();
    if (color == 0) return s[static_cast<std::size_t>(background & 15)];
    const bool bright = background >= 8;
    // Set 0: green, red, brown (bright: light green, light red, yellow);
    // set 1: cyan, magenta, white (bright: light cyan, light magenta, white).
    constexpr int kSet0[2][3] = {{2, 4, 6}, {10, 12, 14}};
    constexpr int kSet1[2][3] = {{3, 5, 15}, {11, 13, 15}};
    const int index = (color & 3) - 1;
    const int standard = paletteSet == 1 ? kSet1[bright][index] : kSet0[bright][index];
    return s[static_cast<std::size_t>(standard)];
}

const Palette& defaultVgaPalette() {
    static const Palette palette = buildVgaPalette();
    return palette;
}

Palette graphicsPalette(const Display& display) {
    Palette p{};
    switch (display.mode()) {
        case VideoMode::Mode4:
            for (int c = 0; c < 4; ++c) {
                p[static_cast<std::size_t>(c)] =
                    fourColorRgb(c, display.background(), display.paletteSet());
            }
            break;
        case VideoMode::Mode16:
        case VideoMode::TextMode:
            for (int c = 0; c < 16; ++c)
                p[static_cast<std::size_t>(c)] = standardColors()[static_cast<std::size_t>(c)];
            if (display.mode() == VideoMode::Mode16)
                p[0] = standardColors()[static_cast<std::size_t>(display.zeroColor() & 15)];
            break;
        case VideoMode::Mode256:
            p = defaultVgaPalette();
            break;
    }
    return p;
}

}  // namespace glorpak
