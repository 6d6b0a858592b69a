/*
 * Checks the colour tables and the screenshot path. standardColors, fourColorRgb and
 * defaultVgaPalette are compared with fixed RGB values. The ScreenshotPng fixture then draws on a
 * Display, passes renderScreen's image to writePng, and reads the file back through libpng, so
 * each test checks pixels as they land in the file.
 */
#include <gtest/gtest.h>
#include <png.h>

#include <cmath>
#include <cstring>
#include <string>

#include "host/common/palette.h"
#include "host/common/png_writer.h"
#include "host/common/screen_image.h"
#include "support/rig.h"
#include "test_files.h"

namespace glorpak {
namespace {

// Splits 0xRRGGBB into three bytes, each cast keeping the low eight bits: 0xAA5500 gives {0xAA,
// 0x55, 0x00}.
Rgb hex(std::uint32_t v) {
    return Rgb{static_cast<std::uint8_t>(v >> 16), static_cast<std::uint8_t>(v >> 8),
               static_cast<std::uint8_t>(v)};
}

TEST(Palette, TheSixteenStandardColours) {
    const auto& c = standardColors();
    const std::uint32_t expected[16] = {0x000000, 0x0000AA, 0x00AA00, 0x00AAAA, 0xAA0000, 0xAA00AA,
                                        0xAA5500, 0xAAAAAA, 0x555555, 0x5555FF, 0x55FF55, 0x55FFFF,
                                        0xFF5555, 0xFF55FF, 0xFFFF55, 0xFFFFFF};
    for (int i = 0; i < 16; ++i) EXPECT_EQ(c[static_cast<std::size_t>(i)], hex(expected[i])) << i;
}

// In fourColorRgb(index, background, set), index 0 is the background's standard colour and indexes
// 1 to 3 come from the chosen set. Those three switch to their bright forms when the background is
// 8 or more, as the 14 and 8 rows show, while background 7 keeps set 0 dim.
TEST(Palette, FourColourSetsAndTheirBrightForms) {
    struct Case {
        int background, set;
        std::uint32_t c0, c1, c2, c3;
    };
    const Case cases[] = {
        {0, 0, 0x000000, 0x00AA00, 0xAA0000, 0xAA5500},   // green, red, brown
        {14, 0, 0xFFFF55, 0x55FF55, 0xFF5555, 0xFFFF55},  // light green, light red, yellow
        {1, 1, 0x0000AA, 0x00AAAA, 0xAA00AA, 0xFFFFFF},   // cyan, magenta, white
        {8, 1, 0x555555, 0x55FFFF, 0xFF55FF, 0xFFFFFF},   // light cyan, light magenta, white
        {7, 0, 0xAAAAAA, 0x00AA00, 0xAA0000, 0xAA5500},   // backgrounds below 8 stay dim
    };
    for (const Case& c : cases) {
        EXPECT_EQ(fourColorRgb(0, c.background, c.set), hex(c.c0)) << c.background;
        EXPECT_EQ(fourColorRgb(1, c.background, c.set), hex(c.c1)) << c.background;
        EXPECT_EQ(fourColorRgb(2, c.background, c.set), hex(c.c2)) << c.background;
        EXPECT_EQ(fourColorRgb(3, c.background, c.set), hex(c.c3)) << c.background;
    }
}

TEST(Palette, WellKnownEntriesOfTheDefault256ColourPalette) {
    const Palette& p = defaultVgaPalette();
    // The DAC levels (0..63) of the standard table, shown as 0..255 rounded.
    struct Entry {
        int index, r, g, b;
    };
    const Entry entries[] = {
        {0, 0, 0, 0},      {4, 42, 0, 0},     {6, 42, 21, 0},   {14, 63, 63, 21}, {16, 0, 0, 0},
        {24, 28, 28, 28},  {31, 63, 63, 63},  {32, 0, 0, 63},   {33, 16, 0, 63},  {35, 47, 0, 63},
        {36, 63, 0, 63},   {40, 63, 0, 0},    {44, 63, 63, 0},  {47, 16, 63, 0},  {48, 0, 63, 0},
        {52, 0, 63, 63},   {55, 0, 16, 63},   {56, 31, 31, 63}, {80, 45, 45, 63}, {104, 0, 0, 28},
        {128, 14, 14, 28}, {152, 20, 20, 28}, {176, 0, 0, 16},  {200, 8, 8, 16},  {224, 11, 11, 16},
        {247, 11, 12, 16}, {248, 0, 0, 0},    {255, 0, 0, 0},
    };
    // Scales a 0..63 level to 0..255 and rounds: 42 gives 170 (0xAA), 21 gives 85 (0x55), and 16
    // gives 64.76, rounded to 65 (0x41).
    auto level = [](int v) { return static_cast<std::uint8_t>(std::lround(v * 255.0 / 63.0)); };
    for (const Entry& e : entries) {
        EXPECT_EQ(p[static_cast<std::size_t>(e.index)], (Rgb{level(e.r), level(e.g), level(e.b)}))
            << e.index;
    }
    // The unambiguous ones in 8 bits.
    EXPECT_EQ(p[40], hex(0xFF0000));
    EXPECT_EQ(p[44], hex(0xFFFF00));
    EXPECT_EQ(p[52], hex(0x00FFFF));
    EXPECT_EQ(p[15], hex(0xFFFFFF));
    EXPECT_EQ(p[1], hex(0x0000AA));
}

// Uses libpng's simplified API. The struct must start zeroed with its version set. The format is
// set to RGB before the finish call so any stored format is converted to three bytes per pixel,
// and PNG_IMAGE_SIZE comes after that because it depends on the format. A stride of 0 means rows
// are packed without padding.
RgbImage readPng(const std::string& path) {
    png_image png;
    std::memset(&png, 0, sizeof png);
    png.version = PNG_IMAGE_VERSION;
    RgbImage image;
    if (png_image_begin_read_from_file(&png, path.c_str()) == 0) {
        ADD_FAILURE() << png.message;
        // When the file cannot be opened, the image is returned empty, with width and height 0.
        return image;
    }
    png.format = PNG_FORMAT_RGB;
    image.width = static_cast<int>(png.width);
    image.height = static_cast<int>(png.height);
    image.pixels.resize(PNG_IMAGE_SIZE(png));
    if (png_image_finish_read(&png, nullptr, image.pixels.data(), 0, nullptr) == 0)
        ADD_FAILURE() << png.message;
    return image;
}

class ScreenshotPng : public ::testing::Test {
  protected:
    // Every shot writes to the same path, so a later shot replaces the earlier file before it is
    // read.
    RgbImage shoot(const Display& display, bool blinkOn = true) {
        std::string error;
        const std::string path = folder_.file("shots/a.png");  // the folder is made as needed
        EXPECT_TRUE(writePng(path, renderScreen(display, blinkOn), error)) << error;
        return readPng(path);
    }
    testing::ScratchFolder folder_;
};

TEST_F(ScreenshotPng, SixteenColourModeShowsTheColourChosenForZero) {
    testing::Rig rig(1, "m");
    Display& d = rig.pc.display;
    d.plot(10, 20, 14);
    d.plot(319, 199, 1);
    // In this mode colour 0 shows the colour given here as 4, so the unplotted corner reads back
    // red 0xAA0000.
    d.setTextColor(15, 4);  // colour 0 shows red
    const RgbImage image = shoot(d);
    ASSERT_EQ(image.width, 320);
    ASSERT_EQ(image.height, 200);
    // Colour 14 is yellow 0xFFFF55 and colour 1 is blue 0x0000AA in the standard table. The pixel
    // at (319, 199) shows the full 320×200 area is drawn.
    EXPECT_EQ(image.at(10, 20), hex(0xFFFF55));
    EXPECT_EQ(image.at(319, 199), hex(0x0000AA));
    EXPECT_EQ(image.at(0, 0), hex(0xAA0000));
}

TEST_F(ScreenshotPng, FourColourModeWithABrightBackground) {
    testing::Rig rig(0, "m");
    Display& d = rig.pc.display;
    d.fillBox(0, 0, 3, 0, 2);
    // Background 9 is 8 or more, so colours 1 to 3 take their bright forms, as in the palette
    // test.
    d.setTextColor(9);  // light blue background, colours 1-3 bright
    const RgbImage image = shoot(d);
    // The filled pixel at (2, 0) shows colour 2 of set 0 in bright form, light red. An untouched
    // pixel shows the background, light blue 0x5555FF.
    EXPECT_EQ(image.at(2, 0), hex(0xFF5555));
    EXPECT_EQ(image.at(100, 100), hex(0x5555FF));
}

TEST_F(ScreenshotPng, TwoFiftySixColourMode) {
    testing::Rig rig(2, "m");
    rig.pc.display.plot(5, 6, 97);
    rig.pc.display.plot(6, 6, 47);
    const RgbImage image = shoot(rig.pc.display);
    // Entry 97 is checked against the table itself. Entry 47 holds DAC levels 16, 63 and 0, which
    // round to 0x41, 0xFF and 0x00.
    EXPECT_EQ(image.at(5, 6), defaultVgaPalette()[97]);
    EXPECT_EQ(image.at(6, 6), hex(0x41FF00));
}

// Text mode is 80×25 cells of 8×16 pixels, giving 640×400. Row 1, column 1 covers pixels (0..7,
// 0..15), and row 25, column 80 starts at (632, 384).
TEST_F(ScreenshotPng, TextScreenIs640By400InThe8By16Font) {
    Pc pc;
    Display& d = pc.display;
    d.setTextColor(15, 1);
    d.locate(1, 1);
    d.printText("\xDB", false);  // a full block: all 8x16 pixels in the ink
    // 28 is 16 plus 12: the blink bit over colour 12, light red 0xFF5555.
    d.setTextColor(28, 2);       // blinking light red on green
    d.locate(25, 80);
    d.printText("\xDB", false);
    const RgbImage on = shoot(d, true);
    ASSERT_EQ(on.width, 640);
    ASSERT_EQ(on.height, 400);
    EXPECT_EQ(on.at(0, 0), hex(0xFFFFFF));
    EXPECT_EQ(on.at(7, 15), hex(0xFFFFFF));
    EXPECT_EQ(on.at(8, 0), hex(0x000000));  // the next cell: blank on black
    EXPECT_EQ(on.at(0, 16), hex(0x000000));
    EXPECT_EQ(on.at(639, 399), hex(0xFF5555));
    EXPECT_EQ(on.at(632, 384), hex(0xFF5555));
    // With blink off, the blinking cell shows only its paper, green 0x00AA00, while the
    // non-blinking top-left cell keeps its white ink.
    const RgbImage off = shoot(d, false);  // the blink's dark phase shows the paper
    EXPECT_EQ(off.at(639, 399), hex(0x00AA00));
    EXPECT_EQ(off.at(0, 0), hex(0xFFFFFF));
}

TEST_F(ScreenshotPng, AFileThatCannotBeWrittenIsReported) {
    Pc pc;
    std::string error;
    // A folder under /proc cannot be made, so the write fails and the message names the path.
    EXPECT_FALSE(writePng("/proc/glorpak/a.png", renderScreen(pc.display), error));
    EXPECT_NE(error.find("/proc/glorpak"), std::string::npos) << error;
}

}  // namespace
}  // namespace glorpak
