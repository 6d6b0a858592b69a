/*
 * Fills the game's image slots for one adapter. Stored sprites are turned into images in the
 * adapter's mode, and the title's last letter is built upside down from its 8x8 font glyph. The
 * shot, bomb, invader blast and impact are drawn on the screen from strokes, taken into their
 * slots with getImage and cleared again with an Xor put of the same image.
 */
#include "present/images.h"

#include <array>
#include <span>

#include "platform/font.h"
#include "present/layout.h"
#include "present/sprite_data.h"
#include "present/video_setup.h"

namespace glorpak {

namespace {

// The slot takes the sprite grid's width, height and pixels in the mode that adapterMode gives for
// this adapter.
void loadStored(Image& slot, StoredImage which, int adapter) {
    const SpriteGrid grid = storedSprite(which, adapter);
    slot.assign(adapterMode(adapter), grid.width, grid.height, grid.pixels.data());
}

// The attract screen's title letter (the last of the title) upside down, in
// the title's colour (on CGA text is always colour 3): row r of the image is
// row 6 - r of the glyph, columns 0 to 6.
constexpr int kTurnedLetterSize = layout::kTitleLetterSize;

void loadTurnedLetter(Image& slot, int adapter) {
    // Adapter 0 draws the letter in colour 3; every other adapter uses kTitleColor, the title
    // text's own colour.
    const int ink = adapter == 0 ? 3 : kTitleColor;
    const auto& glyph = font::kGlyphs8x8[static_cast<unsigned char>(layout::kTitle.back())];
    std::array<std::uint8_t, kTurnedLetterSize * kTurnedLetterSize> pixels{};
    for (int r = 0; r < kTurnedLetterSize; ++r) {
        for (int c = 0; c < kTurnedLetterSize; ++c) {
            // Only the row is flipped. Image row 0 takes glyph row 6 and image row 6 takes glyph
            // row 0, while column c stays column c. Pixels that are off in the glyph stay 0.
            pixels[static_cast<std::size_t>(r * kTurnedLetterSize + c)] =
                font::glyphPixel(glyph, c, kTurnedLetterSize - 1 - r)
                    ? static_cast<std::uint8_t>(ink)
                    : 0;
        }
    }
    slot.assign(adapterMode(adapter), kTurnedLetterSize, kTurnedLetterSize, pixels.data());
}

// The small images are drawn near the top left corner, taken into their slots
// and erased again. A stroke is a line, or a single plotted point where its
// ends meet.
struct Stroke {
    int x1, y1, x2, y2;
};
using layout::Box;

constexpr Box kBlankBox{1, 1, 14, 8};

constexpr Stroke kShotStrokes[] = {{10, 10, 10, 13}};
constexpr Box kShotBox{10, 10, 10, 13};

// The bomb zigzags between x 5 and x 6 from y 5 to y 9, so its box is 2 by 5 pixels.
constexpr Stroke kBombStrokes[] = {{5, 5, 6, 6}, {6, 6, 5, 7}, {5, 7, 6, 8}, {6, 8, 5, 9}};
constexpr Box kBombBox{5, 5, 6, 9};

constexpr Stroke kInvaderBlastStrokes[] = {
    {1, 5, 3, 5},  {12, 5, 14, 5}, {3, 2, 5, 4},   {12, 2, 10, 4}, {5, 1, 6, 2},
    {10, 1, 9, 2}, {5, 6, 3, 8},   {10, 6, 12, 8}, {6, 8, 5, 9},   {9, 8, 10, 9},
};
constexpr Box kInvaderBlastBox{1, 1, 14, 9};

constexpr Stroke kImpactStrokes[] = {
    {1, 2, 1, 2}, {5, 1, 5, 1}, {9, 2, 9, 2}, {3, 4, 7, 4},   {2, 5, 8, 5},
    {2, 6, 8, 6}, {3, 7, 7, 7}, {1, 9, 1, 9}, {5, 10, 5, 10}, {9, 9, 9, 9},
};
constexpr Box kImpactBox{1, 1, 9, 10};

void drawStroke(Display& d, const Stroke& s, int colour) {
    if (s.x1 == s.x2 && s.y1 == s.y2) {
        d.plot(s.x1, s.y1, colour);
    } else {
        d.drawLine(s.x1, s.y1, s.x2, s.y2, colour);
    }
}

// Putting the captured box back with Xor over the same pixels sets every pixel in the box to 0, so
// the next image is drawn on a cleared area.
void captureDrawn(Display& d, std::span<const Stroke> strokes, int colour, const Box& box,
                  Image& slot) {
    for (const Stroke& s : strokes) drawStroke(d, s, colour);
    d.getImage(box.x1, box.y1, box.x2, box.y2, slot);
    d.putImage(box.x1, box.y1, slot, PutAction::Xor);
}

}  // namespace

void loadImageSet(Game& g, int adapter) {
    ImageSlots& im = g.images;
    loadStored(im.Invader10A, StoredImage::Invader10A, adapter);
    loadStored(im.Invader10B, StoredImage::Invader10B, adapter);
    loadStored(im.Invader20A, StoredImage::Invader20A, adapter);
    loadStored(im.Invader20B, StoredImage::Invader20B, adapter);
    loadStored(im.Invader30A, StoredImage::Invader30A, adapter);
    loadStored(im.Invader30B, StoredImage::Invader30B, adapter);
    loadStored(im.BaseImage, StoredImage::Base, adapter);
    loadStored(im.ShieldImage, StoredImage::Shield, adapter);
    loadStored(im.MysteryImage, StoredImage::Mystery, adapter);
    loadTurnedLetter(im.TurnedLetterImage, adapter);
}

void captureDrawnImages(Game& g) {
    Display& d = g.pc.display;
    ImageSlots& im = g.images;
    const AdapterColors& c = g.colors;

    // BlankImage is taken before any stroke is drawn, so it holds the area exactly as it stood.
    d.getImage(kBlankBox.x1, kBlankBox.y1, kBlankBox.x2, kBlankBox.y2, im.BlankImage);
    captureDrawn(d, kShotStrokes, c.shotColor, kShotBox, im.ShotImage);
    captureDrawn(d, kBombStrokes, c.bombColor, kBombBox, im.BombImage);
    captureDrawn(d, kInvaderBlastStrokes, c.blastColor, kInvaderBlastBox, im.InvaderBlastImage);
    captureDrawn(d, kImpactStrokes, c.impactColor, kImpactBox, im.ImpactImage);
}

}  // namespace glorpak
