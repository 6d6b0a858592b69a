#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "host/common/screen_image.h"

namespace glorpak {

// An 8-bit RGB PNG of the picture, compressed by our own small deflate (fixed
// Huffman codes), so that every host writes the same bytes for the same
// picture, with or without a PNG library.
std::vector<std::uint8_t> encodePng(const RgbImage& image);

// Writes an 8-bit RGB PNG; false with a message when the file cannot be written.
bool writePng(const std::string& path, const RgbImage& image, std::string& error);

}  // namespace glorpak
