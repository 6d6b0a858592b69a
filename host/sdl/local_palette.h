#pragma once
// Stand-in for the shared palette code until it lands in host/common.
#include <array>
#include <cstdint>

#include "platform/display.h"

namespace glorpak {

// 0xRRGGBB of the 16 standard colours of the text screen and the EGA.
std::uint32_t standardColor(int index);
// What each colour number of the frame buffer shows in the display's current
// graphics mode and palette state, as 0xRRGGBB.
std::array<std::uint32_t, 256> graphicsPalette(const Display& display);

}  // namespace glorpak
