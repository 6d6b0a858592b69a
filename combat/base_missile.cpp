// The player's side of the fight: the Base sliding along the bottom and its one
// missile. Both are drawn and erased with Xor, so they need no saved
// background; what the missile strikes is found by reading the pixels at its
// tip after it has been taken off the screen.
#include "combat/base_missile.h"

#include "combat/bombs.h"
#include "combat/mystery_ship.h"
#include "flow/score_display.h"
#include "flow/waves.h"
#include "present/layout.h"
#include "present/tone_sweep.h"

namespace glorpak {

namespace {

using namespace layout;

constexpr int kLaunchY = 171;
constexpr int kLowZoneBelow = 148;  // shields and bombs live below this
constexpr int kMysteryZoneAbove = 30;
constexpr int kTopOfFlight = 13;
constexpr int kBaseMiddle = 6;  // the missile leaves from the Base's middle column

// A falling chirp at launch, 900 down to 725 Hz; a longer fall for a hit invader.
constexpr ToneSweep kLaunchChirp{900, 700, 35, 0.2f};
constexpr ToneSweep kInvaderHit{800, 200, 15, 0.07f};

// The end of a flight at the top: a hiss from 3000 down to 2520 Hz, each tone
// a little shorter than the one before, then the flash shows for a moment.
constexpr int kHissFrom = 3000, kHissTo = 2500, kHissStep = 40;
constexpr float kHissFirstTicks = 0.4f, kHissShortening = 0.02f;
constexpr float kFlashSeconds = 0.05f;

// Once fewer than all 55 are down, the live rectangle only ever shrinks inwards.
void tightenExtents(Formation& f) {
    while (f.leftColumn < kColumns && f.columnCount[f.leftColumn] == 0) ++f.leftColumn;
    while (f.rightColumn > 1 && f.columnCount[f.rightColumn] == 0) --f.rightColumn;
    while (f.topRow < kRows && f.rowCount[f.topRow] == 0) ++f.topRow;
    while (f.bottomRow > 1 && f.rowCount[f.bottomRow] == 0) --f.bottomRow;
}

// The last invader is down: a pause, then a fresh wave for the same player.
void waveCleared(Game& g) {
    Formation& f = g.formation;
    // No MysteryShip may start while the field is rebuilt, no bomb falls on,
    // and a MysteryShip still in flight ends with the old field.
    disableMysteryTimer(g);
    clearBombs(g);
    g.mysteryActive = 0;
    // After a pause, the new wave. nextWave makes setupWave draw the Formation
    // even in a two-player game.
    g.nextWave = 1;
    g.pc.sleepSeconds(2);
    setupWave(g);
    g.nextWave = 0;
    // A new Base, fresh shields, the lives, and the MysteryShip's timer again.
    placeNewBase(g);
    drawShields(g);
    showLives(g);
    armMysteryTimer(g);
    // Past the end of the sweep in progress: the next sweep starts on the new
    // Formation.
    f.sweepRow = f.topRow;
    f.sweepColumn = f.rightColumn;
}

}  // namespace

void putShot(Game& g) {
    g.pc.display.putImage(g.shotX, g.shotY, g.images.ShotImage, PutAction::Xor);
}

void moveBaseRight(Game& g) {
    g.prevBaseX = g.baseX;
    g.baseX = static_cast<i16>(g.baseX + g.baseStep);
    redrawBase(g);
}

void moveBaseLeft(Game& g) {
    g.prevBaseX = g.baseX;
    g.baseX = static_cast<i16>(g.baseX - g.baseStep);
    redrawBase(g);
}

void redrawBase(Game& g) {
    if (g.baseX == g.prevBaseX) return;
    // Held within its range. A move at an edge still erases and redraws the
    // Base in place.
    if (g.baseX < kBaseMinX) g.baseX = kBaseMinX;
    if (g.baseX > kBaseMaxX) g.baseX = kBaseMaxX;
    // Xor at the old place erases it, Xor at the new one draws it.
    Display& d = g.pc.display;
    d.putImage(g.prevBaseX, kBaseLine, g.images.BaseImage, PutAction::Xor);
    d.putImage(g.baseX, kBaseLine, g.images.BaseImage, PutAction::Xor);
}

void fireMissile(Game& g) {
    // One missile at a time, and none once the bases are gone.
    if (g.shotReady != 1 || g.lives <= 0) return;
    g.shotsFired += 1;
    if (g.soundOn == 1) playSweep(g.pc.speaker, kLaunchChirp);
    // Launched from the middle of the Base, just above it.
    g.shotReady = 0;
    g.shotX = static_cast<i16>(g.baseX + kBaseMiddle);
    g.shotY = kLaunchY;
    putShot(g);
}

void stepMissile(Game& g) {
    Display& d = g.pc.display;
    const Formation& f = g.formation;
    if (g.shotReady != 0) return;
    // Off the screen first, so only other objects are read at its tip.
    putShot(g);
    // Both pixels at the tip are read every step, even when the first is
    // already lit: each read is a PC operation and takes its time.
    const int tip = d.pixelAt(g.shotX, g.shotY);
    const int belowTip = d.pixelAt(g.shotX, g.shotY + 1);
    const bool struck = tip > 0 || belowTip > 0;
    if (struck) {
        // Struck something; the cases are tried in this order. First a live
        // invader of the cell the tip lies in. The cell uses the current
        // origin, even for an invader the sweep has not yet redrawn; such a one
        // is found one step off and flown past.
        const int column = (g.shotX - f.originX + kColumnSpacing + 1) / kColumnSpacing;
        const int row = (g.shotY - f.originY + kRowSpacing + 1) / kRowSpacing;
        if (row >= 1 && row <= kRows && column >= 1 && column <= kColumns &&
            f.alive[column][row] == 1) {
            hitInvader(g, column, row);
            return;
        }
        // Then, low down, a bomb or a shield.
        if (g.shotY > kLowZoneBelow) {
            hitBombOrShield(g);
            return;
        }
        // Then, high up, the MysteryShip: nothing else is drawn up here;
        // without one the missile waits where it is, neither moved nor drawn.
        if (g.shotY < kMysteryZoneAbove) {
            if (g.mysteryActive == 1) hitMysteryShip(g);
            return;
        }
        // Anything else in between (a pixel that is not a live invader of that
        // cell): fly on.
        g.shotY = static_cast<i16>(g.shotY - g.shotStep);
        putShot(g);
        return;
    }
    // Struck nothing: the end of the flight at the top, or one step higher.
    if (g.shotY < kTopOfFlight) {
        impactAtTop(g);
        return;
    }
    g.shotY = static_cast<i16>(g.shotY - g.shotStep);
    putShot(g);
}

void hitInvader(Game& g, int column, int row) {
    Formation& f = g.formation;
    Display& d = g.pc.display;
    const int x = f.originX + f.columnX[column];
    const int y = f.originY + f.rowY[row];
    g.shotReady = 1;
    // Blank at both places: it is gone whether or not the sweep has redrawn it yet.
    d.putImage(x, y, g.images.BlankImage, PutAction::Pset);
    d.putImage(f.prevOriginX + f.columnX[column], f.prevOriginY + f.rowY[row], g.images.BlankImage,
               PutAction::Pset);
    // The blast in its place, for as long as these tones hold the program.
    d.putImage(x + 1, y, g.images.InvaderBlastImage, PutAction::Xor);
    if (g.soundOn == 1) playSweep(g.pc.speaker, kInvaderHit);
    removeInvader(g, column, row);
    // The row's points, then the blast is taken away again.
    addPoints(g, g.rowPoints[row]);
    showScore(g);
    d.putImage(x + 1, y, g.images.InvaderBlastImage, PutAction::Xor);
    if (g.invadersKilled >= kInvaders) waveCleared(g);
}

void removeInvader(Game& g, int column, int row) {
    Formation& f = g.formation;
    g.invadersKilled = static_cast<i16>(g.invadersKilled + 1);
    f.alive[column][row] = 0;
    // The live counts and the live rectangle shrink. At 55 the wave is about to
    // be replaced, so the counts are left alone.
    if (g.invadersKilled < kInvaders) {
        f.columnCount[column] = static_cast<i16>(f.columnCount[column] - 1);
        f.rowCount[row] = static_cast<i16>(f.rowCount[row] - 1);
        tightenExtents(f);
    }
}

void hitBombOrShield(Game& g) {
    g.shotReady = 1;
    // The first falling bomb close enough, in column order, and the missile
    // destroy each other.
    for (int c = 1; c <= kColumns; ++c) {
        if (g.bombActive[c] == 1 && bombMeetsMissile(g, g.bombX[c], g.bombY[c])) {
            putBomb(g, g.bombX[c], g.bombY[c]);
            shootDownBomb(g, c);
            return;
        }
    }
    // Anything else down here counts as a Shield: cut a hole.
    cutShieldHole(g, g.shotX, g.shotY - 1, g.shotY + 2);
}

void impactAtTop(Game& g) {
    Display& d = g.pc.display;
    // An impact flash at the top, and the hiss.
    d.putImage(g.shotX, g.shotY, g.images.ImpactImage, PutAction::Xor);
    if (g.soundOn == 1) {
        float duration = kHissFirstTicks;
        for (int f = kHissFrom; f >= kHissTo; f -= kHissStep) {
            g.pc.speaker.sound(f, duration);
            duration -= kHissShortening;
        }
    }
    // The flash shows for a moment, then the next missile may fly.
    g.pc.waitSeconds(kFlashSeconds);
    d.putImage(g.shotX, g.shotY, g.images.ImpactImage, PutAction::Xor);
    g.shotReady = 1;
}

}  // namespace glorpak
