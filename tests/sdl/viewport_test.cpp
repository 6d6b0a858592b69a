#if defined(GLORPAK_HAVE_SDL)
#include "host/sdl/viewport.h"

#include <gtest/gtest.h>

#include <vector>

#include "host/sdl/crisp_scaler.h"

namespace glorpak {
namespace {

// An element by the signed index the loops and the taps count with.
template <typename T>
T& at(std::vector<T>& v, int i) {
    return v[static_cast<std::size_t>(i)];
}
template <typename T>
const T& at(const std::vector<T>& v, int i) {
    return v[static_cast<std::size_t>(i)];
}

constexpr Size kGraphics{320, 200};
constexpr Size kText{640, 400};

TEST(Viewport, TheWindowStartsAt960By720OrScaleTimesTheShownShape) {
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

TEST(Viewport, TheCrispStepEnlargesEachAxisByTheLeastWholeNumberThatCoversIt) {
    EXPECT_EQ(crispScale({0, 0, 960, 720}, kGraphics, 8192), (Size{3, 4}));    // 720 / 200 = 3.6
    EXPECT_EQ(crispScale({0, 0, 1440, 1080}, kGraphics, 8192), (Size{5, 6}));  // 4.5 and 5.4
    EXPECT_EQ(crispScale({0, 0, 960, 600}, kGraphics, 8192), (Size{3, 3}));    // exactly 3
    EXPECT_EQ(crispScale({0, 0, 960, 720}, kText, 8192), (Size{2, 2}));
    EXPECT_EQ(crispScale({0, 0, 100, 60}, kGraphics, 8192), (Size{1, 1}));     // never below 1
    EXPECT_EQ(crispScale({0, 0, 3840, 2880}, kGraphics, 1024), (Size{3, 5}));  // within 1024
    EXPECT_EQ(crispScale({0, 0, 3840, 2880}, kText, 512), (Size{1, 1}));       // even past it
}

using Tap = CrispScaler::Tap;

TEST(CrispScaler, AWholeNumberOfTimesIsPlainNearestNeighbour) {
    const std::vector<Tap> taps = CrispScaler::taps(320, 960, 3);
    for (int x = 0; x < 960; ++x) ASSERT_EQ(at(taps, x), (Tap{x / 3, x / 3, 0})) << x;
}

TEST(CrispScaler, BlendsOnlyWhereAnOutputPixelStraddlesTwoPicturePixels) {
    // 2 rows shown in 3: enlarged twice to W W B B, sampled at 1/6, 3/2 and 17/6.
    EXPECT_EQ(CrispScaler::taps(2, 3, 2), (std::vector<Tap>{{0, 0, 0}, {0, 1, 128}, {1, 1, 0}}));
    // 200 rows in 720, 3.6 output rows a picture row: every picture row keeps
    // a solid core of at least 2 output rows, and between two picture rows
    // there is at most one blended row.
    const std::vector<Tap> rows = CrispScaler::taps(200, 720, 4);
    std::vector<int> solid(200, 0), blends(200, 0);
    for (int y = 0; y < 720; ++y) {
        const Tap& t = at(rows, y);
        if (t.weight == 0) {
            ++at(solid, t.first);
        } else {
            EXPECT_EQ(t.second, t.first + 1) << y;
            ++at(blends, t.first);
        }
        // The picture row under the output row's centre is always one it shows.
        const int under = static_cast<int>((y + 0.5) / 3.6);
        EXPECT_TRUE(t.first == under || t.second == under) << y;
    }
    for (int r = 0; r < 200; ++r) {
        EXPECT_GE(at(solid, r), 2) << r;
        EXPECT_LE(at(blends, r), 1) << r;
    }
    EXPECT_EQ(rows.front(), (Tap{0, 0, 0}));
    EXPECT_EQ(rows.back(), (Tap{199, 199, 0}));
}

TEST(CrispScaler, ScalesIntoARegionOfALargerImage) {
    // A 2x2 picture, white above black, to 4 wide and 3 high at (1, 1) of a 6x5 image.
    const std::uint32_t white = 0xFFFFFFFF, black = 0xFF000000, red = 0xFFAA0000;
    const std::uint32_t picture[4] = {white, red, black, black};
    std::vector<std::uint32_t> image(30, 0x12345678);
    CrispScaler scaler;
    scaler.scale(picture, Size{2, 2}, Size{4, 3}, &image[7], 6);
    const std::uint32_t grey = 0xFF7F7F7F, darkRed = 0xFF550000;
    const std::vector<std::uint32_t> expected = {
        0x12345678, 0x12345678, 0x12345678, 0x12345678, 0x12345678, 0x12345678,
        0x12345678, white,      white,      red,        red,        0x12345678,
        0x12345678, grey,       grey,       darkRed,    darkRed,    0x12345678,
        0x12345678, black,      black,      black,      black,      0x12345678,
        0x12345678, 0x12345678, 0x12345678, 0x12345678, 0x12345678, 0x12345678,
    };
    EXPECT_EQ(image, expected);
}

}  // namespace
}  // namespace glorpak
#endif
