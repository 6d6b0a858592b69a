#pragma once
#include <array>
#include <cstdint>
#include <optional>
#include <string_view>

#include "platform/image.h"
#include "platform/video_mode.h"

namespace glorpak {

class Pc;

// One cell of the text screen: a code page 437 character and its attribute
// (ink in bits 0-3, paper in bits 4-6, blink in bit 7).
struct TextCell {
    std::uint8_t character = ' ';
    std::uint8_t attribute = 0x07;
};

// The display adapter: the 320x200 indexed frame buffer of the graphics modes
// with its 40x25 text grid, and the 80x25 text screen with two pages.
class Display {
  public:
    static constexpr int kWidth = 320;
    static constexpr int kHeight = 200;
    static constexpr int kTextRows = 25;
    static constexpr int kTextColumns = 80;
    static constexpr int kCellPixels = 8;  // a text cell of the graphics modes is 8 by 8 pixels
    using TextPage = std::array<TextCell, kTextRows * kTextColumns>;

    explicit Display(Pc& pc);

    // --- the operations the game calls (each begins with a step boundary) ---
    void setVideoMode(VideoMode mode);
    void clearScreen();
    // The meaning of the two arguments depends on the mode; an omitted one
    // leaves its setting unchanged.
    void setTextColor(std::optional<int> first, std::optional<int> second = std::nullopt);
    void locate(int row, int column);
    void printText(std::string_view text, bool endLine);
    void printNumber(int n, bool endLine);
    void printNumberField(int n);
    void copyTextPage(int from, int to);
    void fillBox(int x1, int y1, int x2, int y2, int color);
    void drawLine(int x1, int y1, int x2, int y2, int color);
    void plot(int x, int y, int color);
    int pixelAt(int x, int y);
    void drawCircle(int x, int y, int radius, int color);
    void putImage(int x, int y, const Image& image, PutAction action);
    void getImage(int x1, int y1, int x2, int y2, Image& into);

    // --- state, read by hosts and tests without a step boundary ---
    VideoMode mode() const { return mode_; }
    const std::uint8_t* frame() const { return frame_.data(); }
    int pixel(int x, int y) const { return frame_[static_cast<std::size_t>(y * kWidth + x)]; }
    const TextPage& textPage(int page) const { return pages_[static_cast<std::size_t>(page)]; }
    const TextCell& textCell(int row, int column) const {
        return pages_[0][static_cast<std::size_t>((row - 1) * kTextColumns + (column - 1))];
    }
    int cursorRow() const { return cursorRow_; }
    int cursorColumn() const { return cursorColumn_; }
    int textInk() const { return ink_; }            // text mode: 0-31; graphics: the text colour
    int textPaper() const { return paper_; }        // text mode only: 0-15
    int background() const { return background_; }  // Mode4: colour shown for 0
    int paletteSet() const { return paletteSet_; }  // Mode4: 0 or 1
    int zeroColor() const { return zeroColor_; }    // Mode16: colour shown for 0
    int textColumns() const { return mode_ == VideoMode::TextMode ? kTextColumns : 40; }
    // Bumped at every change of the picture, so a host redraws only when needed.
    std::uint64_t version() const { return version_; }
    // The characters of one text row of the text screen (page 0), for state dumps.
    std::string textRow(int row) const;

    // Mode16/Mode4 palette view of a colour number: what a host must show.
    // (Colour tables live with the hosts; this only resolves the game's state.)

  private:
    void changed() { ++version_; }
    void illegal(const char* call, std::string_view arguments) const;
    int clampColor(int color, const char* call) const;
    void requireGraphics(const char* call) const;
    void writeCharacter(std::uint8_t character);
    void newLine();
    void scroll();
    void setPixel(int x, int y, int color) {
        if (x >= 0 && x < kWidth && y >= 0 && y < kHeight)
            frame_[static_cast<std::size_t>(y * kWidth + x)] = static_cast<std::uint8_t>(color);
    }

    Pc& pc_;
    VideoMode mode_ = VideoMode::TextMode;
    std::array<std::uint8_t, kWidth * kHeight> frame_{};
    std::array<TextPage, 2> pages_{};
    int cursorRow_ = 1;
    int cursorColumn_ = 1;
    int ink_ = 7;
    int paper_ = 0;
    int background_ = 0;
    int paletteSet_ = 0;
    int zeroColor_ = 0;
    std::uint64_t version_ = 0;
};

}  // namespace glorpak
