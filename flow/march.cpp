// The march is the game's heartbeat and its only loop of play. One sweep moves
// the Formation one step, visiting every cell of the live rectangle and giving
// the bombs, the missile, the player and the MysteryShip one step each per
// cell. There is no frame clock: the work per cell sets the pace, so the march
// speeds up as the outer columns and rows fall while the others keep theirs.
#include "flow/march.h"

#include "combat/base_missile.h"
#include "combat/bombs.h"
#include "combat/mystery_ship.h"
#include "flow/waves.h"
#include "input/polling.h"
#include "present/layout.h"
#include "present/tone_sweep.h"

namespace glorpak {

namespace {

constexpr int kDrop = 7;  // not 8: the drop at each side

// The march's two beats, one before and one after each sweep.
constexpr int kFirstBeat = 150, kSecondBeat = 40;
constexpr float kBeatTicks = 0.05f;

// The rightmost live invader's x is above 263, or the leftmost's below 18:
// the live rectangle's edges, 18 pixels a column, against these limits.
constexpr int kRightTurn = 280, kLeftTurn = 35;
// Landed: the top edge of the bottom row's images is at y 167 or lower.
constexpr int kLandingLimit = 181;
// A long fall from 900 down to 200 Hz, then a low 146 Hz, and a pause.
constexpr ToneSweep kLandingFall{900, 200, 4, 0.2f};
constexpr int kLandingTone = 146;
constexpr float kLandingToneTicks = 1.0f, kLandingSeconds = 1.1f;

bool pastRightSide(const Formation& f) {
    return layout::kColumnSpacing * f.rightColumn + f.originX > kRightTurn;
}
bool pastLeftSide(const Formation& f) {
    return layout::kColumnSpacing * f.leftColumn + f.originX < kLeftTurn;
}

// One cell of the sweep: the busy-wait, one invader redrawn, the four actors.
void visitCell(Game& g, int c, int r) {
    Formation& f = g.formation;
    // The busy-wait that paces the march.
    g.pc.idle(g.marchDelay);
    // Only this one invader is redrawn: erased with Xor at its old place,
    // its other frame drawn with Pset at the new one, which also overwrites
    // whatever stood there, shield pixels included.
    if (f.alive[c][r] != 0) {
        Display& d = g.pc.display;
        const bool erasingA = g.marchPhase == 1;
        d.putImage(f.prevOriginX + f.columnX[c], f.prevOriginY + f.rowY[r],
                   invaderImage(g, r, erasingA), PutAction::Xor);
        d.putImage(f.originX + f.columnX[c], f.originY + f.rowY[r], invaderImage(g, r, !erasingA),
                   PutAction::Pset);
    }
    // The bombs, the missile, the player's input and the MysteryShip each take
    // one step, whether or not the cell is alive.
    stepBombs(g);
    stepMissile(g);
    pollInput(g);
    stepMysteryShip(g);
    if (g.watcher != nullptr) g.watcher->cellDone(g);
}

}  // namespace

const Image& invaderImage(const Game& g, int row, bool frameA) {
    const ImageSlots& im = g.images;
    if (row == 1) return frameA ? im.Invader30A : im.Invader30B;
    if (row <= 3) return frameA ? im.Invader20A : im.Invader20B;
    return frameA ? im.Invader10A : im.Invader10B;
}

void marchSweep(Game& g) {
    Formation& f = g.formation;
    // The first of the march's two beats.
    if (g.soundOn == 1) g.pc.speaker.sound(kFirstBeat, kBeatTicks);
    // One step sideways; the old place is kept for erasing the invaders the
    // sweep has not yet redrawn.
    f.prevOriginX = f.originX;
    f.prevOriginY = f.originY;
    f.originX = static_cast<i16>(f.originX + f.marchStep);
    // Past a side, the Formation turns and drops. Tested with the new originX.
    // The turning sweep still moves sideways by the old step; only the
    // following sweeps go the other way.
    bool turned = false;
    if (pastRightSide(f)) {
        f.marchStep = f.leftwardStep;
        f.originY = static_cast<i16>(f.originY + kDrop);
        turned = true;
    } else if (pastLeftSide(f)) {
        f.marchStep = f.rightwardStep;
        f.originY = static_cast<i16>(f.originY + kDrop);
        turned = true;
    }
    // A landing ends the player's game before any cell is visited.
    if (turned) {
        checkLanding(g);
        if (g.lives == 0) {
            clearBombs(g);
            startTurn(g);
            g.marchPhase = static_cast<i16>(-g.marchPhase);
            if (g.watcher != nullptr) g.watcher->sweepDone(g);
            return;
        }
    }
    // The cells, bottom row first, left to right. The row loop's end is the
    // topRow as it stood when the loop began; each row's column range is the
    // one that held when the row began. The steps of a cell may move the shared
    // sweep position past both ends to end the sweep early (a cleared wave, a
    // change of player).
    const int lastRow = f.topRow;
    for (f.sweepRow = f.bottomRow; f.sweepRow >= lastRow;
         f.sweepRow = static_cast<i16>(f.sweepRow - 1)) {
        const int lastColumn = f.rightColumn;
        for (f.sweepColumn = f.leftColumn; f.sweepColumn <= lastColumn;
             f.sweepColumn = static_cast<i16>(f.sweepColumn + 1)) {
            visitCell(g, f.sweepColumn, f.sweepRow);
        }
    }
    // The second beat, and the other animation frame for the next sweep.
    if (g.soundOn == 1) g.pc.speaker.sound(kSecondBeat, kBeatTicks);
    g.marchPhase = static_cast<i16>(-g.marchPhase);
    if (g.watcher != nullptr) g.watcher->sweepDone(g);
}

void checkLanding(Game& g) {
    const Formation& f = g.formation;
    if (layout::kRowSpacing * f.bottomRow + f.originY > kLandingLimit) {
        // The player's game ends, whatever bases were left.
        g.lives = 0;
        if (g.soundOn == 1) {
            playSweep(g.pc.speaker, kLandingFall);
            g.pc.speaker.sound(kLandingTone, kLandingToneTicks);
        }
        g.pc.waitSeconds(kLandingSeconds);
    }
}

}  // namespace glorpak
