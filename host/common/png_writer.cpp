#include "host/common/png_writer.h"

#include <png.h>

#include <cstring>

#include "host/common/files.h"

namespace glorpak {

bool writePng(const std::string& path, const RgbImage& image, std::string& error) {
    if (!makeParentFolder(path, error)) return false;
    png_image png;
    std::memset(&png, 0, sizeof png);
    png.version = PNG_IMAGE_VERSION;
    png.width = static_cast<png_uint_32>(image.width);
    png.height = static_cast<png_uint_32>(image.height);
    png.format = PNG_FORMAT_RGB;
    if (png_image_write_to_file(&png, path.c_str(), 0, image.pixels.data(), 0, nullptr) == 0) {
        error = path + ": cannot write the PNG: " + png.message;
        png_image_free(&png);
        return false;
    }
    return true;
}

}  // namespace glorpak
