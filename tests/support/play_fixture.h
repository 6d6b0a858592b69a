#pragma once
// Helpers for the tests of the march, waves and turns, key flags, polling and
// the missile: a game started as the attract screen starts one, a log of the
// cells a sweep visits, a host that reads the turn messages off the screen,
// the missile aimed at a pixel of a figure, and scan codes queued in time.
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "app/game.h"
#include "app/startup.h"
#include "combat/base_missile.h"
#include "flow/march.h"
#include "flow/waves.h"
#include "input/key_routine.h"
#include "present/attract_screen.h"
#include "support/fight_fixture.h"

namespace glorpak::testing::play {

// Set-1 scan codes of the keys a game reads.
constexpr std::uint8_t kSpace = 0x39, kSpaceUp = 0xB9, kRight = 0x4D, kRightUp = 0xCD, kLeft = 0x4B,
                       kLeftUp = 0xCB, kS = 0x1F, kEsc = 0x01, kQ = 0x10;

// A real game as the attract screen starts it after 1 or 2 (without its
// scene), then the start of the game as the main loop runs it. Bombs are
// switched off (no slot is ever visited) so that nothing random interferes;
// tests that want them set bombsPerStep back.
inline void startGame(Game& g, int players) {
    g.firstTurn = 1;  // as the attract screen sets it when it begins
    setGameStartValues(g);
    startRealGame(g, players);
    g.bombsPerStep = 0;
    glorpak::startGame(g);
}

// The top-left corner of invader (c, r) at the Formation's current origin.
inline std::pair<int, int> invaderPlace(const Game& g, int c, int r) {
    const Formation& f = g.formation;
    return {f.originX + f.columnX[c], f.originY + f.rowY[r]};
}

// Puts the missile in flight over a set pixel of `image` standing at (x, y),
// so that the next stepMissile finds it at its tip. Columns near the middle of
// the image are preferred (an invader's leftmost column would be taken for the
// next cell once the march has stepped); the missile is drawn as fireMissile would.
inline void aimMissileAt(Game& g, const Image& image, int x, int y) {
    const int middle = image.width() / 2;
    const int firstColumn = image.width() > 1 ? 1 : 0;
    for (int offset = 0; offset < image.width(); ++offset) {
        for (int column : {middle + offset, middle - offset}) {
            if (column < firstColumn || column >= image.width()) continue;
            for (int row = 0; row < image.height(); ++row) {
                if (image.pixel(column, row) == 0) continue;
                g.shotReady = 0;
                g.shotX = static_cast<i16>(x + column);
                g.shotY = static_cast<i16>(y + row);
                putShot(g);
                return;
            }
        }
    }
}

// Records the cells the march visits, in order: the sweep position at every
// step boundary, with repeats and positions outside the grid left out. It
// rides on do-nothing mouse motion events queued at every boundary to come.
class CellLog {
  public:
    explicit CellLog(Game& g, std::uint64_t boundaries = 200'000) : g_(g) {
        const std::uint64_t first = g.pc.boundaryCount() + 1;
        for (std::uint64_t b = first; b < first + boundaries; ++b) {
            g.pc.queueInputAtBoundary(b, InputEvent::motion(0, 0));
        }
        g.pc.setInputObserver([this](std::uint64_t, const InputEvent&) { look(); });
    }
    ~CellLog() { g_.pc.setInputObserver({}); }
    CellLog(const CellLog&) = delete;
    CellLog& operator=(const CellLog&) = delete;

    // While paused, sweep positions written by steps other than the sweep
    // (setupWave's and startTurn's loops) are not taken for visited cells.
    void pause() { paused_ = true; }
    void resume() { paused_ = false; }
    // Forgets the cells seen so far (the position last seen stays, so that a
    // sweep's leftover position is not taken for the next sweep's first cell).
    void clear() { cells_.clear(); }
    const std::vector<std::pair<int, int>>& cells() const { return cells_; }

    // A finished sweep leaves its position one past its last column and row,
    // which can name a real cell (one invader at (6, 3) leaves (7, 2)); the
    // closing tone's boundary saw it there. Call after each sweep.
    void sweepEnded() {
        const Formation& f = g_.formation;
        if (!cells_.empty() && cells_.back() == std::pair<int, int>{f.sweepColumn, f.sweepRow}) {
            cells_.pop_back();
        }
    }

  private:
    void look() {
        if (paused_) return;
        const Formation& f = g_.formation;
        const std::pair<int, int> at{f.sweepColumn, f.sweepRow};
        if (at.first < 1 || at.first > kColumns || at.second < 1 || at.second > kRows) return;
        if (at == last_) return;
        last_ = at;
        cells_.push_back(at);
    }

    Game& g_;
    bool paused_ = false;
    std::pair<int, int> last_{};
    std::vector<std::pair<int, int>> cells_;
};

// The cells of a sweep over columns left..right and rows bottom..top, in the
// order the march visits them: bottom row first, left to right in each row.
// One sweep, and the cells it visited.
inline std::vector<std::pair<int, int>> loggedSweep(Game& g, CellLog& log) {
    log.clear();
    marchSweep(g);
    log.sweepEnded();
    return log.cells();
}

inline std::vector<std::pair<int, int>> sweepOrder(int left, int right, int top, int bottom) {
    std::vector<std::pair<int, int>> cells;
    for (int r = bottom; r >= top; --r) {
        for (int c = left; c <= right; ++c) cells.emplace_back(c, r);
    }
    return cells;
}

// A host that reads the turn and game-over messages off the screen at every
// frame and keeps each distinct text it sees, in order.
class MessageWatch : public Host {
  public:
    explicit MessageWatch(Pc& pc) : pc_(pc) { pc_.setHost(this); }
    ~MessageWatch() override { pc_.setHost(nullptr); }
    MessageWatch(const MessageWatch&) = delete;
    MessageWatch& operator=(const MessageWatch&) = delete;

    void frame(Pc& pc) override {
        const Display& d = pc.display;
        note(trim(fight::screenText(d, 10, 15, 11)));
        note(trim(fight::screenText(d, 11, 12, 18)));
        note(trim(fight::screenText(d, 12, 15, 11)));
        if (pc.timerEnabled()) timerSeenOn_ = true;
    }
    const std::vector<std::string>& seen() const { return seen_; }
    // Whether the MysteryShip timer was found enabled at any frame.
    bool timerSeenOn() const { return timerSeenOn_; }

  private:
    static std::string trim(std::string text) {
        while (!text.empty() && text.back() == ' ') text.pop_back();
        while (!text.empty() && text.front() == ' ') text.erase(text.begin());
        return text;
    }
    void note(const std::string& text) {
        if (text.empty() || text.find('?') != std::string::npos) return;
        for (const std::string& s : seen_) {
            if (s == text) return;
        }
        seen_.push_back(text);
    }

    Pc& pc_;
    std::vector<std::string> seen_;
    bool timerSeenOn_ = false;
};

// A key event `seconds` of virtual time from now; a cursor arrow comes with
// its 0xE0 prefix as the separate cursor keys send it.
inline void keyAt(Game& g, double seconds, std::uint8_t code, bool cursorKey = false) {
    const auto at = g.pc.clock.now() + static_cast<std::int64_t>(seconds * Clock::kNsPerSecond);
    if (cursorKey) g.pc.queueInputAt(at, InputEvent::key(0xE0));
    g.pc.queueInputAt(at, InputEvent::key(code));
}

}  // namespace glorpak::testing::play
