// The PNG writer of our own, read back by libpng (and through it zlib), which
// checks every CRC, the Adler-32 and the deflate stream.
#include "host/common/png_writer.h"

#include <gtest/gtest.h>
#include <png.h>

#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "host/common/screen_image.h"

namespace glorpak {
namespace {

// The picture libpng reads from the bytes, or an empty one with a failure.
RgbImage decode(const std::vector<std::uint8_t>& bytes) {
    png_image png;
    std::memset(&png, 0, sizeof png);
    png.version = PNG_IMAGE_VERSION;
    RgbImage image;
    if (png_image_begin_read_from_memory(&png, bytes.data(), bytes.size()) == 0) {
        ADD_FAILURE() << png.message;
        return image;
    }
    png.format = PNG_FORMAT_RGB;
    image.width = static_cast<int>(png.width);
    image.height = static_cast<int>(png.height);
    image.pixels.resize(PNG_IMAGE_SIZE(png));
    if (png_image_finish_read(&png, nullptr, image.pixels.data(), 0, nullptr) == 0) {
        ADD_FAILURE() << png.message;
    }
    return image;
}

RgbImage blank(int width, int height) {
    RgbImage image;
    image.width = width;
    image.height = height;
    image.pixels.assign(static_cast<std::size_t>(width * height * 3), 0);
    return image;
}

// Pictures that exercise the encoder: literals of every byte value, runs
// longer than the longest match, repeats from far back in the window and from
// beyond it, and noise with no repeats at all.
std::vector<std::pair<std::string, RgbImage>> pictures() {
    std::vector<std::pair<std::string, RgbImage>> all;
    all.emplace_back("one black pixel", blank(1, 1));

    RgbImage ramp = blank(256, 3);
    for (std::size_t i = 0; i < ramp.pixels.size(); ++i)
        ramp.pixels[i] = static_cast<std::uint8_t>(i * 7);
    all.emplace_back("every byte value", ramp);

    RgbImage stripes = blank(640, 400);
    for (int y = 0; y < 400; ++y) {
        for (int x = 0; x < 640; ++x) {
            const std::size_t p = static_cast<std::size_t>((y * 640 + x) * 3);
            stripes.pixels[p] = static_cast<std::uint8_t>((x / 8 + y / 16) % 2 == 0 ? 0xAA : 0x55);
            stripes.pixels[p + 1] = static_cast<std::uint8_t>(y % 17 == 0 ? 0xFF : 0);
            stripes.pixels[p + 2] = static_cast<std::uint8_t>(x == y ? 0x12 : 0);
        }
    }
    all.emplace_back("640x400 cells, rows repeated farther back than the window", stripes);

    RgbImage noise = blank(97, 61);
    std::mt19937 random(12345);
    for (auto& byte : noise.pixels) byte = static_cast<std::uint8_t>(random());
    all.emplace_back("noise", noise);

    RgbImage white = blank(320, 200);
    std::fill(white.pixels.begin(), white.pixels.end(), 0xFF);
    all.emplace_back("one colour", white);
    return all;
}

TEST(PngWriter, LibpngReadsBackTheSamePixels) {
    for (const auto& [name, image] : pictures()) {
        const RgbImage back = decode(encodePng(image));
        EXPECT_EQ(back.width, image.width) << name;
        EXPECT_EQ(back.height, image.height) << name;
        EXPECT_TRUE(back.pixels == image.pixels) << name;
    }
}

TEST(PngWriter, AGamePictureIsCompressed) {
    // The game's pictures are mostly one colour: far smaller than the 192,000
    // bytes of its pixels, as a PNG ought to be.
    RgbImage field = blank(320, 200);
    for (int y = 40; y < 120; y += 16) {
        for (int x = 40; x < 280; x += 20) {
            for (int dy = 0; dy < 8; ++dy) {
                for (int dx = 0; dx < 12; ++dx) {
                    const std::size_t p = static_cast<std::size_t>(((y + dy) * 320 + x + dx) * 3);
                    field.pixels[p + 1] = 0xFF;
                }
            }
        }
    }
    const std::vector<std::uint8_t> bytes = encodePng(field);
    EXPECT_LT(bytes.size(), 8000u);
    EXPECT_TRUE(decode(bytes).pixels == field.pixels);
}

TEST(PngWriter, TheSamePictureGivesTheSameBytes) {
    const RgbImage image = pictures()[2].second;
    EXPECT_EQ(encodePng(image), encodePng(image));
    const std::vector<std::uint8_t> bytes = encodePng(image);
    const std::uint8_t signature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    ASSERT_GE(bytes.size(), 8u);
    EXPECT_EQ(std::memcmp(bytes.data(), signature, 8), 0);
}

}  // namespace
}  // namespace glorpak
