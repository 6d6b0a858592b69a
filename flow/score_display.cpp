// The head-up display of a real game: both scores and the high score on the
// top line, the lives count and spare-base icons on the bottom line, and the
// one bonus base per player. The demonstration game shows none of it.
#include "flow/score_display.h"

#include "present/layout.h"
#include "present/tone_sweep.h"

namespace glorpak {

namespace {

using namespace layout;

constexpr int kBonusThreshold = 1499;  // a score above this earns the bonus base

// A change of player flashes the score five times, about 1.5 seconds.
constexpr int kFlashes = 5;
constexpr float kFlashHalfSeconds = 0.15f;
// The bonus base's fanfare: eight falls from 900 to 520 Hz.
constexpr int kFanfareFalls = 8;
constexpr ToneSweep kFanfareFall{900, 500, 20, 0.1f};

void writeScore(Game& g, int column) {
    g.pc.display.locate(kHeadUpRow, column);
    g.pc.display.printNumberField(g.score);
}

}  // namespace

void showScore(Game& g) {
    if (g.demoMode == 1) return;
    Display& d = g.pc.display;
    d.setTextColor(g.colors.scoreColor);
    const int column = kScoreColumn[g.currentPlayer == 1 ? 1 : 2];

    if (g.flashScore == 1) {
        for (int i = 0; i < kFlashes; ++i) {
            writeScore(g, column);
            g.pc.waitSeconds(kFlashHalfSeconds);
            d.locate(kHeadUpRow, column);
            d.printText(kBlankScoreField, false);
            g.pc.waitSeconds(kFlashHalfSeconds);
        }
    }
    writeScore(g, column);

    // Only a score strictly above the high score rewrites it. The text colour
    // stays the high score's for whatever is written next.
    if (g.highScore < g.score) {
        d.setTextColor(g.colors.highScoreColor);
        g.highScore = g.score;
        d.locate(kHeadUpRow, kHighScoreColumn);
        d.printNumberField(g.highScore);
    }

    if (g.bonusAwarded == 0 && g.score > kBonusThreshold) {
        g.lives = static_cast<i16>(g.lives + 1);
        showLives(g);
        g.bonusAwarded = 1;
        if (g.soundOn == 1) {
            for (int i = 0; i < kFanfareFalls; ++i) playSweep(g.pc.speaker, kFanfareFall);
        }
    }
}

void showLives(Game& g) {
    if (g.demoMode == 1) return;
    Display& d = g.pc.display;
    d.setTextColor(g.colors.livesColor);
    // Never end a line on row 25: that would scroll the whole screen up.
    d.locate(kLivesRow, kLivesColumn);
    d.printNumber(g.lives, false);
    fillBox(d, kSpareBaseArea, 0);
    int x = kSpareBaseX;
    for (int i = 1; i <= g.lives - 1; ++i) {
        d.putImage(x, kSpareBaseY, g.images.BaseImage, PutAction::Xor);
        x += kSpareBaseSpacing;
    }
}

}  // namespace glorpak
