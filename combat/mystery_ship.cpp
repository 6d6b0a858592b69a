// The mystery ship: launched by the 30-second timer, it crosses the top of the
// field on every second march cell and is worth a random bonus when hit.
#include "combat/mystery_ship.h"

#include <cmath>

#include "app/random_draws.h"
#include "flow/score_display.h"
#include "present/layout.h"

namespace glorpak {

namespace {

using layout::kMysteryMaxX;
using layout::kMysteryMinX;
using layout::kMysteryPointsRow;
using layout::kMysteryY;

constexpr int kLaunchLimit = 40;  // invaders down in the wave

// Its engine: three rising beeps for every move.
constexpr int kEngineTones[] = {1000, 2000, 3000};
constexpr float kEngineBeepTicks = 0.035f;

// A hit: 120 pairs of a high and a low tone, or the same time in silence.
constexpr int kHitPairs = 120;
constexpr int kHitHighTone = 900, kHitLowTone = 100;
constexpr float kHitToneTicks = 0.1f;
constexpr float kSilentHitSeconds = 0.4f;

// Every 19th missile of a wave (the 6th, 25th, 44th ...) scores the most.
constexpr float kLuckyShotPeriod = 19.0f;
constexpr int kLuckyShotPoints = 300;

void drawShip(Game& g) {
    g.pc.display.putImage(g.mysteryX, kMysteryY, g.images.MysteryImage, PutAction::Xor);
}

}  // namespace

void launchMysteryShip(Game& g) {
    // A refused event is not remembered; the next one comes 30 seconds later.
    if (g.mysteryActive != 0 || g.invadersKilled >= kLaunchLimit) return;
    g.mysteryActive = 1;
    g.mysteryMoveDue = 1;
    const int side = wholeDraw(g, 2) + 1;
    if (side == 1) {
        g.mysteryX = kMysteryMinX;
        g.mysteryDX = g.mysteryStep;
    } else {
        g.mysteryX = kMysteryMaxX;
        g.mysteryDX = static_cast<i16>(-g.mysteryStep);
    }
    drawShip(g);
}

void stepMysteryShip(Game& g) {
    if (g.mysteryActive != 1) return;
    if (g.mysteryMoveDue == 1) {
        if (g.soundOn == 1) {
            for (const int tone : kEngineTones) g.pc.speaker.sound(tone, kEngineBeepTicks);
        }
        g.mysteryMoveDue = 0;
        drawShip(g);  // erases it
        g.mysteryX = static_cast<i16>(g.mysteryX + g.mysteryDX);
        if (g.mysteryX < kMysteryMinX || g.mysteryX > kMysteryMaxX) {
            g.mysteryActive = 0;  // it has left the field
        } else {
            drawShip(g);
        }
    } else {
        g.mysteryMoveDue = 1;
    }
}

void hitMysteryShip(Game& g) {
    Display& d = g.pc.display;
    g.shotReady = 1;  // the missile is already off the screen
    drawShip(g);      // erases it

    // 1..4 with chances 1/6, 1/3, 1/3, 1/6: halves go to the even neighbour.
    // The 1 is added before the rounding, in single precision, so this is not
    // quite a rounded draw of 3 plus 1.
    const int index = static_cast<int>(std::nearbyint(g.pc.random.randomUnit() * 3.0f + 1.0f));
    int value = g.mysteryPoints[index];
    // The wave's 6th, 25th, 44th ... missile: shotsFired starts every wave at -6.
    const float ratio = g.shotsFired / kLuckyShotPeriod;
    if (ratio == std::trunc(ratio)) value = kLuckyShotPoints;

    const int column = g.mysteryX / Display::kCellPixels + 1;
    d.setTextColor(g.colors.scoreColor);
    d.locate(kMysteryPointsRow, column);
    d.printNumber(value, false);
    if (g.soundOn == 1) {
        for (int i = 0; i < kHitPairs; ++i) {
            g.pc.speaker.sound(kHitHighTone, kHitToneTicks);
            g.pc.speaker.sound(kHitLowTone, kHitToneTicks);
        }
    } else {
        g.pc.waitSeconds(kSilentHitSeconds);
    }
    g.mysteryActive = 0;
    addPoints(g, value);
    showScore(g);
    d.locate(kMysteryPointsRow, column);
    d.printText("    ", false);
}

}  // namespace glorpak
