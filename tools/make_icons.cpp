// Draws the desktop icons from the game's own figure, so the icon in the
// menu is the invader the player meets, pixel for pixel, and cannot drift
// from it.
//
//     glorpak_make_icons OUTPUT_FOLDER APP_ID
//
// writes OUTPUT_FOLDER/NxN/apps/APP_ID.png for each size of the freedesktop
// hicolor theme we ship. The figure is the first frame of the 20-point
// invader in the 256-colour set, shown with the VGA's default palette. It is
// cut to the pixels it uses, enlarged by the largest whole number that fits
// (each screen pixel a square of N x N, never smoothed), and centred on a
// transparent square; the figure's colour 0 is transparent too.

#include <png.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include "host/common/palette.h"
#include "present/sprite_data.h"

namespace {

constexpr int kIconSizes[] = {16, 32, 48, 64, 128, 256};
constexpr int kVgaAdapter = 2;
constexpr glorpak::StoredImage kIconFigure = glorpak::StoredImage::Invader20A;

struct Box {
    int left, top, width, height;
};

// The smallest rectangle holding every lit pixel of the figure.
Box litBox(const glorpak::SpriteGrid& grid) {
    int left = grid.width, right = -1, top = grid.height, bottom = -1;
    for (int y = 0; y < grid.height; ++y) {
        for (int x = 0; x < grid.width; ++x) {
            if (grid.at(x, y) == 0) continue;
            left = std::min(left, x);
            right = std::max(right, x);
            top = std::min(top, y);
            bottom = std::max(bottom, y);
        }
    }
    if (right < 0) return {0, 0, 0, 0};
    return {left, top, right - left + 1, bottom - top + 1};
}

// Rows of RGBA, top row first.
std::vector<std::uint8_t> drawIcon(const glorpak::SpriteGrid& grid, const Box& box, int size) {
    const glorpak::Palette& palette = glorpak::defaultVgaPalette();
    const int scale = std::min(size / box.width, size / box.height);
    const int offsetX = (size - box.width * scale) / 2;
    const int offsetY = (size - box.height * scale) / 2;
    std::vector<std::uint8_t> rgba(static_cast<std::size_t>(size * size * 4), 0);
    for (int y = 0; y < box.height * scale; ++y) {
        for (int x = 0; x < box.width * scale; ++x) {
            const int colour = grid.at(box.left + x / scale, box.top + y / scale);
            if (colour == 0) continue;
            const glorpak::Rgb& rgb = palette[static_cast<std::size_t>(colour)];
            const auto at = static_cast<std::size_t>(((offsetY + y) * size + offsetX + x) * 4);
            rgba[at] = rgb.r;
            rgba[at + 1] = rgb.g;
            rgba[at + 2] = rgb.b;
            rgba[at + 3] = 255;
        }
    }
    return rgba;
}

bool writeRgbaPng(const std::filesystem::path& path, const std::vector<std::uint8_t>& rgba,
                  int size) {
    png_image png;
    std::memset(&png, 0, sizeof png);
    png.version = PNG_IMAGE_VERSION;
    png.width = static_cast<png_uint_32>(size);
    png.height = static_cast<png_uint_32>(size);
    png.format = PNG_FORMAT_RGBA;
    if (png_image_write_to_file(&png, path.c_str(), 0, rgba.data(), 0, nullptr) == 0) {
        std::fprintf(stderr, "glorpak_make_icons: %s: %s\n", path.c_str(), png.message);
        png_image_free(&png);
        return false;
    }
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: glorpak_make_icons OUTPUT_FOLDER APP_ID\n");
        return 2;
    }
    const std::filesystem::path folder = argv[1];
    const std::string appId = argv[2];

    const glorpak::SpriteGrid grid = glorpak::storedSprite(kIconFigure, kVgaAdapter);
    const Box box = litBox(grid);
    if (box.width == 0 || box.width > kIconSizes[0] || box.height > kIconSizes[0]) {
        std::fprintf(stderr,
                     "glorpak_make_icons: the figure is %dx%d, which does not fit a %dx%d icon\n",
                     box.width, box.height, kIconSizes[0], kIconSizes[0]);
        return 1;
    }
    for (const int size : kIconSizes) {
        const std::string sizeName = std::to_string(size) + "x" + std::to_string(size);
        const std::filesystem::path apps = folder / sizeName / "apps";
        std::error_code error;
        std::filesystem::create_directories(apps, error);
        if (error) {
            std::fprintf(stderr, "glorpak_make_icons: %s: %s\n", apps.c_str(),
                         error.message().c_str());
            return 1;
        }
        if (!writeRgbaPng(apps / (appId + ".png"), drawIcon(grid, box, size), size)) return 1;
    }
    return 0;
}
