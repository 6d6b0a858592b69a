#pragma once
// Helpers for the tests of bombs, the Base's destruction, the mystery ship and
// the score display: a formation placed by hand, text read back from the
// frame, seeds chosen for their first draws, the tones requested since a
// mark, and a watcher that sees the screen between every two PC operations.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "app/game.h"
#include "combat/base_missile.h"
#include "combat/bombs.h"
#include "platform/font.h"
#include "present/layout.h"

namespace glorpak::testing::fight {

// A fresh wave's Formation at (originX, originY), every invader alive (or
// none), nothing drawn.
inline void placeFormation(Game& g, int originX, int originY, bool alive = true) {
    Formation& f = g.formation;
    for (int c = 1; c <= kColumns; ++c) f.columnX[c] = static_cast<i16>(layout::columnOffset(c));
    for (int r = 1; r <= kRows; ++r) f.rowY[r] = static_cast<i16>(layout::rowOffset(r));
    for (int c = 1; c <= kColumns; ++c) {
        for (int r = 1; r <= kRows; ++r) f.alive[c][r] = alive ? 1 : 0;
        f.columnCount[c] = alive ? 5 : 0;
    }
    for (int r = 1; r <= kRows; ++r) f.rowCount[r] = alive ? 11 : 0;
    f.originX = f.prevOriginX = static_cast<i16>(originX);
    f.originY = f.prevOriginY = static_cast<i16>(originY);
    f.leftColumn = 1;
    f.rightColumn = kColumns;
    f.topRow = 1;
    f.bottomRow = kRows;
}

// A one-player game in progress for player one: three bases, no missile in flight.
inline void playerOneInPlay(Game& g) {
    g.demoMode = 0;
    g.playerCount = 1;
    g.currentPlayer = 1;
    g.lives = 3;
    g.shotReady = 1;
}

// A bomb falling in `column` at (x, y), a missile in flight at (x, y) and a
// mystery ship flying at x, each drawn as the game draws it.
inline void placeBomb(Game& g, int column, int x, int y) {
    g.bombActive[column] = 1;
    g.bombX[column] = static_cast<i16>(x);
    g.bombY[column] = static_cast<i16>(y);
    putBomb(g, x, y);
}
inline void placeMissile(Game& g, int x, int y) {
    g.shotReady = 0;
    g.shotX = static_cast<i16>(x);
    g.shotY = static_cast<i16>(y);
    putShot(g);
}
inline void placeShip(Game& g, int x) {
    g.mysteryActive = 1;
    g.mysteryX = static_cast<i16>(x);
    g.mysteryDX = 2;
    g.mysteryMoveDue = 1;
    g.pc.display.putImage(x, layout::kMysteryY, g.images.MysteryImage, PutAction::Xor);
}

// The character in text cell (row, column) of a graphics mode, read back from
// the frame: the glyph whose set pixels are exactly the cell's non-zero pixels.
// '?' when no glyph matches.
inline char cellCharacter(const Display& d, int row, int column) {
    const int x0 = 8 * (column - 1);
    const int y0 = 8 * (row - 1);
    auto matches = [&](int code) {
        const auto& glyph = font::kGlyphs8x8[static_cast<std::size_t>(code)];
        for (int y = 0; y < 8; ++y) {
            for (int x = 0; x < 8; ++x) {
                if (font::glyphPixel(glyph, x, y) != (d.pixel(x0 + x, y0 + y) != 0)) return false;
            }
        }
        return true;
    };
    for (int code = 32; code < 127; ++code) {
        if (matches(code)) return static_cast<char>(code);
    }
    return '?';
}

inline std::string screenText(const Display& d, int row, int column, int length) {
    std::string text;
    for (int i = 0; i < length; ++i) text += cellCharacter(d, row, column + i);
    return text;
}

// The colours of the set pixels of one text cell (empty when it is blank).
inline std::vector<int> inkColours(const Display& d, int row, int column) {
    std::vector<int> colours;
    for (int y = 8 * (row - 1); y < 8 * row; ++y) {
        for (int x = 8 * (column - 1); x < 8 * column; ++x) {
            if (d.pixel(x, y) != 0) colours.push_back(d.pixel(x, y));
        }
    }
    return colours;
}

// Whether the screen rectangle at (x, y) holds exactly the image's pixels.
inline bool showsImage(const Display& d, int x, int y, const Image& image) {
    for (int r = 0; r < image.height(); ++r) {
        for (int c = 0; c < image.width(); ++c) {
            if (d.pixel(x + c, y + r) != image.pixel(c, r)) return false;
        }
    }
    return true;
}

inline bool screenBlank(const Display& d) {
    for (int y = 0; y < Display::kHeight; ++y) {
        for (int x = 0; x < Display::kWidth; ++x) {
            if (d.pixel(x, y) != 0) return false;
        }
    }
    return true;
}

// The first `count` draws of the random source after reseed(seed).
inline std::vector<float> firstDraws(std::uint64_t seed, int count) {
    Pc scratch;
    scratch.random.reseed(seed);
    std::vector<float> draws;
    draws.reserve(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) draws.push_back(scratch.random.randomUnit());
    return draws;
}

// The smallest seed whose first `count` draws satisfy `wanted`.
inline std::uint64_t seedWhere(int count,
                               const std::function<bool(const std::vector<float>&)>& wanted) {
    Pc scratch;
    for (std::uint64_t seed = 1;; ++seed) {
        scratch.random.reseed(seed);
        std::vector<float> draws;
        draws.reserve(static_cast<std::size_t>(count));
        for (int i = 0; i < count; ++i) draws.push_back(scratch.random.randomUnit());
        if (wanted(draws)) return seed;
    }
}

// The tones requested since `mark` (a toneCount() taken before).
inline std::vector<Tone> tonesSince(const Speaker& s, std::uint64_t mark) {
    std::vector<Tone> tones;
    for (std::uint64_t i = mark; i < s.toneCount(); ++i) {
        tones.push_back(s.schedule()[static_cast<std::size_t>(i - s.firstIndex())]);
    }
    return tones;
}

// Whether a tone lasts `ticks` clock ticks of 1/18.2 s (to within a microsecond).
inline bool lastsTicks(const Tone& tone, double ticks) {
    const double expectedNs = ticks * Clock::kNsPerSecond / 18.2;
    const double difference = static_cast<double>(tone.durationNs) - expectedNs;
    return difference < 1'000 && difference > -1'000;
}

// Sees the screen at every step boundary where it has changed, that is between
// every two operations of the code under test. It borrows the PC's periodic
// timer with a period far shorter than any operation; use it only around
// steps that do not touch the timer themselves.
class ScreenWatch {
  public:
    ScreenWatch(Pc& pc, std::function<void(const Display&)> look)
        : pc_(pc), look_(std::move(look)) {
        pc_.setTimerHandler([this] {
            if (pc_.display.version() == seen_) return;
            seen_ = pc_.display.version();
            look_(pc_.display);
        });
        pc_.armTimer(1'000);
    }
    ~ScreenWatch() {
        pc_.setTimerHandler({});
        pc_.disableTimer();
    }
    ScreenWatch(const ScreenWatch&) = delete;
    ScreenWatch& operator=(const ScreenWatch&) = delete;
    // The screen as the code under test left it, after its last operation.
    void finish() { look_(pc_.display); }

  private:
    Pc& pc_;
    std::function<void(const Display&)> look_;
    std::uint64_t seen_ = ~std::uint64_t{0};
};

}  // namespace glorpak::testing::fight
