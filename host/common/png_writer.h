#pragma once
#include <string>

#include "host/common/screen_image.h"

namespace glorpak {

// Writes an 8-bit RGB PNG; false with a message when the file cannot be written.
bool writePng(const std::string& path, const RgbImage& image, std::string& error);

}  // namespace glorpak
