/*
 * Checks the window and picture geometry: the starting window size, the centred area the picture
 * fills, with bars beside it, and the whole-number enlargement used for a crisp picture.
 */
#if defined(GLORPAK_HAVE_SDL)
#include <gtest/gtest.h>

#include "host/sdl/viewport.h"

namespace glorpak {
namespace {

// The graphics picture is 320x200 and the text picture is 640x400.
constexpr Size kGraphics{320, 200};
constexpr Size kText{640, 400};

TEST(Viewport, TheWindowStartsAt960By720OrScaleTimesTheShownShape) {
    // Scale 0 means a 960-wide window: 720 tall for 4:3, or 600 tall keeping 16:10. Scale n gives
    // n*320 by n*240 or n*200.
    EXPECT_EQ(initialWindowSize(0, true), (Size{960, 720}));
    EXPECT_EQ(initialWindowSize(0, false), (Size{960, 600}));
    EXPECT_EQ(initialWindowSize(2, true), (Size{640, 480}));
    EXPECT_EQ(initialWindowSize(4, false), (Size{1280, 800}));
    EXPECT_EQ(initialWindowSize(1, true), (Size{320, 240}));
}

TEST(Viewport, ThePictureFillsTheLargest43AreaCentredWithBarsAround) {
    struct Case {
        Size output;
        Size picture;
        bool aspect;
        Area expected;
    };
    // Areas are x, y, w, h. At 1920x1080, the 4:3 width is 1080*4/3 = 1440, centred at
    // (1920-1440)/2 = 240. At 800x1000, the height is 600 and y is 200.
    const Case cases[] = {
        {{960, 720}, kGraphics, true, {0, 0, 960, 720}},
        {{960, 720}, kText, true, {0, 0, 960, 720}},
        {{1920, 1080}, kGraphics, true, {240, 0, 1440, 1080}},  // bars left and right
        {{800, 1000}, kGraphics, true, {0, 200, 800, 600}},     // bars above and below
        // Square pixels: 320x200 and 640x400 keep their 16:10 shape.
        {{1920, 1080}, kGraphics, false, {96, 0, 1728, 1080}},
        {{960, 720}, kText, false, {0, 60, 960, 600}},
        {{0, 0}, kGraphics, true, {0, 0, 0, 0}},  // minimised
    };
    for (const Case& c : cases) {
        EXPECT_EQ(fitPicture(c.output, c.picture, c.aspect), c.expected)
            << c.output.w << "x" << c.output.h << " aspect " << c.aspect;
    }
}

TEST(Viewport, TheCrispStepEnlargesByTheLeastWholeNumberThatCoversTheArea) {
    // Rounds up to cover the area, keeps at least 1, and caps width*factor at the last argument:
    // 4*320 = 1280 is over 1024, so 3.
    EXPECT_EQ(crispScale({0, 0, 960, 720}, kGraphics, 8192), 4);    // 720 / 200 = 3.6
    EXPECT_EQ(crispScale({0, 0, 1440, 1080}, kGraphics, 8192), 6);  // 1080 / 200 = 5.4
    EXPECT_EQ(crispScale({0, 0, 960, 600}, kGraphics, 8192), 3);    // exactly 3 on both sides
    EXPECT_EQ(crispScale({0, 0, 960, 720}, kText, 8192), 2);
    EXPECT_EQ(crispScale({0, 0, 100, 60}, kGraphics, 8192), 1);     // never below 1
    EXPECT_EQ(crispScale({0, 0, 3840, 2880}, kGraphics, 1024), 3);  // 3 * 320 <= 1024
    EXPECT_EQ(crispScale({0, 0, 3840, 2880}, kText, 512), 1);       // even when 640 > 512
}

}  // namespace
}  // namespace glorpak
#endif
