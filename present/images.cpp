#include "present/images.h"

#include <array>

#include "platform/font.h"
#include "present/layout.h"
#include "present/sprite_data.h"
#include "present/video_setup.h"

namespace glorpak {

namespace {

void loadStored(Image& slot, StoredImage which, int adapter) {
    const SpriteGrid grid = storedSprite(which, adapter);
    slot.assign(adapterMode(adapter), grid.width, grid.height, grid.pixels.data());
}

// The attract screen's title letter (the last of the title) upside down, in
// the title's colour (on CGA text is always colour 3): row r of the image is
// row 6 - r of the glyph, columns 0 to 6.
void loadTurnedLetter(Image& slot, int adapter) {
    const int ink = adapter == 0 ? 3 : kTitleColor;
    const auto& glyph = font::kGlyphs8x8[static_cast<unsigned char>(layout::kTitle.back())];
    std::array<std::uint8_t, 7 * 7> pixels{};
    for (int r = 0; r < 7; ++r) {
        for (int c = 0; c < 7; ++c) {
            pixels[static_cast<std::size_t>(r * 7 + c)] =
                font::glyphPixel(glyph, c, 6 - r) ? static_cast<std::uint8_t>(ink) : 0;
        }
    }
    slot.assign(adapterMode(adapter), 7, 7, pixels.data());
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

    d.getImage(1, 1, 14, 8, im.BlankImage);

    d.drawLine(10, 10, 10, 13, c.shotColor);
    d.getImage(10, 10, 10, 13, im.ShotImage);
    d.putImage(10, 10, im.ShotImage, PutAction::Xor);

    d.drawLine(5, 5, 6, 6, c.bombColor);
    d.drawLine(6, 6, 5, 7, c.bombColor);
    d.drawLine(5, 7, 6, 8, c.bombColor);
    d.drawLine(6, 8, 5, 9, c.bombColor);
    d.getImage(5, 5, 6, 9, im.BombImage);
    d.putImage(5, 5, im.BombImage, PutAction::Xor);

    d.drawLine(1, 5, 3, 5, c.blastColor);
    d.drawLine(12, 5, 14, 5, c.blastColor);
    d.drawLine(3, 2, 5, 4, c.blastColor);
    d.drawLine(12, 2, 10, 4, c.blastColor);
    d.drawLine(5, 1, 6, 2, c.blastColor);
    d.drawLine(10, 1, 9, 2, c.blastColor);
    d.drawLine(5, 6, 3, 8, c.blastColor);
    d.drawLine(10, 6, 12, 8, c.blastColor);
    d.drawLine(6, 8, 5, 9, c.blastColor);
    d.drawLine(9, 8, 10, 9, c.blastColor);
    d.getImage(1, 1, 14, 9, im.InvaderBlastImage);
    d.putImage(1, 1, im.InvaderBlastImage, PutAction::Xor);

    d.plot(1, 2, c.impactColor);
    d.plot(5, 1, c.impactColor);
    d.plot(9, 2, c.impactColor);
    d.drawLine(3, 4, 7, 4, c.impactColor);
    d.drawLine(2, 5, 8, 5, c.impactColor);
    d.drawLine(2, 6, 8, 6, c.impactColor);
    d.drawLine(3, 7, 7, 7, c.impactColor);
    d.plot(1, 9, c.impactColor);
    d.plot(5, 10, c.impactColor);
    d.plot(9, 9, c.impactColor);
    d.getImage(1, 1, 9, 10, im.ImpactImage);
    d.putImage(1, 1, im.ImpactImage, PutAction::Xor);
}

}  // namespace glorpak
