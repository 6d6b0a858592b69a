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

namespace glorpak {

namespace {

using namespace layout;

constexpr int kLaunchY = 171;
constexpr int kLowZoneBelow = 148;  // shields and bombs live below this
constexpr int kMysteryZoneAbove = 30;
constexpr int kTopOfFlight = 13;

void putShot(Game& g) {
    g.pc.display.putImage(g.shotX, g.shotY, g.images.ShotImage, PutAction::Xor);
}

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
    // 1. No MysteryShip may start while the field is rebuilt.
    disableMysteryTimer(g);
    // 2.
    clearBombs(g);
    // 3. A MysteryShip still in flight ends with the old field.
    g.mysteryActive = 0;
    // 4. nextWave makes setupWave draw the Formation even in a two-player game.
    g.nextWave = 1;
    g.pc.sleepSeconds(2);
    setupWave(g);
    g.nextWave = 0;
    // 5.
    g.baseX = kBaseStartX;
    g.prevBaseX = kBaseStartX;
    g.pc.display.putImage(kBaseStartX, kBaseLine, g.images.BaseImage, PutAction::Xor);
    // 6.
    drawShields(g);
    showLives(g);
    armMysteryTimer(g);
    // 7. Past the end of the sweep in progress: the next sweep starts on the new Formation.
    f.sweepRow = f.topRow;
    f.sweepColumn = f.rightColumn;
}

}  // namespace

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
    // 1.
    if (g.baseX == g.prevBaseX) return;
    // 2. A move at an edge still erases and redraws the Base in place.
    if (g.baseX < kBaseMinX) g.baseX = kBaseMinX;
    if (g.baseX > kBaseMaxX) g.baseX = kBaseMaxX;
    // 3.
    Display& d = g.pc.display;
    d.putImage(g.prevBaseX, kBaseLine, g.images.BaseImage, PutAction::Xor);
    d.putImage(g.baseX, kBaseLine, g.images.BaseImage, PutAction::Xor);
}

void fireMissile(Game& g) {
    // 1.
    if (g.shotReady != 1 || g.lives <= 0) return;
    // 2.
    g.shotsFired += 1;
    // 3. A falling chirp: 900 down to 725 Hz.
    if (g.soundOn == 1) {
        for (int f = 900; f >= 700; f -= 35) g.pc.speaker.sound(f, 0.2f);
    }
    // 4.
    g.shotReady = 0;
    g.shotX = static_cast<i16>(g.baseX + 6);
    g.shotY = kLaunchY;
    // 5.
    putShot(g);
}

void stepMissile(Game& g) {
    Display& d = g.pc.display;
    const Formation& f = g.formation;
    // 1.
    if (g.shotReady != 0) return;
    // 2. Off the screen first, so only other objects are read at its tip.
    putShot(g);
    // 3. Both pixels at the tip are read every step, even when the first is
    // already lit: each read is a PC operation and takes its time.
    const int tip = d.pixelAt(g.shotX, g.shotY);
    const int belowTip = d.pixelAt(g.shotX, g.shotY + 1);
    const bool struck = tip > 0 || belowTip > 0;
    if (struck) {
        // 4.1 The cell uses the current origin, even for an invader the sweep
        // has not yet redrawn; such a one is found one step off and flown past.
        const int column = (g.shotX - f.originX + kColumnSpacing + 1) / kColumnSpacing;
        const int row = (g.shotY - f.originY + kRowSpacing + 1) / kRowSpacing;
        if (row >= 1 && row <= kRows && column >= 1 && column <= kColumns &&
            f.alive[column][row] == 1) {
            hitInvader(g, column, row);
            return;
        }
        // 4.2
        if (g.shotY > kLowZoneBelow) {
            hitBombOrShield(g);
            return;
        }
        // 4.3 Nothing but the MysteryShip is drawn up here; without one the
        // missile waits where it is, neither moved nor drawn.
        if (g.shotY < kMysteryZoneAbove) {
            if (g.mysteryActive == 1) hitMysteryShip(g);
            return;
        }
        // 4.4 A pixel that is not a live invader of that cell: fly on.
        g.shotY = static_cast<i16>(g.shotY - g.shotStep);
        putShot(g);
        return;
    }
    // 5.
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
    // 1.
    g.shotReady = 1;
    // 2. Blank at both places: it is gone whether or not the sweep has redrawn it yet.
    d.putImage(x, y, g.images.BlankImage, PutAction::Pset);
    d.putImage(f.prevOriginX + f.columnX[column], f.prevOriginY + f.rowY[row], g.images.BlankImage,
               PutAction::Pset);
    // 3.
    d.putImage(x + 1, y, g.images.InvaderBlastImage, PutAction::Xor);
    // 4. The blast shows for as long as these tones hold the program.
    if (g.soundOn == 1) {
        for (int tone = 800; tone >= 200; tone -= 15) g.pc.speaker.sound(tone, 0.07f);
    }
    // 5.
    g.invadersKilled = static_cast<i16>(g.invadersKilled + 1);
    f.alive[column][row] = 0;
    // 6. At 55 the wave is about to be replaced, so the counts are left alone.
    if (g.invadersKilled < 55) {
        f.columnCount[column] = static_cast<i16>(f.columnCount[column] - 1);
        f.rowCount[row] = static_cast<i16>(f.rowCount[row] - 1);
        tightenExtents(f);
    }
    // 7.
    addPoints(g, g.rowPoints[row]);
    showScore(g);
    // 8.
    d.putImage(x + 1, y, g.images.InvaderBlastImage, PutAction::Xor);
    // 9.
    if (g.invadersKilled > 54) waveCleared(g);
}

void hitBombOrShield(Game& g) {
    Display& d = g.pc.display;
    // 1.
    g.shotReady = 1;
    // 2. The first falling bomb close enough, in column order.
    for (int c = 1; c <= kColumns; ++c) {
        if (g.bombActive[c] == 1 && bombMeetsMissile(g, g.bombX[c], g.bombY[c])) {
            d.putImage(g.bombX[c], g.bombY[c], g.images.BombImage, PutAction::Xor);
            shootDownBomb(g, c);
            return;
        }
    }
    // 3. Anything else down here counts as a Shield: cut a hole.
    cutShieldHole(g, g.shotX, g.shotY - 1, g.shotY + 2);
}

void impactAtTop(Game& g) {
    Display& d = g.pc.display;
    // 1.
    d.putImage(g.shotX, g.shotY, g.images.ImpactImage, PutAction::Xor);
    // 2. 3000 down to 2520 Hz, each tone a little shorter than the one before.
    if (g.soundOn == 1) {
        float duration = 0.4f;
        for (int f = 3000; f >= 2500; f -= 40) {
            g.pc.speaker.sound(f, duration);
            duration -= 0.02f;
        }
    }
    // 3.
    g.pc.waitSeconds(0.05f);
    // 4.
    d.putImage(g.shotX, g.shotY, g.images.ImpactImage, PutAction::Xor);
    // 5.
    g.shotReady = 1;
}

}  // namespace glorpak
