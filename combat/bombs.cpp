// The invaders' bombs: one slot per formation column, dropped at random (far
// more often above the Base), moved a few slots per march cell, and settled by
// what lies below them: the missile, a shield, the Base or the ground.
#include "combat/bombs.h"

#include <cstdlib>

#include "app/random_draws.h"
#include "combat/base_destruction.h"
#include "combat/base_missile.h"
#include "present/layout.h"

namespace glorpak {

namespace {

constexpr int kDrawRange = 800;  // a column that is not above the Base
constexpr int kAimedReach = 15;  // "above the Base": strictly within this many pixels
using layout::kBaseLine;

// A falling bomb reads two pixels below its top: 4 and 6 rows down.
constexpr int kUpperProbe = 4, kLowerProbe = 6;
// It meets the missile within 2 pixels across and 8 along their paths.
constexpr int kMeetsAcross = 3, kMeetsAlong = 9;
// Shot down: a high beep, and the flash shows for a moment.
constexpr int kShotDownTone = 4000;
constexpr float kShotDownTicks = 0.2f, kShotDownSeconds = 0.04f;

// A free slot's chance to drop a bomb from the lowest live invader of its column.
void tryDrop(Game& g, int c) {
    const Formation& f = g.formation;
    const int left = f.originX + f.columnX[c];
    const bool aboveBase = left - kAimedReach < g.baseX && left + kAimedReach > g.baseX;
    // A rounded draw is 1 exactly when range times randomUnit() lies strictly
    // between 0.5 and 1.5.
    const int draw = roundedDraw(g, static_cast<float>(aboveBase ? g.aimedBombRange : kDrawRange));
    if (draw != 1) return;

    for (int r = f.bottomRow; r >= f.topRow; --r) {
        if (r < 1 || r > kRows || f.alive[c][r] == 0) continue;
        // The search ends at the lowest live invader, whether or not it may drop:
        // one too low to clear the Base line spends the draw for nothing.
        const int x = left + 6;
        const int y = f.originY + f.rowY[r] + 10;
        if (y + 2 < kBaseLine) {
            putBomb(g, x, y);
            g.bombX[c] = static_cast<i16>(x);
            g.bombY[c] = static_cast<i16>(y);
            g.bombActive[c] = 1;
        }
        return;
    }
}

}  // namespace

void putBomb(Game& g, int x, int y) {
    g.pc.display.putImage(x, y, g.images.BombImage, PutAction::Xor);
}

void stepBombs(Game& g) {
    const int passes = g.bombsPerStep;  // read once per call
    for (int pass = 0; pass < passes; ++pass) {
        g.bombCursor = static_cast<i16>(g.bombCursor + 1);
        if (g.bombCursor > kColumns) g.bombCursor = 1;
        const int c = g.bombCursor;
        if (g.bombActive[c] == 0) {
            tryDrop(g, c);
        } else {
            moveBomb(g, c);
        }
    }
}

void moveBomb(Game& g, int column) {
    Display& d = g.pc.display;
    const int x = g.bombX[column];
    const int y = g.bombY[column];
    putBomb(g, x, y);

    // The missile is met by distance alone, before any pixel is read: the two
    // need not touch.
    if (g.shotReady == 0 && bombMeetsMissile(g, x, y)) {
        putShot(g);  // off the screen
        shootDownBomb(g, column);
        return;
    }

    // The bomb is off the screen while the probes are read, so only other
    // objects count. Both are read every fall, even when the upper one is
    // already lit: each read is a PC operation and takes its time.
    const int upperProbe = d.pixelAt(x, y + kUpperProbe);
    const int lowerProbe = d.pixelAt(x, y + kLowerProbe);
    if (upperProbe > 0 || lowerProbe > 0) {
        // The slot is freed first: the Base's destruction clears all the other
        // bombs, and this one must not be drawn back by that.
        g.bombActive[column] = 0;
        if (y + kLowerProbe >= kBaseLine) {
            destroyBase(g);
        } else {
            // Anything met above the Base line is a shield.
            cutShieldHole(g, x, y + kUpperProbe, y + kLowerProbe);
        }
        return;
    }

    if (y > kBaseLine) {
        g.bombActive[column] = 0;  // past the Base line: it leaves the field
        return;
    }

    g.bombY[column] = static_cast<i16>(y + g.bombStep);
    putBomb(g, x, g.bombY[column]);
}

void shootDownBomb(Game& g, int column) {
    Display& d = g.pc.display;
    const int x = g.bombX[column] - 3;
    const int y = g.bombY[column];
    d.putImage(x, y, g.images.ImpactImage, PutAction::Xor);
    g.bombActive[column] = 0;
    g.shotReady = 1;
    if (g.soundOn == 1) g.pc.speaker.sound(kShotDownTone, kShotDownTicks);
    g.pc.waitSeconds(kShotDownSeconds);
    d.putImage(x, y, g.images.ImpactImage, PutAction::Xor);
}

void clearBombs(Game& g) {
    for (int c = 1; c <= kColumns; ++c) {
        if (g.bombActive[c] == 1) {
            putBomb(g, g.bombX[c], g.bombY[c]);
        }
        g.bombActive[c] = 0;
    }
    g.bombCursor = 0;  // the next pass starts at slot 1
}

bool bombMeetsMissile(const Game& g, int bombX, int bombY) {
    return std::abs(bombX - g.shotX) < kMeetsAcross && std::abs(bombY - g.shotY) < kMeetsAlong;
}

void cutShieldHole(Game& g, int x, int top, int ringY) {
    Display& d = g.pc.display;
    d.fillBox(x, top, x + 1, top + 2, 0);
    d.drawCircle(x, ringY, 1, 0);
    d.drawCircle(x, ringY, 2, 0);
}

}  // namespace glorpak
