// Plays the games of the golden recordings (tests/golden): a simple player
// that looks at the game at every host frame, as a person looks at the screen,
// and presses keys or moves the mouse, while the run is recorded like any
// other. tools/regen-golden runs it; the tests never do, they only replay what
// it recorded.
//
//   glorpak_golden_bot [--trace] NAME RECORDING STORE
//
// NAME picks one of the plans below. The run stops once the plan's goals have
// all been seen and a little more time has passed; it prints the virtual time
// it stopped at ("end SECONDS"), which the replay's final outputs are due at.
// Exit codes: 0 done, 1 the goals were not all reached in time, 2 bad use.
// --trace prints what it sees twice a second, and the last frames before each
// lost Base, on stderr.
//
// The player only reads the Game record and the picture, which cost the PC
// nothing, and sends input as the window does (due at the next step
// boundary), so the run is exactly what its recording replays.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "app/game.h"
#include "host/common/session.h"
#include "host/common/virtual_time.h"
#include "host/headless/headless_host.h"
#include "platform/host.h"
#include "platform/scan_codes.h"
#include "present/layout.h"

namespace glorpak {
namespace {

constexpr std::int64_t kNs = Clock::kNsPerSecond;

// Set-1 scan codes; a break code is the make code + 0x80.
constexpr std::uint8_t kExtended = kExtendedPrefix, kBreak = kBreakBit;
constexpr std::uint8_t kRight = makeCode(PcKey::ArrowRight), kLeft = makeCode(PcKey::ArrowLeft),
                       kSpace = makeCode(PcKey::Space), kOne = makeCode(PcKey::Digit1),
                       kTwo = makeCode(PcKey::Digit2), kS = makeCode(PcKey::KeyS),
                       kQ = makeCode(PcKey::KeyQ), kX = makeCode(PcKey::KeyX);

// The play field as the game draws it.
using layout::kBaseMaxX, layout::kBaseMinX, layout::kMysteryY, layout::kShieldHeight,
    layout::kShieldWidth, layout::kShieldY;
constexpr int kBaseY = layout::kBaseLine, kBaseWidth = 14;
constexpr int kLaunchY = 171, kMysteryWidth = 18;
constexpr int kInvaderHeight = 8;

// What the player does and what the run must show before it stops.
struct Plan {
    const char* name;
    int adapter;        // 0 CGA, 1 EGA, 2 VGA
    const char* speed;  // "s", "m", "f"
    std::uint64_t seed;
    std::int64_t startTimeOfDayNs;
    const char* arguments;  // the game's own command line
    int players;
    double watchDemoSeconds;      // the demonstration game is watched this long first
    double carelessAfterSeconds;  // from this long into a turn, bombs are sought instead of dodged
    bool carelessOnlyAfterMysteryHit;
    bool mouseAfterFirstLoss;  // plays with the mouse once a Base has been lost
    bool toggleSound;          // switches the sound off and on again during play
    bool quitWhenDone;         // ends the game with Q once the goals are met
    // Goals.
    int needWavesCleared;
    bool needBonus, needMysteryHit, needTurns, needGameOver;
    int needLostBases;
    double maxSeconds;  // a plan that has not reached its goals by then fails
};

constexpr std::int64_t hms(int h, int m, int s) {
    return (std::int64_t{h} * 3600 + m * 60 + s) * kNs;
}

const Plan kPlans[] = {
    // One player, well played: two cleared waves and the bonus base, then
    // Bases lost once the player stops dodging.
    {"vga", 2,     "m",   20240611, hms(9, 30, 0), "",    1,     0,     150, false,
     false, false, false, 2,        true,          false, false, false, 2,   420},
    // Two players taking turns, the MysteryShip hit, until both are out.
    {"ega", 1,     "f",   77, hms(21, 5, 17), "2",  2,    0,    15, true,
     false, false, false, 0,  false,          true, true, true, 3,  420},
    // The demonstration game first; then one player, the MysteryShip hit, the
    // mouse after the first lost Base, the sound off and on, the game ended with Q.
    {"cga", 0,    "s",  4242, hms(0, 0, 5), "",   1,     12,   40, false,
     true,  true, true, 0,    false,        true, false, true, 1,  420},
};

class Bot : public Host {
  public:
    Bot(Game& g, const Plan& plan, bool trace) : g_(g), plan_(plan), trace_(trace) {}

    void frame(Pc& pc) override {
        inner_.frame(pc);
        now_ = pc.clock.now() - pc.startNs();
        pending_.clear();
        observe(pc);
        if (trace_ && now_ / (kNs / 2) != lastTrace_) {
            lastTrace_ = now_ / (kNs / 2);
            const Formation& f = g_.formation;
            std::fprintf(stderr,
                         "%7.2f p%d lives %d/%d score %d killed %d origin %d,%d base %d shot %d,%d "
                         "myst %d@%d\n",
                         static_cast<double>(now_) / kNs, g_.currentPlayer, g_.lives,
                         g_.playerSlot.lives, g_.score, g_.invadersKilled, f.originX, f.originY,
                         g_.baseX, g_.shotReady, g_.shotY, g_.mysteryActive, g_.mysteryX);
        }
        if (releaseSpace_) {
            send(kSpace | kBreak);
            releaseSpace_ = false;
        }
        if (releaseKey_) {
            send(*releaseKey_ | kBreak);
            releaseKey_.reset();
        }
        if (releaseButton_) {
            pending_.push_back(InputEvent::mouseButton(1, false));
            releaseButton_ = false;
        }
        if (goalsMet() && !endAt_) endAt_ = now_ + 3 * kNs;
        if (endAt_ && now_ >= *endAt_) stop(pc);
        if (now_ > static_cast<std::int64_t>(plan_.maxSeconds * kNs)) {
            report(stderr);
            std::fprintf(stderr, "golden bot: the plan '%s' did not reach its goals in time\n",
                         plan_.name);
            failed_ = true;
            stop(pc);
        }
        if (pending_.empty()) decide(pc);
        for (const InputEvent& e : pending_) pc.queueInputAtBoundary(pc.boundaryCount() + 1, e);
    }

    bool failed() const { return failed_; }
    std::int64_t endedAt() const { return now_; }

    void report(std::FILE* out) const {
        std::fprintf(
            out,
            "%s: invaders hit %d (%d with the mouse), bombs %s, shield hole %s, Bases lost %d, "
            "MysteryShip seen %s, hit %d, waves cleared %d, bonus %s, turn changes %d, game over "
            "%s, "
            "best score %d\n",
            plan_.name, hits_, mouseHits_, yes(bombSeen_), yes(shieldHole_), lostBases_,
            yes(mysterySeen_), mysteryHits_, wavesCleared_, yes(bonus_), turnChanges_,
            yes(gameOver_), bestScore_);
    }

  private:
    static const char* yes(bool b) { return b ? "yes" : "no"; }

    bool gameRunning() const { return g_.demoMode == 0 && g_.lives > 0; }

    bool goalsMet() const { return reached(false, false); }

    // The plan's goals, leaving out the lost Bases or the game over if asked.
    bool reached(bool exceptLosses, bool exceptGameOver) const {
        if (hits_ == 0 || !bombSeen_ || !shieldHole_ || !mysterySeen_) return false;
        if (!exceptLosses && lostBases_ < plan_.needLostBases) return false;
        if (wavesCleared_ < plan_.needWavesCleared) return false;
        if (plan_.needBonus && !bonus_) return false;
        if (plan_.needMysteryHit && mysteryHits_ == 0) return false;
        if (plan_.needTurns && turnChanges_ < 3) return false;
        if (plan_.watchDemoSeconds > 0 && !demoWatched_) return false;
        if (plan_.mouseAfterFirstLoss && mouseHits_ < 5) return false;
        if (plan_.toggleSound && soundToggles_ < 2) return false;
        if (!exceptGameOver && !exceptLosses && plan_.needGameOver && !gameOver_) return false;
        return true;
    }

    // The player leaves as one who closes the window: the run ends at this frame.
    [[noreturn]] void stop(Pc&) { throw HostEnded{HostEnded::Reason::WindowClosed}; }

    // --- what happened so far, seen at host frames ---
    int livesOf(int player) const {
        return player == g_.currentPlayer ? g_.lives : g_.playerSlot.lives;
    }

    int litShieldPixels(const Pc& pc) const {
        const std::uint8_t* frame = pc.display.frame();
        int lit = 0;
        for (int k = 0; k < 4; ++k) {
            const int x0 = 32 + 70 * k;
            for (int y = kShieldY; y < kShieldY + kShieldHeight; ++y) {
                for (int x = x0; x < x0 + kShieldWidth; ++x)
                    lit += frame[y * Display::kWidth + x] != 0;
            }
        }
        return lit;
    }

    void observe(const Pc& pc) {
        const bool playing = gameRunning();
        if (g_.demoMode == 1 && g_.lives > 0) {
            if (!demoSince_) demoSince_ = now_;
        }
        if (!playing) {
            if (hadGame_ && g_.demoMode == 0 && g_.lives == 0) gameOver_ = true;
            prev_.reset();
            return;
        }
        hadGame_ = true;
        bestScore_ = std::max<int>(bestScore_, g_.score);
        for (int c = 1; c <= kColumns; ++c) bombSeen_ = bombSeen_ || g_.bombActive[c] == 1;
        mysterySeen_ = mysterySeen_ || g_.mysteryActive == 1;
        if (g_.nextWave == 1 && !inWavePause_) ++wavesCleared_;
        inWavePause_ = g_.nextWave == 1;
        const int lit = litShieldPixels(pc);
        if (prev_) {
            const Snapshot& p = *prev_;
            if (g_.currentPlayer != p.player) {
                ++turnChanges_;
                turnStart_ = now_;
                intactShields_ = 0;
            }
            for (int player = 1; player <= 2; ++player) {
                const int before = player == p.player ? p.lives : p.slotLives;
                if (livesOf(player) < before) {
                    ++lostBases_;
                    if (trace_) {
                        for (const std::string& line : history_) std::fputs(line.c_str(), stderr);
                    }
                }
            }
            if (g_.currentPlayer == p.player && g_.invadersKilled > p.killed) {
                hits_ += g_.invadersKilled - p.killed;
                if (usingMouse_) mouseHits_ += g_.invadersKilled - p.killed;
            }
            if (g_.currentPlayer == p.player && g_.bonusAwarded == 1 && p.bonus == 0) bonus_ = true;
            const int gained = g_.score - p.score;
            if (p.mystery == 1 && g_.mysteryActive == 0 && g_.currentPlayer == p.player &&
                (gained == 50 || gained == 100 || gained == 125 || gained == 150 ||
                 gained == 300)) {
                ++mysteryHits_;
            }
            if (g_.invadersKilled < p.killed) intactShields_ = 0;
        }
        // Fresh shields are the most lit the shields ever are in a wave; a few
        // pixels fewer later on is a hole (bombs or the Base's own missile).
        if (g_.invadersKilled == 0 || intactShields_ == 0)
            intactShields_ = std::max(intactShields_, lit);
        const Formation& f = g_.formation;
        const bool invadersAbove = f.originY + f.rowY[f.bottomRow] + kInvaderHeight < kShieldY;
        if (intactShields_ > 0 && lit + 3 <= intactShields_ && invadersAbove) shieldHole_ = true;
        if (!turnStart_) turnStart_ = now_;
        if (trace_) {
            std::string line = "    t " + std::to_string(now_ / 1000000) + " base " +
                               std::to_string(g_.baseX) + " held " + std::to_string(held_) +
                               " bombs";
            for (int c = 1; c <= kColumns; ++c) {
                if (g_.bombActive[c] == 1)
                    line += " " + std::to_string(g_.bombX[c]) + "," + std::to_string(g_.bombY[c]);
            }
            history_.push_back(line + "\n");
            if (history_.size() > 250) history_.erase(history_.begin());
        }
        prev_ = Snapshot{g_.currentPlayer, g_.lives, g_.playerSlot.lives, g_.invadersKilled,
                         g_.bonusAwarded,  g_.score, g_.mysteryActive};
    }

    // --- sending input ---
    void send(std::uint8_t code) { pending_.push_back(InputEvent::key(code)); }
    void sendExtended(std::uint8_t code) {
        send(kExtended);
        send(code);
    }
    void tap(std::uint8_t code) {
        send(code);
        releaseKey_ = code;
        lastTap_ = now_;
    }
    void hold(int direction) {  // -1 left, 0 none, +1 right
        // The game forgets held keys when a turn starts (its flags are
        // cleared): press again what it no longer knows is held.
        const bool forgotten =
            held_ != 0 && g_.keyFlags.arrowsHeld == 0 && now_ - heldSince_ > kNs / 20;
        if (direction == held_ && !forgotten) return;
        heldSince_ = now_;
        if (held_ == 1) sendExtended(kRight | kBreak);
        if (held_ == -1) sendExtended(kLeft | kBreak);
        if (direction == 1) sendExtended(kRight);
        if (direction == -1) sendExtended(kLeft);
        held_ = direction;
    }
    void fire() {
        if (usingMouse_) {
            pending_.push_back(InputEvent::mouseButton(1, true));
            releaseButton_ = true;
        } else {
            send(kSpace);
            releaseSpace_ = true;
        }
    }
    void move(int direction) {
        if (!usingMouse_) {
            hold(direction);
        } else if (direction != 0) {
            pending_.push_back(InputEvent::motion(direction, 0));
        }
    }

    // --- deciding ---
    void decide(Pc& pc) {
        const bool sinceLastTap = now_ - lastTap_ > kNs;
        if (pc.display.mode() == VideoMode::TextMode) {
            if (sinceLastTap) tap(kSpace);  // the title screen: any key
            return;
        }
        if (g_.demoMode == 1 && g_.lives > 0) {
            // The demonstration game: any key ends it once it has been watched.
            if (demoSince_ &&
                now_ - *demoSince_ >= static_cast<std::int64_t>(plan_.watchDemoSeconds * kNs) &&
                sinceLastTap) {
                demoWatched_ = true;
                tap(kX);
            }
            return;
        }
        if (!gameRunning()) {
            hold(0);
            // The attract screen: the demonstration game first when the plan
            // wants it, then a game, only one.
            const bool waitForDemo = plan_.watchDemoSeconds > 0 && !demoWatched_;
            if (!waitForDemo && !hadGame_ && sinceLastTap) tap(plan_.players == 2 ? kTwo : kOne);
            return;
        }
        play();
    }

    // A falling bomb's column and the march cells until it reaches the Base line.
    struct Bomb {
        int x = 0;
        int cellsToImpact = 0;
    };

    std::vector<Bomb> fallingBombs() const {
        std::vector<Bomb> out;
        for (int c = 1; c <= kColumns; ++c) {
            if (g_.bombActive[c] != 1) continue;
            const int fall = std::max(0, kBaseY - (g_.bombY[c] + 6));
            const int visits = fall / std::max<int>(1, g_.bombStep);
            out.push_back({g_.bombX[c], visits * kColumns / std::max<int>(1, g_.bombsPerStep)});
        }
        return out;
    }

    static bool overlaps(const Bomb& b, int baseX) {
        return b.x + 1 >= baseX - 2 && b.x <= baseX + kBaseWidth + 1;
    }

    // March cells the Base needs to move by `pixels`.
    int cellsFor(int pixels) const {
        const int perCell = std::max(1, g_.baseStep * (usingMouse_ ? g_.mouseSteps : 1));
        return std::abs(pixels) / perCell * (usingMouse_ ? 8 : 1);
    }

    // The Base can go to `goal` and stay there: nothing lands on the way as it
    // passes, and nothing lands at the goal after it arrives.
    bool reachable(int goal, const std::vector<Bomb>& bombs) const {
        // A frame's worth of cells: keys change only at host frames.
        constexpr int kMargin = 6;
        const int x = g_.baseX;
        const int step = goal > x ? 1 : -1;
        for (int q = x + step; goal != x && q != goal; q += step) {
            const int arrival = cellsFor(q - x);
            for (const Bomb& b : bombs) {
                if (overlaps(b, q) && std::abs(b.cellsToImpact - arrival) < kMargin) return false;
            }
        }
        const int arrival = cellsFor(goal - x);
        for (const Bomb& b : bombs) {
            if (overlaps(b, goal) && b.cellsToImpact + kMargin >= arrival) return false;
        }
        return true;
    }

    // Cells of the march the missile needs to climb from the Base to y.
    int flightCells(int y) const {
        return std::max(0, kLaunchY - y) / std::max<int>(1, g_.shotStep);
    }

    int liveCells() const {
        const Formation& f = g_.formation;
        return std::max(1, (f.rightColumn - f.leftColumn + 1) * (f.bottomRow - f.topRow + 1));
    }

    // Where the Base should stand to hit column c's lowest invader, or nothing.
    std::optional<int> aimAtColumn(int c) const {
        const Formation& f = g_.formation;
        if (f.columnCount[c] <= 0) return std::nullopt;
        int row = 0;
        for (int r = kRows; r >= 1; --r) {
            if (f.alive[c][r] == 1) {
                row = r;
                break;
            }
        }
        if (row == 0) return std::nullopt;
        // Follow the march cell by cell from the cell being visited now: the
        // missile leaves at this cell's poll and climbs at every cell after
        // it; the invader moves when the sweep reaches its cell, and a new
        // sweep moves the Formation on (turning and dropping at the sides).
        int originX = f.originX, originY = f.originY, step = f.marchStep;
        int column = f.sweepColumn, sweepRow = f.sweepRow;
        const bool inSweep = sweepRow >= f.topRow && sweepRow <= f.bottomRow &&
                             column >= f.leftColumn && column <= f.rightColumn;
        if (!inSweep) {
            column = f.rightColumn;
            sweepRow = f.topRow;
        }
        const bool redrawn = !inSweep || row > sweepRow || (row == sweepRow && c <= column);
        int drawnX = redrawn ? originX : f.prevOriginX;
        int drawnY = redrawn ? originY : f.prevOriginY;
        int shotY = kLaunchY;
        for (int cell = 0; cell < 5000; ++cell) {
            if (++column > f.rightColumn) {
                column = f.leftColumn;
                if (--sweepRow < f.topRow) {
                    sweepRow = f.bottomRow;
                    originX += step;
                    if (18 * f.rightColumn + originX > 280) {
                        step = f.leftwardStep;
                        originY += 7;
                    } else if (18 * f.leftColumn + originX < 35) {
                        step = f.rightwardStep;
                        originY += 7;
                    }
                }
            }
            if (column == c && sweepRow == row) {
                drawnX = originX;
                drawnY = originY;
            }
            shotY -= std::max<int>(1, g_.shotStep);
            if (shotY <= drawnY + f.rowY[row] + kInvaderHeight - 1) break;
        }
        const int x = drawnX + f.columnX[c];
        if (x + 2 < kBaseMinX || x > kBaseMaxX + 6) return std::nullopt;
        return std::clamp(x, kBaseMinX,
                          kBaseMaxX);  // the missile leaves at baseX + 6, the invader's middle
    }

    // The MysteryShip: where the Base would fire from `later` cells from now
    // to meet it (the ship moves every second cell), if the way up is clear
    // of invaders then.
    std::optional<int> aimAtMystery(int later = 0) const {
        if (g_.mysteryActive != 1) return std::nullopt;
        const int cells = later + flightCells(kMysteryY + 8);
        const int shipMiddle = g_.mysteryX + kMysteryWidth / 2 + g_.mysteryDX * cells / 2;
        const int baseX = shipMiddle - 6;
        if (baseX < kBaseMinX || baseX > kBaseMaxX) return std::nullopt;
        // The invaders under the missile's way when it leaves and when it
        // passes their rows (the march's turns left out).
        const Formation& f = g_.formation;
        const int shotX = baseX + 6;
        const int passing = flightCells(f.originY + f.rowY[f.bottomRow]);
        for (const int after : {later, later + passing}) {
            const int originX = f.originX + f.marchStep * after / liveCells();
            const int c = (shotX - originX + 19) / 18;
            if (c >= 1 && c <= kColumns && f.columnCount[c] > 0) return std::nullopt;
        }
        return baseX;
    }

    // The soonest place the Base can reach in time to fire at the ship from.
    std::optional<int> mysteryAmbush(const std::vector<Bomb>& bombs) const {
        for (int later = 0; later < 600; later += 2) {
            const auto at = aimAtMystery(later);
            if (at && cellsFor(*at - g_.baseX) + 4 <= later && reachable(*at, bombs)) return at;
        }
        return std::nullopt;
    }

    void play() {
        const int turnSeconds = turnStart_ ? static_cast<int>((now_ - *turnStart_) / kNs) : 0;
        // Careless after a while in a turn while the plan wants more lost
        // Bases (for some plans only once the MysteryShip has been hit), and
        // once nothing but lost Bases or the game's end is missing.
        const bool mysteryFirst = plan_.carelessOnlyAfterMysteryHit && mysteryHits_ == 0;
        const bool wantsLosses = lostBases_ < plan_.needLostBases;
        const bool careful =
            !(wantsLosses && turnSeconds >= plan_.carelessAfterSeconds && !mysteryFirst) &&
            !goalsMetButLosses();
        if (plan_.mouseAfterFirstLoss && lostBases_ > 0 && !usingMouse_) {
            hold(0);
            usingMouse_ = true;
            return;
        }
        if (plan_.toggleSound && soundToggles_ < 2 && hits_ >= 8 + 10 * soundToggles_ &&
            held_ == 0) {
            tap(kS);
            ++soundToggles_;
            return;
        }
        if (plan_.quitWhenDone && goalsMetButGameOver() && held_ == 0) {
            tap(kQ);
            return;
        }
        const int x = g_.baseX;
        const std::vector<Bomb> bombs = careful ? fallingBombs() : std::vector<Bomb>{};
        // Out of the way of a bomb about to land: the nearest place that is safe.
        bool threatened = false;
        for (const Bomb& b : bombs)
            threatened = threatened || (overlaps(b, x) && b.cellsToImpact < 150);
        std::optional<int> goal;
        bool aimed = false;  // the goal is a place to fire from
        if (threatened) {
            for (int d = 1; d <= kBaseMaxX - kBaseMinX && !goal; ++d) {
                for (int q : {x + d, x - d}) {
                    if (!goal && q >= kBaseMinX && q <= kBaseMaxX && reachable(q, bombs)) goal = q;
                }
            }
        }
        // A careless player walks under the next bomb to land it can reach.
        if (!careful && !goal) {
            int soonest = 1 << 30;
            for (const Bomb& b : fallingBombs()) {
                const int under = std::clamp(b.x - kBaseWidth / 2, kBaseMinX, kBaseMaxX);
                if (cellsFor(under - x) + 6 < b.cellsToImpact && b.cellsToImpact < soonest) {
                    soonest = b.cellsToImpact;
                    goal = under;
                }
            }
        }
        // Else the nearest target: the MysteryShip when it can be reached, else a column.
        if (threatened && !goal) {
            // Nowhere is safe: away from the nearest bomb all the same.
            for (const Bomb& b : bombs) {
                if (overlaps(b, x))
                    goal = std::clamp(b.x + 1 > x + kBaseWidth / 2 ? x - 30 : x + 30, kBaseMinX,
                                      kBaseMaxX);
            }
        }
        if (!goal) {
            // The MysteryShip: fired at when the Base stands where it must,
            // else waited for at the soonest place the Base can reach.
            const auto now = aimAtMystery();
            if (now && std::abs(*now - x) <= 2 && g_.shotReady == 1 && !threatened) {
                move(0);
                if (held_ == 0) fire();
                return;
            }
            if (g_.shotReady == 1) goal = mysteryAmbush(bombs);
        }
        // A plan that wants the MysteryShip hit keeps its missile for it while
        // it flies, and stops thinning the wave (a ship is launched only while
        // fewer than 40 are down) until one has come, unless the Formation is low.
        const Formation& f = g_.formation;
        const bool formationLow = 16 * f.bottomRow + f.originY > 165;
        const bool waitForShip =
            plan_.needMysteryHit && mysteryHits_ == 0 &&
            (g_.mysteryActive == 1 || (g_.invadersKilled >= 30 && !formationLow));
        if (waitForShip && !goal) {
            goal = x;
            aimed = false;
        }
        // A column whose invader the missile would meet if fired from here, now.
        if (!threatened && !waitForShip && g_.shotReady == 1) {
            const int tolerance = usingMouse_ ? g_.mouseSteps * g_.baseStep : 2;
            for (int c = 1; c <= kColumns; ++c) {
                const auto at = aimAtColumn(c);
                if (at && *at > kBaseMinX && *at < kBaseMaxX && std::abs(*at - x) <= tolerance) {
                    move(0);
                    if (held_ == 0) fire();
                    return;
                }
            }
        }
        if (!goal) {
            // The nearest column to aim at; but a Formation that marches faster
            // than the Base can follow is waited for in the middle.
            const bool outrun = std::abs(f.marchStep) > liveCells() * std::max<int>(1, g_.baseStep);
            if (outrun) goal = std::clamp(x, 100, 175);
            aimed = !outrun;
            for (int c = 1; c <= kColumns && !outrun; ++c) {
                const auto at = aimAtColumn(c);
                if (!at || !reachable(*at, bombs)) continue;
                if (!goal || std::abs(*at - x) < std::abs(*goal - x)) goal = at;
            }
        }
        if (!goal) {
            move(0);
            return;
        }
        const int off = *goal - x;
        const int tolerance = usingMouse_ ? g_.mouseSteps * g_.baseStep : 2;
        if (std::abs(off) > tolerance) {
            move(off > 0 ? 1 : -1);
            return;
        }
        move(0);
        if (aimed && g_.shotReady == 1 && held_ == 0) fire();
    }

    // Everything but the lost Bases or the game's end (by the bombs) is done.
    bool goalsMetButLosses() const {
        const bool endByBombs = plan_.needGameOver && !plan_.quitWhenDone;
        return (lostBases_ < plan_.needLostBases || endByBombs) && reached(true, true);
    }
    bool goalsMetButGameOver() const { return reached(false, true); }

    struct Snapshot {
        int player, lives, slotLives, killed, bonus;
        std::int32_t score;
        int mystery;
    };

    Game& g_;
    Plan plan_;
    bool trace_;
    std::int64_t lastTrace_ = -1;
    std::vector<std::string> history_;
    HeadlessHost inner_{RunOptions{}};
    std::int64_t now_ = 0;
    std::vector<InputEvent> pending_;
    bool releaseSpace_ = false, releaseButton_ = false;
    std::optional<std::uint8_t> releaseKey_;
    std::int64_t lastTap_ = -10 * kNs;
    int held_ = 0;
    std::int64_t heldSince_ = 0;
    bool usingMouse_ = false;
    std::optional<std::int64_t> endAt_, demoSince_, turnStart_;
    bool failed_ = false;

    // What was seen.
    std::optional<Snapshot> prev_;
    bool hadGame_ = false, gameOver_ = false, demoWatched_ = false;
    bool bombSeen_ = false, shieldHole_ = false, mysterySeen_ = false, bonus_ = false,
         inWavePause_ = false;
    int hits_ = 0, lostBases_ = 0, mysteryHits_ = 0, wavesCleared_ = 0, turnChanges_ = 0,
        soundToggles_ = 0;
    int bestScore_ = 0, intactShields_ = 0, mouseHits_ = 0;
};

int run(std::vector<std::string> args) {
    const bool trace = !args.empty() && args.front() == "--trace";
    if (trace) args.erase(args.begin());
    if (args.size() != 3) {
        std::fprintf(stderr, "usage: glorpak_golden_bot [--trace] NAME RECORDING STORE\n");
        return 2;
    }
    const std::string& name = args[0];
    const Plan* plan = nullptr;
    for (const Plan& p : kPlans) {
        if (name == p.name) plan = &p;
    }
    if (plan == nullptr) {
        std::fprintf(stderr, "golden bot: no plan '%s'\n", name.c_str());
        return 2;
    }
    RunOptions options;
    options.headless = true;
    options.recordPath = args[1];
    options.storePath = args[2];
    options.seed = plan->seed;
    options.startTimeOfDayNs = plan->startTimeOfDayNs;
    options.adapter = plan->adapter;
    options.speedLetter = plan->speed;
    options.gameArguments = plan->arguments;
    std::string error;
    auto session = Session::prepare(options, HostKind::Headless, error);
    if (!session) {
        std::fprintf(stderr, "golden bot: %s\n", error.c_str());
        return 2;
    }
    Bot bot(session->game(), *plan, trace);
    const int exitCode = session->run(bot);
    bot.report(stdout);
    if (exitCode != 0 || bot.failed()) return 1;
    std::printf("end %s\n", formatSeconds(bot.endedAt()).c_str());
    return 0;
}

}  // namespace
}  // namespace glorpak

int main(int argc, char** argv) {
    return glorpak::run(std::vector<std::string>(argv + 1, argv + argc));
}
