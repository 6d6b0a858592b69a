/*
 * Keeps the pause state and a timed volume display, bumping a version on each change. Both are
 * drawn as boxes of 8x16 font text over the window's pixels: the pause box at row 70 and the
 * volume box at row 8, both at once when both apply.
 */
#include "host/sdl/overlay.h"

#include <algorithm>

#include "platform/display.h"
#include "platform/font.h"

namespace glorpak {

namespace {

constexpr std::uint32_t kText = 0xFFFFFFFF;
constexpr std::uint32_t kHint = 0xFFAAAAAA;
constexpr std::uint32_t kBorder = 0xFF777777;
// The code page's full and light-shade blocks, for the volume's bar.
constexpr char kFullBlock = static_cast<char>(0xDB);
constexpr char kLightShade = static_cast<char>(0xB0);

struct Line {
    std::string text;
    std::uint32_t colour;
};

// A box of text lines, centred across at `top` (in 320x200 units), the
// picture under it darkened to an eighth so the text stands out on any colour.
void drawBox(std::vector<std::uint32_t>& pixels, Size size, int top,
             const std::vector<Line>& lines) {
    // The box grows by whole multiples of the width over Display::kWidth, never below 1, so glyph
    // pixels stay square blocks.
    const int scale = std::max(1, size.w / Display::kWidth);
    constexpr int kGlyphW = 8, kGlyphH = 16, kPad = 6;
    std::size_t longest = 0;
    for (const Line& l : lines) longest = std::max(longest, l.text.size());
    // Each box is padded by kPad on every side: 22 characters give 22*8+12 = 188 units across,
    // which is 376 pixels at scale 2.
    const int w = (static_cast<int>(longest) * kGlyphW + 2 * kPad) * scale;
    const int h = (static_cast<int>(lines.size()) * kGlyphH + 2 * kPad) * scale;
    const int x0 = (size.w - w) / 2;
    const int y0 = top * scale;
    // Returns null outside the picture, so a box wider or taller than the screen is clipped
    // instead of writing past the vector.
    const auto at = [&](int x, int y) -> std::uint32_t* {
        if (x < 0 || y < 0 || x >= size.w || y >= size.h) return nullptr;
        return &pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(size.w) +
                       static_cast<std::size_t>(x)];
    };
    for (int y = y0; y < y0 + h; ++y) {
        for (int x = x0; x < x0 + w; ++x) {
            std::uint32_t* p = at(x, y);
            if (p == nullptr) continue;
            // The border is one scale thick. Inside it, the shift by 3 divides each channel by 8,
            // the mask drops bits shifted in from the channel above, and alpha is set opaque.
            const bool edge =
                y < y0 + scale || y >= y0 + h - scale || x < x0 + scale || x >= x0 + w - scale;
            *p = edge ? kBorder : 0xFF000000u | ((*p >> 3) & 0x1F1F1Fu);
        }
    }
    for (std::size_t row = 0; row < lines.size(); ++row) {
        const Line& line = lines[row];
        const int lineX = x0 + (w - static_cast<int>(line.text.size()) * kGlyphW * scale) / 2;
        const int lineY = y0 + (kPad + static_cast<int>(row) * kGlyphH) * scale;
        for (std::size_t i = 0; i < line.text.size(); ++i) {
            // The char is read as unsigned so the code page's block characters above 0x7F index
            // the font instead of going negative.
            const auto& glyph = font::kGlyphs8x16[static_cast<unsigned char>(line.text[i])];
            for (int gy = 0; gy < kGlyphH; ++gy) {
                for (int gx = 0; gx < kGlyphW; ++gx) {
                    // Bit 7 of each glyph row is its leftmost column.
                    if (((glyph[static_cast<std::size_t>(gy)] >> (7 - gx)) & 1) == 0) continue;
                    for (int sy = 0; sy < scale; ++sy) {
                        for (int sx = 0; sx < scale; ++sx) {
                            const int x = lineX + (static_cast<int>(i) * kGlyphW + gx) * scale + sx;
                            if (std::uint32_t* p = at(x, lineY + gy * scale + sy)) *p = line.colour;
                        }
                    }
                }
            }
        }
    }
}

}  // namespace

std::string volumeLine(int percent) {
    percent = std::clamp(percent, 0, 100);
    // Rounds to the nearest ten: 44 gives 4 cells and 45 gives 5, and the full and shaded cells
    // always add up to ten.
    const int cells = (percent + 5) / 10;
    std::string line = "Volume ";
    line.append(static_cast<std::size_t>(cells), kFullBlock);
    line.append(static_cast<std::size_t>(10 - cells), kLightShade);
    line += percent == 0 ? " mute" : " " + std::to_string(percent);
    return line;
}

void Overlay::setPaused(bool paused) {
    // Setting the same state again leaves the version alone, so no redraw is asked for.
    if (paused == paused_) return;
    paused_ = paused;
    ++version_;
}

void Overlay::showVolume(int percent, std::uint64_t nowMs) {
    volume_ = percent;
    // Each call restarts the kVolumeShownMs window and bumps the version, even at an unchanged
    // percent.
    volumeUntilMs_ = nowMs + kVolumeShownMs;
    ++version_;
}

bool Overlay::visible(std::uint64_t nowMs) const {
    return paused_ || nowMs < volumeUntilMs_;
}

void Overlay::draw(std::vector<std::uint32_t>& pixels, Size size, std::uint64_t nowMs) const {
    if (paused_) {
        drawBox(pixels, size, 70, {{"PAUSED", kText}, {"Pause or click to play", kHint}});
    }
    if (nowMs < volumeUntilMs_) drawBox(pixels, size, 8, {{volumeLine(volume_), kText}});
}

}  // namespace glorpak
