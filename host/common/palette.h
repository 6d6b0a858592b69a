#pragma once
#include <array>
#include <cstdint>

namespace glorpak {

class Display;

struct Rgb {
    std::uint8_t r = 0, g = 0, b = 0;
    bool operator==(const Rgb&) const = default;
};

using Palette = std::array<Rgb, 256>;

// The 16 standard colours of the PC (text screen and the 16-colour mode):
// 0 black, 1 blue, 2 green, 3 cyan, 4 red, 5 magenta, 6 brown, 7 light grey,
// 8 dark grey, 9 light blue, 10 light green, 11 light cyan, 12 light red,
// 13 light magenta, 14 yellow, 15 white.
const std::array<Rgb, 16>& standardColors();

// The 4-colour mode: colour 0 shows the background colour (0-15); colours 1-3
// come from palette set 0 (green, red, brown) or 1 (cyan, magenta, white), in
// their bright forms when the background is 8 to 15.
Rgb fourColorRgb(int color, int background, int paletteSet);

// The default palette of the 256-colour mode: 0-15 the standard colours, 16-31
// a grey ramp, 32-247 nine rings of 24 hues (three intensities by three
// saturations), 248-255 black.
const Palette& defaultVgaPalette();

// What each colour number of a graphics mode shows in the display's present
// state (background, palette set, colour shown for 0). The text screen has no
// colour numbers: its cells use standardColors().
Palette graphicsPalette(const Display& display);

}  // namespace glorpak
