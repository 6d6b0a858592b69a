#pragma once
// Stand-in for the shared PNG writer until it lands in host/common.
#include <cstdint>
#include <string>

namespace glorpak {

// Writes 0xRRGGBB pixels, rows top first, as an 8-bit RGB PNG file.
bool writeRgbPng(const std::string& path, const std::uint32_t* pixels, int width, int height,
                 std::string& error);

}  // namespace glorpak
