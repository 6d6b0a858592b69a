/*
 * Emulates the PC screen: a byte-per-pixel frame of kWidth by kHeight for the graphics modes, and
 * two pages of text cells for the text mode. The public calls charge their cost to the virtual
 * clock through pc_.enter. A call whose arguments break the current mode's rules throws
 * IllegalCall through illegal; some calls charge before they check and some after. A call that
 * draws writes the frame or page 0 and then calls changed. setVideoMode resets colours, pages and
 * cursor. The text calls share one 1-based cursor, moved by writeCharacter, newLine and scroll.
 */
#include "platform/display.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/font.h"
#include "platform/illegal_call.h"
#include "platform/pc.h"

namespace glorpak {

namespace {

// Formats a rejected call's arguments for its error message; for example {3, -1} becomes "3, -1".
std::string joinArguments(std::initializer_list<int> values) {
    std::string text;
    for (int v : values) {
        if (!text.empty()) text += ", ";
        text += std::to_string(v);
    }
    return text;
}

// Packs a text attribute. Ink goes in the low four bits, paper 0-7 in bits 4-6, and an ink of 16
// or more also sets bit 7. For example, ink 20 on paper 1 gives 0x04 | 0x10 | 0x80 = 0x94.
std::uint8_t attributeOf(int ink, int paper) {
    return static_cast<std::uint8_t>((ink & 15) | ((paper & 7) << 4) | (ink >= 16 ? 0x80 : 0));
}

}  // namespace

// Both text pages start as blank cells in ink 7 on paper 0.
Display::Display(Pc& pc) : pc_(pc) {
    for (auto& page : pages_) page.fill(TextCell{' ', attributeOf(7, 0)});
}

// Every rejection throws. The message joins the call, its arguments and the mode name, as in
// "locate(0, 5) in " followed by that name.
void Display::illegal(const char* call, std::string_view arguments) const {
    throw IllegalCall(std::string(call) + "(" + std::string(arguments) + ") in " + modeName(mode_));
}

void Display::requireGraphics(const char* call) const {
    if (mode_ == VideoMode::TextMode) illegal(call, "no pixels on the text screen");
}

// Negative colours throw. Colours above the mode's highest are lowered to highestColor(mode_)
// instead of rejected: if that is 3, colour 9 draws as 3.
int Display::clampColor(int color, const char* call) const {
    if (color < 0) illegal(call, "colour " + std::to_string(color));
    return std::min(color, highestColor(mode_));
}

// Reads the characters of one row, columns 1 to kTextColumns, and drops the attributes.
std::string Display::textRow(int row) const {
    std::string text;
    for (int column = 1; column <= kTextColumns; ++column) {
        text += static_cast<char>(textCell(row, column).character);
    }
    return text;
}

void Display::setVideoMode(VideoMode mode) {
    pc_.enter(pc_.costs.setVideoMode);
    mode_ = mode;
    frame_.fill(0);
    background_ = 0;
    paletteSet_ = 1;  // the BIOS default of the 4-colour mode; the game selects set 0
    zeroColor_ = 0;
    paper_ = 0;
    // Each mode starts with its own default ink: 7 for text, 3 for Mode4, 15 for Mode16 and
    // Mode256.
    switch (mode) {
        case VideoMode::TextMode:
            ink_ = 7;
            break;
        case VideoMode::Mode4:
            ink_ = 3;
            break;
        case VideoMode::Mode16:
        case VideoMode::Mode256:
            ink_ = 15;
            break;
    }
    // The text pages and cursor are reset in every mode, graphics included. Text printed after a
    // mode change therefore starts at row 1, column 1.
    for (auto& page : pages_) page.fill(TextCell{' ', attributeOf(7, 0)});
    cursorRow_ = 1;
    cursorColumn_ = 1;
    changed();
}

void Display::clearScreen() {
    pc_.enter(pc_.costs.clearScreen);
    if (mode_ == VideoMode::TextMode) {
        // Text mode blanks page 0 in the current ink and paper, not the default attribute. The
        // graphics modes clear the frame to colour 0 and keep the background and palette settings.
        pages_[0].fill(TextCell{' ', attributeOf(ink_, paper_)});
    } else {
        frame_.fill(0);
    }
    cursorRow_ = 1;
    cursorColumn_ = 1;
    changed();
}

void Display::setTextColor(std::optional<int> first, std::optional<int> second) {
    pc_.enter(pc_.costs.textCall);
    auto arguments = [&] {
        return (first ? std::to_string(*first) : std::string()) + ", " +
               (second ? std::to_string(*second) : std::string());
    };
    // An argument left out passes every range check and leaves its setting unchanged.
    auto inRange = [](std::optional<int> v, int low, int high) {
        return !v || (*v >= low && *v <= high);
    };
    switch (mode_) {
        case VideoMode::TextMode:
            // Ink may go up to 31 here because attributeOf turns inks from 16 up into bit 7 of the
            // cell attribute.
            if (!inRange(first, 0, 31) || !inRange(second, 0, 15))
                illegal("setTextColor", arguments());
            if (first) ink_ = *first;
            if (second) paper_ = *second;
            break;
        case VideoMode::Mode4:
            // The first argument is the background (the colour shown for 0);
            // text is always drawn in colour 3 in this mode.
            if (!inRange(first, 0, 15) || !inRange(second, 0, 1))
                illegal("setTextColor", arguments());
            if (first) background_ = *first;
            if (second) paletteSet_ = *second;
            // The background and palette set change how the whole frame is shown, so changed is
            // called even though no pixel is written.
            changed();
            break;
        case VideoMode::Mode16:
            if (!inRange(first, 0, 15) || !inRange(second, 0, 15))
                illegal("setTextColor", arguments());
            if (first) ink_ = *first;
            // Only the second argument changes what is shown, the colour displayed for 0. A new
            // ink affects only later text.
            if (second) {
                zeroColor_ = *second;
                changed();
            }
            break;
        case VideoMode::Mode256:
            // Mode256 accepts the first argument alone; any second argument throws, even 0.
            if (!inRange(first, 0, 255) || second) illegal("setTextColor", arguments());
            if (first) ink_ = *first;
            break;
    }
}

void Display::locate(int row, int column) {
    pc_.enter(pc_.costs.textCall);
    // Rows always run from 1 to kTextRows, but the column limit comes from textColumns() for the
    // current mode.
    if (row < 1 || row > kTextRows || column < 1 || column > textColumns()) {
        illegal("locate", joinArguments({row, column}));
    }
    cursorRow_ = row;
    cursorColumn_ = column;
}

// Only page 0 scrolls. Text mode moves its cells up one row and blanks the last row in the current
// colours. Graphics modes move the frame up 8 pixel rows (one text line) and clear the bottom 8
// rows to colour 0.
void Display::scroll() {
    if (mode_ == VideoMode::TextMode) {
        auto& page = pages_[0];
        std::memmove(page.data(), page.data() + kTextColumns,
                     sizeof(TextCell) * kTextColumns * (kTextRows - 1));
        std::fill(page.end() - kTextColumns, page.end(), TextCell{' ', attributeOf(ink_, paper_)});
    } else {
        std::memmove(frame_.data(), frame_.data() + 8 * kWidth, kWidth * (kHeight - 8));
        std::fill(frame_.end() - 8 * kWidth, frame_.end(), 0);
    }
    changed();
}

void Display::newLine() {
    cursorColumn_ = 1;
    // On the last row the cursor stays where it is and the contents scroll up instead.
    if (cursorRow_ >= kTextRows) {
        scroll();
        cursorRow_ = kTextRows;
    } else {
        ++cursorRow_;
    }
}

void Display::writeCharacter(std::uint8_t character) {
    // The cursor wraps to the next row only when a character is written past
    // the last column, so a text that ends in the last column does not scroll.
    if (cursorColumn_ > textColumns()) newLine();
    if (mode_ == VideoMode::TextMode) {
        pages_[0][static_cast<std::size_t>((cursorRow_ - 1) * kTextColumns + cursorColumn_ - 1)] =
            TextCell{character, attributeOf(ink_, paper_)};
    } else {
        // A text cell is opaque: glyph pixels in the text colour, the rest colour 0.
        const auto ink = static_cast<std::uint8_t>(mode_ == VideoMode::Mode4 ? 3 : ink_);
        const auto& glyph = font::kGlyphs8x8[character];
        // A graphics text cell is 8 by 8 pixels, so row 3, column 5 starts at x 32, y 16.
        const int x0 = 8 * (cursorColumn_ - 1);
        const int y0 = 8 * (cursorRow_ - 1);
        for (int y = 0; y < 8; ++y) {
            std::uint8_t* row = frame_.data() + (y0 + y) * kWidth + x0;
            for (int x = 0; x < 8; ++x)
                row[x] = font::glyphPixel(glyph, x, y) ? ink : std::uint8_t{0};
        }
    }
    // cursorColumn_ may now be one past the last column. It stays there until the next character
    // is written or a newLine.
    ++cursorColumn_;
}

void Display::printText(std::string_view text, bool endLine) {
    // The cost of the whole text is charged before any character is written. "HELLO" costs
    // textCall plus 5 textPerCharacter, and the line end adds nothing.
    pc_.enter(pc_.costs.textCall +
              pc_.costs.textPerCharacter * static_cast<std::int64_t>(text.size()));
    for (char c : text) writeCharacter(static_cast<std::uint8_t>(c));
    if (endLine) newLine();
    changed();
}

void Display::printNumber(int n, bool endLine) {
    // Zero and positive numbers get a space in place of a sign, and every number gets a trailing
    // space: 42 prints " 42 " and -7 prints "-7 ".
    std::string text = (n < 0 ? "-" : " ") + std::to_string(std::abs(n)) + " ";
    printText(text, endLine);
}

void Display::printNumberField(int n) {
    // The format "######": right-aligned in six columns, the sign directly
    // before the digits; a number too wide for the field is marked with "%".
    std::string digits = std::to_string(n);
    // -12345 is six characters and fills the field exactly, and 3 prints as five spaces then 3.
    // 1234567 prints "%1234567", so the output grows past six columns.
    if (digits.size() > 6) {
        digits = "%" + digits;
    } else {
        digits.insert(0, 6 - digits.size(), ' ');
    }
    printText(digits, false);
}

void Display::copyTextPage(int from, int to) {
    pc_.enter(pc_.costs.copyTextPage);
    // Only pages 0 and 1 exist, and copying is allowed only in text mode. The cost is charged even
    // when the call throws.
    if (mode_ != VideoMode::TextMode || from < 0 || from > 1 || to < 0 || to > 1) {
        illegal("copyTextPage", joinArguments({from, to}));
    }
    pages_[static_cast<std::size_t>(to)] = pages_[static_cast<std::size_t>(from)];
    changed();
}

void Display::fillBox(int x1, int y1, int x2, int y2, int color) {
    requireGraphics("fillBox");
    const int c = clampColor(color, "fillBox");
    // Corners may come in either order and are clipped to the screen. (-5,10)-(3,12) fills x 0..3
    // and y 10..12, an area of 12 pixels.
    const int left = std::max(std::min(x1, x2), 0);
    const int right = std::min(std::max(x1, x2), kWidth - 1);
    const int top = std::max(std::min(y1, y2), 0);
    const int bottom = std::min(std::max(y1, y2), kHeight - 1);
    // A box wholly off the screen leaves right below left or bottom above top. Its area is 0, so
    // only fillBoxCall is charged and nothing is drawn.
    const std::int64_t area =
        right >= left && bottom >= top ? std::int64_t{right - left + 1} * (bottom - top + 1) : 0;
    pc_.enter(pc_.costs.fillBoxCall + pc_.costs.fillBoxPerPixel * area);
    if (area == 0) return;
    for (int y = top; y <= bottom; ++y) {
        std::memset(frame_.data() + y * kWidth + left, c,
                    static_cast<std::size_t>(right - left + 1));
    }
    changed();
}

void Display::drawLine(int x1, int y1, int x2, int y2, int color) {
    requireGraphics("drawLine");
    const int c = clampColor(color, "drawLine");
    const int dx = std::abs(x2 - x1);
    const int dy = std::abs(y2 - y1);
    // The cost counts one pixel per step along the longer axis, so (0,0) to (10,3) costs
    // drawLineCall plus 11 drawLinePerPixel.
    pc_.enter(pc_.costs.drawLineCall + pc_.costs.drawLinePerPixel * (std::max(dx, dy) + 1));
    // One pixel per step along the major axis; both end points drawn.
    const int sx = x1 < x2 ? 1 : -1;
    const int sy = y1 < y2 ? 1 : -1;
    if (dx >= dy) {
        // error starts at half the major span and loses the minor span at each step; when it goes
        // negative the minor coordinate steps and error regains the major span. For (0,0) to
        // (10,3), error goes 5, 2, -1: y becomes 1 at x 2 and error becomes 9.
        int error = dx / 2;
        int y = y1;
        for (int x = x1;; x += sx) {
            setPixel(x, y, c);
            if (x == x2) break;
            error -= dy;
            if (error < 0) {
                y += sy;
                error += dx;
            }
        }
    } else {
        int error = dy / 2;
        int x = x1;
        for (int y = y1;; y += sy) {
            setPixel(x, y, c);
            if (y == y2) break;
            error -= dx;
            if (error < 0) {
                x += sx;
                error += dy;
            }
        }
    }
    changed();
}

void Display::plot(int x, int y, int color) {
    pc_.enter(pc_.costs.plot);
    requireGraphics("plot");
    setPixel(x, y, clampColor(color, "plot"));
    changed();
}

int Display::pixelAt(int x, int y) {
    pc_.enter(pc_.costs.pixelAt);
    requireGraphics("pixelAt");
    // A read off the screen returns -1 instead of throwing. It is checked only after the cost is
    // charged and the mode is checked.
    if (x < 0 || x >= kWidth || y < 0 || y >= kHeight) return -1;
    return frame_[static_cast<std::size_t>(y * kWidth + x)];
}

void Display::drawCircle(int x, int y, int radius, int color) {
    requireGraphics("drawCircle");
    if (radius < 0) illegal("drawCircle", joinArguments({x, y, radius, color}));
    const int c = clampColor(color, "drawCircle");
    // 8 × (radius + 1) points are charged, whatever number of pixels the loop below actually sets.
    pc_.enter(pc_.costs.drawCircleCall + pc_.costs.drawCirclePerPoint * 8 * (radius + 1));
    // The vertical radius is scaled by 213/256 (rounded half up), the aspect of
    // the 320x200 modes.
    auto s = [](int v) { return (213 * v + 128) / 256; };
    int a = 0;
    int b = radius;
    // a rises from 0 and b falls from radius until they meet, and e is the midpoint decision
    // value. Each round plots the eight mirrored points, with vertical offsets passed through s.
    // Radius 0 plots the centre eight times and stops.
    int e = 1 - radius;
    for (;;) {
        setPixel(x + b, y - s(a), c);
        setPixel(x - a, y - s(b), c);
        setPixel(x - b, y + s(a), c);
        setPixel(x + a, y + s(b), c);
        setPixel(x + a, y - s(b), c);
        setPixel(x - b, y - s(a), c);
        setPixel(x - a, y + s(b), c);
        setPixel(x + b, y + s(a), c);
        if (a >= b) break;
        if (e < 0) {
            e += 2 * a + 3;
        } else {
            e += 2 * (a - b) + 5;
            --b;
        }
        ++a;
    }
    changed();
}

void Display::putImage(int x, int y, const Image& image, PutAction action) {
    const int w = image.width();
    const int h = image.height();
    pc_.enter(pc_.costs.putImageCall + pc_.costs.putImagePerPixel * w * h);
    // The image must be non-empty, taken in the current mode and lie wholly on the screen; unlike
    // fillBox, nothing is clipped. The cost is charged before this check.
    if (image.empty() || image.mode() != mode_ || x < 0 || y < 0 || x + w > kWidth ||
        y + h > kHeight) {
        illegal("putImage", std::to_string(x) + ", " + std::to_string(y) + ", " + image.name() +
                                " " + std::to_string(w) + "x" + std::to_string(h) +
                                (action == PutAction::Xor ? ", Xor" : ", Pset"));
    }
    const std::uint8_t* source = image.data();
    std::uint8_t* target = frame_.data() + y * kWidth + x;
    // Pset copies each row as it is. Xor combines bytes, so putting the same image twice at one
    // place restores what was under it.
    if (action == PutAction::Pset) {
        for (int r = 0; r < h; ++r, source += w, target += kWidth) {
            std::memcpy(target, source, static_cast<std::size_t>(w));
        }
    } else {
        for (int r = 0; r < h; ++r, source += w, target += kWidth) {
            for (int c = 0; c < w; ++c) target[c] ^= source[c];
        }
    }
    changed();
}

void Display::getImage(int x1, int y1, int x2, int y2, Image& into) {
    // Corners may come in either order: (10,5)-(3,8) captures x 3..10 and y 5..8, a block 8 wide
    // and 4 high.
    const int left = std::min(x1, x2);
    const int top = std::min(y1, y2);
    const int w = std::abs(x2 - x1) + 1;
    const int h = std::abs(y2 - y1) + 1;
    pc_.enter(pc_.costs.getImageCall + pc_.costs.getImagePerPixel * w * h);
    auto arguments = [&] { return joinArguments({x1, y1, x2, y2}) + ", " + into.name(); };
    if (mode_ == VideoMode::TextMode || left < 0 || top < 0 || left + w > kWidth ||
        top + h > kHeight) {
        illegal("getImage", arguments());
    }
    // The slot's capacity must cover the packed words Image::packedWords counts for this mode and
    // size; if not, the message gives both sizes.
    if (!into.fits(mode_, w, h)) {
        illegal("getImage", arguments() + ": needs " +
                                std::to_string(Image::packedWords(mode_, w, h)) +
                                " words, the slot holds " + std::to_string(into.capacityWords()));
    }
    // The loop copies the frame into the buffer prepare returns, one byte per pixel, rows w bytes
    // apart. Reading draws nothing, so changed is not called.
    std::uint8_t* out = into.prepare(mode_, w, h);
    for (int r = 0; r < h; ++r) {
        std::memcpy(out + r * w, frame_.data() + (top + r) * kWidth + left,
                    static_cast<std::size_t>(w));
    }
}

}  // namespace glorpak
