// Drawing only what changed: the picture's bands of changed pixels, and the
// CPU scaler redrawing just those parts must leave the window exactly as a
// full redraw would.
#if defined(GLORPAK_HAVE_SDL)
#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <vector>

#include "host/sdl/crisp_scaler.h"
#include "host/sdl/picture.h"
#include "platform/pc.h"

namespace glorpak {
namespace {

TEST(PictureChanges, AFirstPictureOrANewSizeChangesEverythingAndNoChangeNothing) {
    Pc pc;
    Display& d = pc.display;
    Picture p;
    d.setVideoMode(VideoMode::Mode16);
    EXPECT_TRUE(p.render(d, true));
    EXPECT_EQ(p.changes(), (std::vector<Area>{{0, 0, 320, 200}}));

    EXPECT_FALSE(p.render(d, true));
    EXPECT_TRUE(p.changes().empty());

    // An invader erased and put back at the same place changes nothing.
    d.plot(40, 40, 4);
    d.plot(40, 40, 0);
    EXPECT_FALSE(p.render(d, true));
    EXPECT_TRUE(p.changes().empty());

    d.setVideoMode(VideoMode::TextMode);
    EXPECT_TRUE(p.render(d, true));
    EXPECT_EQ(p.changes(), (std::vector<Area>{{0, 0, 640, 400}}));
}

TEST(PictureChanges, NearbyRowsMakeOneBandAndDistantOnesTheirOwn) {
    Pc pc;
    Display& d = pc.display;
    Picture p;
    d.setVideoMode(VideoMode::Mode256);
    p.render(d, true);

    // Two pixels two rows apart: one band, as wide as both together.
    d.plot(10, 20, 40);
    d.plot(30, 22, 40);
    // Far below, a bomb and the corner of the screen.
    d.plot(100, 150, 15);
    d.plot(319, 199, 15);
    EXPECT_TRUE(p.render(d, true));
    EXPECT_EQ(p.changes(),
              (std::vector<Area>{{10, 20, 21, 3}, {100, 150, 1, 1}, {319, 199, 1, 1}}));

    // A changed palette state changes every pixel of colour 0.
    d.setVideoMode(VideoMode::Mode16);
    p.render(d, true);
    d.setTextColor(15, 1);
    EXPECT_TRUE(p.render(d, true));
    EXPECT_EQ(p.changes(), (std::vector<Area>{{0, 0, 320, 200}}));
}

// A picture of `size` with random colours, a few of them blended neighbours.
std::vector<std::uint32_t> randomPicture(Size size, std::mt19937& random) {
    const std::uint32_t colours[] = {0xFF000000, 0xFFFFFFFF, 0xFFAA0000, 0xFF55FF55, 0xFF0000AA};
    std::vector<std::uint32_t> pixels(static_cast<std::size_t>(size.w * size.h));
    for (auto& p : pixels) p = colours[random() % 5];
    return pixels;
}

TEST(CrispScaler, ScalingOnlyTheChangedPartsGivesTheFullScalesPicture) {
    struct Case {
        Size picture;
        Size area;
    };
    // The default window (3 across, 4 down with blended rows), blends on both
    // axes, the text screen shrunk, and a picture drawn at its own size.
    const Case cases[] = {
        {{320, 200}, {960, 720}},
        {{320, 200}, {1003, 751}},
        {{640, 400}, {960, 720}},
        {{320, 200}, {320, 200}},
    };
    std::mt19937 random(7);
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << c.picture.w << "x" << c.picture.h << " to " << c.area.w << "x" << c.area.h);
        // The window's image is larger than the area: nothing outside may change.
        const int pitch = c.area.w + 3;
        const std::uint32_t outside = 0x12345678;
        std::vector<std::uint32_t> window(static_cast<std::size_t>(pitch * (c.area.h + 2)),
                                          outside);
        std::uint32_t* at = &window[static_cast<std::size_t>(pitch + 1)];
        std::vector<std::uint32_t> pixels = randomPicture(c.picture, random);
        CrispScaler partial;
        partial.scale(pixels.data(), c.picture, c.area, at, pitch);

        for (int frame = 0; frame < 20; ++frame) {
            // A few rectangles of the picture change, some at its edges.
            std::vector<Area> changes;
            for (int k = 0; k < 3; ++k) {
                Area a;
                a.w = 1 + static_cast<int>(random() % 20);
                a.h = 1 + static_cast<int>(random() % 12);
                a.x =
                    frame % 5 == 0
                        ? 0
                        : static_cast<int>(random() % static_cast<unsigned>(c.picture.w - a.w + 1));
                a.y =
                    frame % 7 == 0
                        ? c.picture.h - a.h
                        : static_cast<int>(random() % static_cast<unsigned>(c.picture.h - a.h + 1));
                for (int y = a.y; y < a.y + a.h; ++y) {
                    for (int x = a.x; x < a.x + a.w; ++x) {
                        pixels[static_cast<std::size_t>(y * c.picture.w + x)] ^= 0x00FFFFFF;
                    }
                }
                changes.push_back(a);
            }
            const std::vector<std::uint32_t> before = window;
            std::vector<Area> rewritten;
            rewritten.reserve(changes.size());
            for (const Area& a : changes) {
                rewritten.push_back(
                    partial.scalePart(pixels.data(), c.picture, c.area, at, pitch, a));
            }

            std::vector<std::uint32_t> full(window.size(), outside);
            CrispScaler().scale(pixels.data(), c.picture, c.area,
                                &full[static_cast<std::size_t>(pitch + 1)], pitch);
            ASSERT_EQ(window, full) << "frame " << frame;
            // Every pixel that changed lies in a part said to be rewritten.
            for (int y = 0; y < c.area.h; ++y) {
                for (int x = 0; x < c.area.w; ++x) {
                    const auto i = static_cast<std::size_t>((y + 1) * pitch + x + 1);
                    if (window[i] == before[i]) continue;
                    bool inside = false;
                    for (const Area& r : rewritten) {
                        inside |= x >= r.x && x < r.x + r.w && y >= r.y && y < r.y + r.h;
                    }
                    ASSERT_TRUE(inside) << x << "," << y << " frame " << frame;
                }
            }
        }
    }
}

TEST(CrispScaler, APartAtNewSizesScalesEverythingAndAnEmptyPartNothing) {
    std::mt19937 random(3);
    const std::vector<std::uint32_t> pixels = randomPicture(Size{4, 4}, random);
    std::vector<std::uint32_t> out(64, 0);
    CrispScaler scaler;
    EXPECT_EQ(
        scaler.scalePart(pixels.data(), Size{4, 4}, Size{8, 8}, out.data(), 8, Area{1, 1, 1, 1}),
        (Area{0, 0, 8, 8}));
    std::vector<std::uint32_t> full(64, 0);
    CrispScaler().scale(pixels.data(), Size{4, 4}, Size{8, 8}, full.data(), 8);
    EXPECT_EQ(out, full);
    EXPECT_EQ(scaler.scalePart(pixels.data(), Size{4, 4}, Size{8, 8}, out.data(), 8, Area{}),
              (Area{}));
    // Twice as large on each axis: one picture pixel is a 2x2 square.
    EXPECT_EQ(
        scaler.scalePart(pixels.data(), Size{4, 4}, Size{8, 8}, out.data(), 8, Area{2, 3, 1, 1}),
        (Area{4, 6, 2, 2}));
}

}  // namespace
}  // namespace glorpak
#endif
