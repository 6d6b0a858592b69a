/*
 * Checks the images the program draws and loads at set-up, once for each adapter number 0 to 2:
 * the shapes and colours of the drawn shot, bomb, blast, impact and blank images, the turned
 * letter, the sizes and video mode of the stored images, and the colours the adapter set-up picks.
 * Each test builds a fresh Rig for an adapter and reads only its game state (g) and its display
 * (pc).
 */
#include "present/images.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "present/video_setup.h"
#include "support/rig.h"

namespace glorpak {
namespace {

using testing::Rig;

// The grid of an image: '.' for colour 0, 'x' for anything else.
std::vector<std::string> shape(const Image& image) {
    // Row y, character x stands for pixel(x, y), so two images compare equal here when their
    // filled areas match even if their colours differ; the colours are checked separately in
    // TakeTheAdapterColours.
    std::vector<std::string> rows;
    for (int y = 0; y < image.height(); ++y) {
        std::string row;
        for (int x = 0; x < image.width(); ++x) row += image.pixel(x, y) ? 'x' : '.';
        rows.push_back(row);
    }
    return rows;
}

TEST(DrawnImages, HaveTheirShapesInEveryAdapter) {
    const std::vector<std::string> shot = {"x", "x", "x", "x"};
    const std::vector<std::string> bomb = {"x.", ".x", "x.", ".x", "x."};
    const std::vector<std::string> blast = {"....x....x....", "..x..x..x..x..", "...x......x...",
                                            "....x....x....", "xxx........xxx", "....x....x....",
                                            "...x......x...", "..x..x..x..x..", "....x....x...."};
    const std::vector<std::string> impact = {"....x....", "x.......x", ".........", "..xxxxx..",
                                             ".xxxxxxx.", ".xxxxxxx.", "..xxxxx..", ".........",
                                             "x.......x", "....x...."};
    // The same shapes are expected from adapters 0, 1 and 2; only the colours may change between
    // them.
    for (int adapter = 0; adapter < 3; ++adapter) {
        Rig rig(adapter);
        const ImageSlots& im = rig.g.images;
        // Streaming the adapter number into the failure message shows which adapter produced the
        // wrong image.
        EXPECT_EQ(shape(im.ShotImage), shot) << adapter;
        EXPECT_EQ(shape(im.BombImage), bomb) << adapter;
        EXPECT_EQ(shape(im.InvaderBlastImage), blast) << adapter;
        EXPECT_EQ(shape(im.ImpactImage), impact) << adapter;
        // The blank image is 14 by 8, the size of every invader frame in the stored sets, and
        // holds only colour 0.
        EXPECT_EQ(im.BlankImage.width(), 14);
        EXPECT_EQ(im.BlankImage.height(), 8);
        EXPECT_EQ(shape(im.BlankImage), std::vector<std::string>(8, ".............."));
    }
}

TEST(DrawnImages, TakeTheAdapterColours) {
    struct Case {
        int adapter, shot, bomb, blast, impact;
    };
    // Each probed pixel is an 'x' in the shapes above: (0,0) of the shot, (1,1) on the bomb's
    // zigzag, (0,4) at the left end of the blast's middle bar and (4,0) at the top spike of the
    // impact. A wrong colour therefore cannot be mistaken for an empty pixel.
    for (const Case& c : {Case{0, 3, 1, 1, 2}, Case{1, 11, 5, 15, 12}, Case{2, 68, 40, 65, 12}}) {
        Rig rig(c.adapter);
        const ImageSlots& im = rig.g.images;
        EXPECT_EQ(im.ShotImage.pixel(0, 0), c.shot);
        EXPECT_EQ(im.BombImage.pixel(1, 1), c.bomb);
        EXPECT_EQ(im.InvaderBlastImage.pixel(0, 4), c.blast);
        EXPECT_EQ(im.ImpactImage.pixel(4, 0), c.impact);
    }
}

TEST(DrawnImages, CaptureLeavesItsAreaBlack) {
    for (int adapter = 0; adapter < 3; ++adapter) {
        Rig rig(adapter);
        // The top-left 20 by 20 pixels of the display must read colour 0 once set-up is over, for
        // every adapter.
        for (int y = 0; y < 20; ++y)
            for (int x = 0; x < 20; ++x) EXPECT_EQ(rig.pc.display.pixel(x, y), 0) << x << "," << y;
    }
}

TEST(TurnedLetter, IsTheFontsKUpsideDownInTheTitleColour) {
    // The PC font's K: rows E6 66 6C 78 6C 66 E6, upside down and without column 7.
    const std::vector<std::string> turned = {"xxx..xx", ".xx..xx", ".xx.xx.", ".xxxx..",
                                             ".xx.xx.", ".xx..xx", "xxx..xx"};
    struct Case {
        int adapter, ink;
    };
    // The ink is 3 in the 4-colour set and 14 in both the others. Pixel (0,0) is filled in the
    // turned shape, so it carries the ink.
    for (const Case& c : {Case{0, 3}, Case{1, 14}, Case{2, 14}}) {
        Rig rig(c.adapter);
        const Image& letter = rig.g.images.TurnedLetterImage;
        EXPECT_EQ(shape(letter), turned);
        EXPECT_EQ(letter.pixel(0, 0), c.ink);
    }
}

TEST(StoredImages, LoadIntoTheirSlotsInTheAdapterMode) {
    struct Case {
        int adapter;
        VideoMode mode;
        int shieldWidth, mysteryHeight;
    };
    // Adapter 0 runs in Mode4, 1 in Mode16 and 2 in Mode256. Outside the 4-colour set the mystery
    // image is one row shorter (9 rows), and in the 256-colour set the shield is one column
    // narrower (16).
    for (const Case& c : {Case{0, VideoMode::Mode4, 17, 10}, Case{1, VideoMode::Mode16, 17, 9},
                          Case{2, VideoMode::Mode256, 16, 9}}) {
        Rig rig(c.adapter);
        const ImageSlots& im = rig.g.images;
        EXPECT_EQ(rig.pc.display.mode(), c.mode);
        EXPECT_EQ(im.Invader10A.mode(), c.mode);
        EXPECT_EQ(im.BaseImage.width(), 14);
        EXPECT_EQ(im.BaseImage.height(), 9);
        EXPECT_EQ(im.ShieldImage.width(), c.shieldWidth);
        EXPECT_EQ(im.ShieldImage.height(), 15);
        EXPECT_EQ(im.MysteryImage.height(), c.mysteryHeight);
        // Every image fits its slot in the packed format.
        for (const Image* image : {&im.Invader10A, &im.Invader30B, &im.BaseImage, &im.ShieldImage,
                                   &im.MysteryImage, &im.TurnedLetterImage}) {
            // packedWords gives the number of words an image of this size needs in the mode's
            // packed layout. The slot's capacity must be at least that, so the loaded image fits
            // the slot it was given.
            EXPECT_LE(Image::packedWords(c.mode, image->width(), image->height()),
                      image->capacityWords())
                << image->name();
        }
    }
}

// The debris colour range grows with the palette: 3 colours for adapter 0, 16 for adapter 1 and
// 100 for adapter 2.
TEST(AdapterSetUp, SelectsTheModeColoursAndCgaPalette) {
    Rig cga(0);
    EXPECT_EQ(cga.pc.display.background(), 0);
    EXPECT_EQ(cga.pc.display.paletteSet(), 0);
    EXPECT_EQ(cga.g.colors.debrisColorRange, 3);
    Rig ega(1);
    EXPECT_EQ(ega.g.colors.scoreColor, 14);
    EXPECT_EQ(ega.g.colors.highScoreColor, 4);
    EXPECT_EQ(ega.g.colors.debrisColorRange, 16);
    Rig vga(2);
    EXPECT_EQ(vga.g.colors.scoreColor, 97);
    EXPECT_EQ(vga.g.colors.highScoreColor, 47);
    EXPECT_EQ(vga.g.colors.quitHintColor, 89);
    EXPECT_EQ(vga.g.colors.debrisColorRange, 100);
}

}  // namespace
}  // namespace glorpak
