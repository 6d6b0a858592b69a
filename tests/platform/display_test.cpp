/*
 * Exercises the Display: a 320 × 200 frame of one byte per pixel, plotted in colours capped by the
 * video mode. Images are combined with the frame by Xor or Pset. Circles, lines and boxes clip at
 * the edges. Text goes in 8 × 8 cells laid out as 40 columns by 25 rows in the graphics modes,
 * with colour attributes in text mode. setTextColor means different things per mode, and calls
 * whose arguments fall outside the screen, a colour range or an image's slot throw IllegalCall.
 * Image slots hold a packed size in words, which decides whether a capture fits.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <utility>

#include "platform/illegal_call.h"
#include "platform/pc.h"

namespace glorpak {
namespace {

using Points = std::set<std::pair<int, int>>;

// Every test starts in Mode16. nonZeroPixels scans the whole frame, so any stray pixel, even one
// off the expected spot, makes a set comparison fail.
class DisplayTest : public ::testing::Test {
  protected:
    void SetUp() override { d.setVideoMode(VideoMode::Mode16); }
    Points nonZeroPixels() const {
        Points points;
        for (int y = 0; y < Display::kHeight; ++y)
            for (int x = 0; x < Display::kWidth; ++x)
                if (d.pixel(x, y) != 0) points.insert({x, y});
        return points;
    }
    Pc pc;
    Display& d = pc.display;
};

// The pixel values (i*7 + seed) % 16 stay within 0 to 15, legal in Mode16. The second constructor
// argument is the slot size in words: 200 is well above the 34 a 14 × 8 Mode16 image needs.
Image makeImage(VideoMode mode, int w, int h, int seed) {
    std::vector<std::uint8_t> pixels(static_cast<std::size_t>(w * h));
    for (std::size_t i = 0; i < pixels.size(); ++i)
        pixels[i] = static_cast<std::uint8_t>((i * 7 + static_cast<std::size_t>(seed)) % 16);
    Image image("test", 200);
    image.assign(mode, w, h, pixels.data());
    return image;
}

TEST_F(DisplayTest, XorTwiceRestoresWhateverWasUnder) {
    // Scatters colours so the area under the image is not blank, which makes a byte-for-byte
    // restore meaningful.
    for (int i = 0; i < 320 * 200; i += 37) d.plot(i % 320, i / 320, i % 16);
    std::vector<std::uint8_t> before(d.frame(), d.frame() + 64000);
    const Image image = makeImage(VideoMode::Mode16, 14, 8, 3);
    d.putImage(100, 50, image, PutAction::Xor);
    EXPECT_NE(before, std::vector<std::uint8_t>(d.frame(), d.frame() + 64000));
    d.putImage(100, 50, image, PutAction::Xor);
    // The second Xor cancels the first, because a ^ b ^ b == a for every pixel.
    EXPECT_EQ(before, std::vector<std::uint8_t>(d.frame(), d.frame() + 64000));
}

TEST_F(DisplayTest, XorWithColourZeroLeavesTheScreenAndXorCombinesBits) {
    d.fillBox(0, 0, 20, 20, 6);
    std::uint8_t pixels[2] = {0, 5};
    Image image("two", 31);
    image.assign(VideoMode::Mode16, 2, 1, pixels);
    d.putImage(3, 3, image, PutAction::Xor);
    EXPECT_EQ(d.pixelAt(3, 3), 6);
    // 6 ^ 5 is 3. Colour 0 Xor leaves the 6 beneath unchanged.
    EXPECT_EQ(d.pixelAt(4, 3), 6 ^ 5);
}

// The 14 × 8 blank at (40, 30) covers x 40 to 53 and y 30 to 37. A two-pixel ring around it is
// checked to keep colour 9.
TEST_F(DisplayTest, PsetOfABlankClearsExactlyItsRectangle) {
    d.fillBox(0, 0, 319, 199, 9);
    std::vector<std::uint8_t> zeros(14 * 8, 0);
    Image blank("blank", 61);
    blank.assign(VideoMode::Mode16, 14, 8, zeros.data());
    d.putImage(40, 30, blank, PutAction::Pset);
    for (int y = 28; y < 40; ++y) {
        for (int x = 38; x < 56; ++x) {
            const bool inside = x >= 40 && x <= 53 && y >= 30 && y <= 37;
            EXPECT_EQ(d.pixel(x, y), inside ? 0 : 9) << x << "," << y;
        }
    }
}

TEST_F(DisplayTest, PixelAtOffTheScreenIsMinusOneAndPlotThereChangesNothing) {
    EXPECT_EQ(d.pixelAt(320, 0), -1);
    EXPECT_EQ(d.pixelAt(-1, 5), -1);
    EXPECT_EQ(d.pixelAt(0, 200), -1);
    EXPECT_EQ(d.pixelAt(319, 199), 0);
    d.plot(-3, 10, 2);
    EXPECT_TRUE(nonZeroPixels().empty());
}

// Each drawing call clamps to the mode's highest colour: 15 for Mode16, 3 for Mode4 and 255 for
// Mode256, while 100 passes unchanged. A radius-0 circle plots just its centre.
TEST_F(DisplayTest, ColoursAboveTheHighestDrawAsTheHighest) {
    struct Case {
        VideoMode mode;
        int asked;
        int drawn;
    };
    for (const Case& c : {Case{VideoMode::Mode16, 16, 15}, Case{VideoMode::Mode4, 7, 3},
                          Case{VideoMode::Mode256, 300, 255}, Case{VideoMode::Mode256, 100, 100}}) {
        d.setVideoMode(c.mode);
        d.plot(5, 5, c.asked);
        d.fillBox(10, 10, 11, 11, c.asked);
        d.drawLine(20, 20, 22, 20, c.asked);
        d.drawCircle(50, 50, 0, c.asked);
        EXPECT_EQ(d.pixelAt(5, 5), c.drawn);
        EXPECT_EQ(d.pixelAt(11, 11), c.drawn);
        EXPECT_EQ(d.pixelAt(22, 20), c.drawn);
        EXPECT_EQ(d.pixelAt(50, 50), c.drawn);
    }
}

// The offsets are the exact outline per radius. For example, radius 2 sets 12 points and radius 3
// sets 16, with no pixel inside the ring.
TEST_F(DisplayTest, DrawCircleSetsTheListedPixels) {
    struct Case {
        int radius;
        Points offsets;
    };
    const Case cases[] = {
        {0, {{0, 0}}},
        {1, {{1, 0}, {-1, 0}, {0, 1}, {0, -1}}},
        {2,
         {{2, 0},
          {-2, 0},
          {0, 2},
          {0, -2},
          {2, 1},
          {2, -1},
          {-2, 1},
          {-2, -1},
          {1, 2},
          {-1, 2},
          {1, -2},
          {-1, -2}}},
        {3,
         {{3, 0},
          {-3, 0},
          {3, 1},
          {3, -1},
          {-3, 1},
          {-3, -1},
          {0, 2},
          {0, -2},
          {1, 2},
          {-1, 2},
          {1, -2},
          {-1, -2},
          {2, 2},
          {-2, 2},
          {2, -2},
          {-2, -2}}},
    };
    for (const Case& c : cases) {
        d.clearScreen();
        d.drawCircle(100, 100, c.radius, 7);
        Points expected;
        for (auto [dx, dy] : c.offsets) expected.insert({100 + dx, 100 + dy});
        EXPECT_EQ(nonZeroPixels(), expected) << "radius " << c.radius;
    }
}

// Only the outline is cleared: the centre and the four radius-1 neighbours keep colour 4.
TEST_F(DisplayTest, DrawCircleInColourZeroClearsOnlyTheOutline) {
    d.fillBox(90, 90, 110, 110, 4);
    d.drawCircle(100, 100, 2, 0);
    EXPECT_EQ(d.pixelAt(100, 100), 4);
    for (auto [x, y] : Points{{99, 100}, {101, 100}, {100, 99}, {100, 101}})
        EXPECT_EQ(d.pixelAt(x, y), 4);
    EXPECT_EQ(d.pixelAt(102, 101), 0);
    EXPECT_EQ(d.pixelAt(99, 98), 0);
}

// The circle around (0, 0) and a line starting at x = -10 draw only their on-screen parts, without
// throwing.
TEST_F(DisplayTest, CirclesAndLinesAreClippedAtTheEdges) {
    d.drawCircle(0, 0, 3, 5);
    d.drawLine(-10, 5, 5, 5, 5);
    EXPECT_EQ(d.pixelAt(3, 0), 5);
    EXPECT_EQ(d.pixelAt(0, 5), 5);
    EXPECT_EQ(d.pixelAt(5, 5), 5);
}

TEST_F(DisplayTest, FillBoxTakesCornersInAnyOrderAndClips) {
    // Corners given as (12, 8) and (10, 5) still fill x 10 to 12 and y 5 to 8, which is 3 × 4 = 12
    // pixels.
    d.fillBox(12, 8, 10, 5, 3);
    EXPECT_EQ(nonZeroPixels().size(), 3u * 4u);
    EXPECT_EQ(d.pixelAt(10, 5), 3);
    EXPECT_EQ(d.pixelAt(12, 8), 3);
    // The far corner (400, 300) is cut back to (319, 199).
    d.fillBox(315, 195, 400, 300, 2);
    EXPECT_EQ(d.pixelAt(319, 199), 2);
}

TEST_F(DisplayTest, DrawLineIncludesBothEndsWithOnePixelPerStep) {
    d.drawLine(10, 10, 10, 13, 1);
    d.drawLine(20, 1, 23, 4, 1);
    d.drawLine(40, 0, 50, 3, 1);
    // One pixel per step along the longer axis: the vertical and diagonal lines give 4 each, and
    // the shallow line gives 11 for x 40 to 50.
    EXPECT_EQ(nonZeroPixels().size(), 4u + 4u + 11u);
    EXPECT_EQ(d.pixelAt(23, 4), 1);
    EXPECT_EQ(d.pixelAt(50, 3), 1);
}

// Column 7 starts at x = 48, so six blank cells reach x = 95 on row 1 (y 0 to 7). Their background
// 0 overwrites the colour 9 there.
TEST_F(DisplayTest, TextCellsAreOpaqueAndBlanksEraseATextArea) {
    d.fillBox(0, 0, 319, 15, 9);
    d.locate(1, 7);
    d.printText("      ", false);
    for (int y = 0; y < 16; ++y)
        for (int x = 40; x < 100; ++x)
            EXPECT_EQ(d.pixel(x, y), (y <= 7 && x >= 48 && x <= 95) ? 0 : 9) << x << "," << y;
}

TEST_F(DisplayTest, GraphicsTextUsesTheGlyphInTheTextColour) {
    d.setTextColor(12);
    // Row 3, column 2 is the cell from x 8 to 15 and y 16 to 23. After one character the cursor
    // moves on to column 3.
    d.locate(3, 2);
    d.printText("\xDB", false);  // full block
    for (int y = 16; y < 24; ++y)
        for (int x = 8; x < 16; ++x) EXPECT_EQ(d.pixel(x, y), 12);
    EXPECT_EQ(d.cursorColumn(), 3);
}

TEST_F(DisplayTest, AfterTheModeIsSetTextIsColour15InMode16AndColour3InMode4) {
    struct Case {
        VideoMode mode;
        int ink;
    };
    for (const Case& c :
         {Case{VideoMode::Mode16, 15}, Case{VideoMode::Mode256, 15}, Case{VideoMode::Mode4, 3}}) {
        d.setVideoMode(c.mode);
        d.printText("\xDB", false);
        EXPECT_EQ(d.pixel(0, 0), c.ink);
        // Printing without ending the line keeps the cursor on row 1.
        EXPECT_EQ(d.cursorRow(), 1);
    }
}

TEST_F(DisplayTest, SettingAModeBlanksThePixelsAndResetsCursorColoursAndPalette) {
    struct Case {
        VideoMode mode;
        int ink;
    };
    for (const Case& c :
         {Case{VideoMode::Mode4, 3}, Case{VideoMode::Mode16, 15}, Case{VideoMode::Mode256, 15}}) {
        d.setVideoMode(VideoMode::Mode16);
        d.fillBox(0, 0, 319, 199, 9);
        d.setTextColor(4, 6);  // text colour 4, colour 6 shown for 0
        d.locate(12, 20);
        d.setVideoMode(c.mode);
        EXPECT_TRUE(nonZeroPixels().empty());
        EXPECT_EQ(d.cursorRow(), 1);
        EXPECT_EQ(d.cursorColumn(), 1);
        EXPECT_EQ(d.textInk(), c.ink);
        EXPECT_EQ(d.zeroColor(), 0);
        EXPECT_EQ(d.background(), 0);
    }
}

TEST_F(DisplayTest, SetTextColorMeansSomethingDifferentInEachMode) {
    d.setVideoMode(VideoMode::Mode4);
    d.setTextColor(14);
    // In Mode4 the first argument sets the background and the second the palette set. Text stays
    // colour 3.
    EXPECT_EQ(d.background(), 14);  // the background, shown for colour 0
    d.printText("\xDB", false);
    EXPECT_EQ(d.pixel(0, 0), 3);  // text stays colour 3
    d.setTextColor(0, 1);
    EXPECT_EQ(d.background(), 0);
    EXPECT_EQ(d.paletteSet(), 1);

    d.setVideoMode(VideoMode::Mode16);
    // In Mode16 the first argument sets the text ink and the second the colour shown for 0. An
    // absent argument leaves that setting unchanged.
    d.setTextColor(14);
    EXPECT_EQ(d.zeroColor(), 0);
    EXPECT_EQ(d.textInk(), 14);
    d.setTextColor(std::nullopt, 5);
    EXPECT_EQ(d.textInk(), 14);
    EXPECT_EQ(d.zeroColor(), 5);

    d.setVideoMode(VideoMode::TextMode);
    // In text mode, 23 is 16 + 7, meaning blinking ink 7. Paper 12 mod 8 is 4, giving attribute
    // 0x80 | 0x40 | 7.
    d.setTextColor(23, 12);
    d.printText("A", false);
    // Ink 7 blinking, paper 12 shown modulo 8 (4, red).
    EXPECT_EQ(d.textCell(1, 1).attribute, 0x80 | (4 << 4) | 7);
}

TEST_F(DisplayTest, SetTextColorOutOfRangeIsIllegal) {
    struct Case {
        VideoMode mode;
        std::optional<int> first, second;
    };
    // The cases probe the first value past each range. Mode4 accepts palette 1 but not 2, and
    // Mode256 rejects a second argument of 1.
    const Case cases[] = {{VideoMode::Mode16, 16, {}},   {VideoMode::Mode16, {}, 16},
                          {VideoMode::Mode4, 16, {}},    {VideoMode::Mode4, 0, 2},
                          {VideoMode::Mode256, 256, {}}, {VideoMode::Mode256, 1, 1},
                          {VideoMode::TextMode, 32, {}}, {VideoMode::TextMode, -1, {}}};
    for (const Case& c : cases) {
        d.setVideoMode(c.mode);
        EXPECT_THROW(d.setTextColor(c.first, c.second), IllegalCall);
    }
}

TEST_F(DisplayTest, PrintNumberForms) {
    struct Case {
        int n;
        const char* text;
    };
    d.setVideoMode(VideoMode::TextMode);
    // Non-negative numbers get a leading blank, negative ones a minus sign, and every number a
    // trailing blank.
    for (const Case& c : {Case{0, " 0 "}, Case{3, " 3 "}, Case{-5, "-5 "}, Case{1500, " 1500 "}}) {
        d.locate(5, 1);
        d.printText("          ", false);
        d.locate(5, 1);
        d.printNumber(c.n, false);
        EXPECT_EQ(d.textRow(5).substr(0, 10), (std::string(c.text) + "          ").substr(0, 10));
    }
}

TEST_F(DisplayTest, PrintNumberFieldForms) {
    struct Case {
        int n;
        const char* text;
    };
    d.setVideoMode(VideoMode::TextMode);
    // Numbers are right-aligned in six columns, so -32768 and 999999 fill the field exactly.
    for (const Case& c : {Case{0, "     0"}, Case{1500, "  1500"}, Case{-5, "    -5"},
                          Case{32767, " 32767"}, Case{-32768, "-32768"}, Case{999999, "999999"}}) {
        d.locate(2, 1);
        d.printNumberField(c.n);
        EXPECT_EQ(d.textRow(2).substr(0, 6), c.text);
        EXPECT_EQ(d.cursorColumn(), 7);  // no line end, no trailing blank
    }
}

TEST_F(DisplayTest, EndingALineOnRow25ScrollsAndNotEndingItDoesNot) {
    // The colour-5 box sits in the text cell at row 1, column 1, so its disappearance shows
    // whether a scroll happened.
    d.fillBox(0, 0, 7, 7, 5);  // row 1
    d.locate(25, 1);
    d.printText("X", false);
    EXPECT_EQ(d.pixel(0, 0), 5);
    EXPECT_EQ(d.cursorRow(), 25);
    // Only a line end on row 25 scrolls the screen up by one 8-pixel row. The cursor stays on row
    // 25, back at column 1.
    d.printText("Y", true);
    EXPECT_EQ(d.pixel(0, 0), 0);  // everything moved up by 8 pixels
    EXPECT_EQ(d.cursorRow(), 25);
    EXPECT_EQ(d.cursorColumn(), 1);
}

TEST_F(DisplayTest, TextWrapsAfterTheLastColumnWithoutScrollingWhenItEndsThere) {
    d.locate(25, 35);
    d.fillBox(0, 0, 7, 7, 5);
    // Filling column 40 on the last row without a line end does not scroll.
    d.printText("ABCDEF", false);  // columns 35 to 40 exactly
    EXPECT_EQ(d.pixel(0, 0), 5);
    d.locate(1, 39);
    // Starting at column 39, "a" and "b" fill 39 and 40, and "c" wraps to row 2, column 1, leaving
    // the cursor at column 2.
    d.printText("abc", false);
    EXPECT_EQ(d.cursorRow(), 2);
    EXPECT_EQ(d.cursorColumn(), 2);
}

TEST_F(DisplayTest, TextScreenScrollsAndCopiesPages) {
    d.setVideoMode(VideoMode::TextMode);
    d.locate(1, 1);
    d.printText("top", false);
    // Saves page 0 into page 1 before the scroll moves "top" off row 1. Copying back brings it
    // again.
    d.copyTextPage(0, 1);
    d.locate(25, 1);
    d.printText("bottom", true);
    EXPECT_EQ(d.textRow(24).substr(0, 6), "bottom");
    EXPECT_EQ(d.textRow(1).substr(0, 3), "   ");
    d.copyTextPage(1, 0);
    EXPECT_EQ(d.textRow(1).substr(0, 3), "top");
}

TEST_F(DisplayTest, ClearScreenOnTheTextScreenUsesTheCurrentColours) {
    d.setVideoMode(VideoMode::TextMode);
    d.setTextColor(7, 1);
    d.clearScreen();
    // Background 1 and ink 7 give attribute 0x17 in every cleared cell.
    EXPECT_EQ(d.textCell(13, 40).attribute, (1 << 4) | 7);
    EXPECT_EQ(d.textCell(13, 40).character, ' ');
}

TEST_F(DisplayTest, IllegalImageCallsNameTheCallAndItsArguments) {
    const Image image = makeImage(VideoMode::Mode16, 14, 8, 1);
    try {
        // A 14-pixel-wide image at x = 310 would reach x = 323, past column 319. The message must
        // echo the call and its arguments.
        d.putImage(310, 0, image, PutAction::Xor);
        FAIL() << "no exception";
    } catch (const IllegalCall& e) {
        EXPECT_NE(std::string(e.what()).find("putImage(310, 0"), std::string::npos) << e.what();
    }
    EXPECT_THROW(d.putImage(-1, 0, image, PutAction::Pset), IllegalCall);
    EXPECT_THROW(d.putImage(0, 193, image, PutAction::Pset), IllegalCall);
    // x = 306 to 319 and y = 192 to 199 are the last positions that still fit.
    EXPECT_NO_THROW(d.putImage(306, 192, image, PutAction::Pset));
    Image small("small", 31);
    try {
        // Capturing 14 × 8 in Mode16 needs 2 + 32 = 34 words, more than the 31-word slot.
        d.getImage(0, 0, 13, 7, small);
        FAIL() << "no exception";
    } catch (const IllegalCall& e) {
        EXPECT_NE(std::string(e.what()).find("getImage(0, 0, 13, 7, small"), std::string::npos)
            << e.what();
    }
    EXPECT_THROW(d.getImage(315, 0, 320, 3, small), IllegalCall);
    // An image is only combined with the screen in the mode it was made for.
    d.setVideoMode(VideoMode::Mode256);
    // The image was made in Mode16, so Pset is refused once the mode is Mode256.
    EXPECT_THROW(d.putImage(0, 0, image, PutAction::Pset), IllegalCall);
}

TEST_F(DisplayTest, GetImageCapturesTheRectangleBothCornersIncluded) {
    d.plot(30, 40, 3);
    d.plot(46, 55, 4);
    Image shield("shield", 181);
    d.getImage(30, 40, 46, 55, shield);
    // Both corners are included: 46 − 30 + 1 = 17 wide and 55 − 40 + 1 = 16 tall.
    EXPECT_EQ(shield.width(), 17);
    EXPECT_EQ(shield.height(), 16);
    EXPECT_EQ(shield.pixel(0, 0), 3);
    EXPECT_EQ(shield.pixel(16, 15), 4);
}

// The packed sizes fit planar rows in Mode16 and packed rows in the other modes. Mode16 17 × 15
// needs 4 planes × 3 bytes × 15 rows = 180 bytes, or 90 words. Mode4 9 × 10 needs 3 bytes × 10 =
// 30 bytes, or 15 words. Mode256 1 × 4 needs 4 bytes, or 2 words. Each size then adds the 2 header
// words.
TEST(ImageSlot, PackedSizeDecidesWhetherAnImageFits) {
    struct Case {
        VideoMode mode;
        int w, h, words;
    };
    // 2 + ceil(bytesPerRow * height / 2) words.
    for (const Case& c :
         {Case{VideoMode::Mode4, 14, 8, 2 + 16}, Case{VideoMode::Mode16, 14, 8, 2 + 32},
          Case{VideoMode::Mode256, 14, 8, 2 + 56}, Case{VideoMode::Mode256, 17, 16, 2 + 136},
          Case{VideoMode::Mode256, 1, 4, 4}, Case{VideoMode::Mode4, 9, 10, 2 + 15},
          Case{VideoMode::Mode16, 17, 15, 2 + 90}}) {
        EXPECT_EQ(Image::packedWords(c.mode, c.w, c.h), c.words) << c.w << "x" << c.h;
    }
    Image slot("slot", 61);
    // A 61-word slot fits Mode256 14 × 8 at 2 + 56 = 58 words, but not 14 × 9 at 2 + 63 = 65.
    EXPECT_TRUE(slot.fits(VideoMode::Mode256, 14, 8));   // 58 words
    EXPECT_FALSE(slot.fits(VideoMode::Mode256, 14, 9));  // 65 words
}

}  // namespace
}  // namespace glorpak
