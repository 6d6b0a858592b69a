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
            g.pc.speaker.sound(1000, 0.035f);
            g.pc.speaker.sound(2000, 0.035f);
            g.pc.speaker.sound(3000, 0.035f);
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
    int value = g.mysteryPoints[static_cast<std::size_t>(index)];
    // The wave's 6th, 25th, 44th ... missile: shotsFired starts every wave at -6.
    const float ratio = g.shotsFired / 19.0f;
    if (ratio == std::trunc(ratio)) value = 300;

    const int column = g.mysteryX / 8 + 1;
    d.setTextColor(g.colors.scoreColor);
    d.locate(kMysteryPointsRow, column);
    d.printNumber(value, false);
    if (g.soundOn == 1) {
        for (int i = 0; i < 120; ++i) {
            g.pc.speaker.sound(900, 0.1f);
            g.pc.speaker.sound(100, 0.1f);
        }
    } else {
        g.pc.waitSeconds(0.4f);
    }
    g.mysteryActive = 0;
    addPoints(g, value);
    showScore(g);
    d.locate(kMysteryPointsRow, column);
    d.printText("    ", false);
}

}  // namespace glorpak
