// The sequencing between marches: a fresh wave, the start of every turn (in a
// two-player game the whole exchange with the waiting player's PlayerSlot),
// the players' worn shields, the MysteryShip timer, and the end of a game.
#include "flow/waves.h"

#include <utility>

#include "config/store.h"
#include "flow/march.h"
#include "flow/score_display.h"
#include "input/key_routine.h"
#include "present/layout.h"

namespace glorpak {

namespace {

using namespace layout;

constexpr std::int64_t kMysteryPeriodNs = 30 * Clock::kNsPerSecond;
constexpr float kShotsFiredAtWaveStart = -6;

void writeAt(Game& g, int row, int column, const char* text) {
    g.pc.display.locate(row, column);
    g.pc.display.printText(text, false);
}

const char* playerName(int player) {
    return player == 1 ? "Player One" : "Player Two";
}

void drawInvaderA(Game& g, int c, int r) {
    const Formation& f = g.formation;
    g.pc.display.putImage(f.originX + f.columnX[c], f.originY + f.rowY[r], invaderImage(g, r, true),
                          PutAction::Pset);
}

// The outgoing player of a two-player game has no bases left: their name
// under "Game Over" for three seconds.
void showPlayerGameOver(Game& g) {
    writeAt(g, kPlayerOutRow, kPlayerOutColumn, "Game Over");
    writeAt(g, kPlayerNameRow, kPlayerOutColumn, playerName(g.currentPlayer));
    g.pc.sleepSeconds(3);
    writeAt(g, kPlayerOutRow, kPlayerOutColumn, "           ");
    writeAt(g, kPlayerNameRow, kPlayerOutColumn, "           ");
    // The game goes on as a one-player game for the other player.
    g.playerCount = 1;
}

// Everything that belongs to a player changes hands with the PlayerSlot: the
// Formation's extents, place and steps with the score and counts, the shields,
// the alive table (drawn as it comes in) and the live counts, in that order.
void exchangeWithSlot(Game& g) {
    Formation& f = g.formation;
    PlayerSlot& s = g.playerSlot;
    std::swap(f.topRow, s.topRow);
    std::swap(f.bottomRow, s.bottomRow);
    std::swap(f.leftColumn, s.leftColumn);
    std::swap(f.rightColumn, s.rightColumn);
    std::swap(f.originX, s.originX);
    std::swap(f.originY, s.originY);
    std::swap(f.waveStartY, s.waveStartY);
    std::swap(g.score, s.score);
    std::swap(g.invadersKilled, s.invadersKilled);
    std::swap(g.shotsFired, s.shotsFired);
    std::swap(g.bonusAwarded, s.bonusAwarded);
    std::swap(f.rightwardStep, s.rightwardStep);
    std::swap(f.leftwardStep, s.leftwardStep);
    std::swap(f.marchStep, s.marchStep);

    // Shields: the new player's own, as worn as they were left. At the first
    // turn both players start with fresh ones.
    if (g.firstTurn == 0) {
        for (int k = 1; k <= kShieldCount; ++k) {
            g.pc.display.putImage(shieldX(k), kShieldY, g.images.playerShields[g.currentPlayer][k],
                                  PutAction::Pset);
        }
    } else {
        drawShields(g);
        saveShields(g, 1);
        saveShields(g, 2);
    }

    // The new player's invaders, drawn in frame A. The loop counters are the
    // sweep's own: they end up past both ends of the sweep in progress (row 0,
    // column 12), which ends it.
    for (f.sweepRow = kRows; f.sweepRow >= 1; f.sweepRow = static_cast<i16>(f.sweepRow - 1)) {
        for (f.sweepColumn = 1; f.sweepColumn <= kColumns;
             f.sweepColumn = static_cast<i16>(f.sweepColumn + 1)) {
            std::swap(f.alive[f.sweepColumn][f.sweepRow], s.alive[f.sweepColumn][f.sweepRow]);
            if (f.alive[f.sweepColumn][f.sweepRow] == 1) drawInvaderA(g, f.sweepColumn, f.sweepRow);
        }
    }

    std::swap(f.columnCount, s.columnCount);
    std::swap(f.rowCount, s.rowCount);
}

// A two-player game hands the turn over (or restarts it at the first turn).
void changePlayer(Game& g) {
    Display& d = g.pc.display;
    // No missile flies into the other player's turn.
    g.shotReady = 1;
    // The outgoing player's shields are kept as worn as they are now.
    if (g.firstTurn == 0) saveShields(g, g.currentPlayer);
    // A clear field above the ground bar; the bar and the lives row stay.
    fillBox(d, kAboveGround, 0);
    d.setTextColor(g.colors.messageColor);
    if (g.lives == 0) showPlayerGameOver(g);
    // The other player takes over, with their own bases (at the first turn
    // player one stays, and this only fetches their bases).
    if (g.firstTurn == 0) g.currentPlayer = static_cast<i16>(g.currentPlayer == 1 ? 2 : 1);
    std::swap(g.lives, g.playerSlot.lives);
    if (g.lives > 0) {
        // showLives leaves livesColor as the text colour of the Ready message.
        showLives(g);
        writeAt(g, kReadyRow, kReadyColumn,
                g.currentPlayer == 1 ? "Ready Player One" : "Ready Player Two");
        g.pc.sleepSeconds(3);
        writeAt(g, kReadyRow, kReadyColumn, "                  ");
        exchangeWithSlot(g);
        // The new player's score flashes, then stays.
        g.flashScore = 1;
        showScore(g);
        g.flashScore = 0;
        // The new Formation stands in frame A, and no MysteryShip flies.
        g.marchPhase = -1;
        g.mysteryActive = 0;
    }
    // Presses made during the pauses do not act.
    clearKeyFlags(g);
}

}  // namespace

void setupWave(Game& g) {
    Formation& f = g.formation;
    PlayerSlot& s = g.playerSlot;
    // No missile in flight, and the whole play field below the head-up line clear.
    g.shotReady = 1;
    fillBox(g.pc.display, kPlayField, 0);
    // The Formation's cell offsets, 18 and 16 pixels apart.
    for (int c = 1; c <= kColumns; ++c) f.columnX[c] = static_cast<i16>(columnOffset(c));
    for (int r = 1; r <= kRows; ++r) f.rowY[r] = static_cast<i16>(rowOffset(r));
    // Full rows and columns, and no bomb falling; a new game gives the
    // waiting player the same.
    for (int r = 1; r <= kRows; ++r) f.rowCount[r] = kColumns;
    for (int c = 1; c <= kColumns; ++c) {
        f.columnCount[c] = kRows;
        g.bombActive[c] = 0;
    }
    if (g.firstTurn == 1) {
        s.rowCount = f.rowCount;
        s.columnCount = f.columnCount;
    }
    // Each wave starts lower than the last, then at the top again.
    f.originX = kWaveOriginX;
    f.waveStartY = static_cast<i16>(f.waveStartY + kWaveDrop);
    if (f.waveStartY > kLowestWaveY) f.waveStartY = kFirstWaveY;
    f.originY = f.waveStartY;
    // None killed yet; the live rectangle is the whole grid.
    g.invadersKilled = 0;
    f.bottomRow = kRows;
    f.topRow = 1;
    f.rightColumn = kColumns;
    f.leftColumn = 1;
    // Every invader alive, drawn in frame A. At the start of a two-player game
    // nothing is drawn here: startTurn draws the Formation after its Ready
    // message.
    for (f.sweepRow = kRows; f.sweepRow >= 1; f.sweepRow = static_cast<i16>(f.sweepRow - 1)) {
        for (f.sweepColumn = 1; f.sweepColumn <= kColumns;
             f.sweepColumn = static_cast<i16>(f.sweepColumn + 1)) {
            f.alive[f.sweepColumn][f.sweepRow] = 1;
            if (g.firstTurn == 1) s.alive[f.sweepColumn][f.sweepRow] = 1;
            if (g.playerCount == 1 || g.nextWave == 1) drawInvaderA(g, f.sweepColumn, f.sweepRow);
        }
    }
    // A one-player game shows its shields and lives now; a two-player game
    // does so at the turn's start.
    if (g.playerCount == 1) {
        drawShields(g);
        showLives(g);
    }
    // The shot count starts at -6 (the MysteryShip's lucky shot counts from
    // it), and the first sweep erases frame A.
    g.shotsFired = kShotsFiredAtWaveStart;
    g.marchPhase = -1;
    g.flashScore = 0;
    // The march starts rightwards at the speed's wave step.
    f.marchStep = g.waveStep;
    f.rightwardStep = g.waveStep;
    f.leftwardStep = static_cast<i16>(-g.waveStep);
    // A new game: both players start from the same first wave.
    if (g.firstTurn == 1) {
        s.shotsFired = g.shotsFired;
        s.invadersKilled = g.invadersKilled;
        s.bottomRow = f.bottomRow;
        s.topRow = f.topRow;
        s.rightColumn = f.rightColumn;
        s.leftColumn = f.leftColumn;
        s.marchStep = f.marchStep;
        s.rightwardStep = f.rightwardStep;
        s.leftwardStep = f.leftwardStep;
        s.waveStartY = f.waveStartY;
        s.originX = f.originX;
        s.originY = f.originY;
    }
    // The ground bar.
    fillBox(g.pc.display, kGroundBar, kGroundColor);
}

void drawShields(Game& g) {
    for (int k = 1; k <= kShieldCount; ++k) {
        g.pc.display.putImage(shieldX(k), kShieldY, g.images.ShieldImage, PutAction::Pset);
    }
}

void saveShields(Game& g, int player) {
    for (int k = 1; k <= kShieldCount; ++k) {
        g.pc.display.getImage(shieldX(k), kShieldY, shieldX(k) + kShieldWidth - 1,
                              kShieldY + kShieldHeight - 1, g.images.playerShields[player][k]);
    }
}

void armMysteryTimer(Game& g) {
    g.pc.armTimer(kMysteryPeriodNs);
}

void disableMysteryTimer(Game& g) {
    g.pc.disableTimer();
}

void startTurn(Game& g) {
    if (g.watcher != nullptr) g.watcher->turnStarting(g);
    // No MysteryShip can start during the pauses.
    disableMysteryTimer(g);
    // In a one-player game the Formation, shields and sweep carry on.
    if (g.playerCount == 2) changePlayer(g);
    placeNewBase(g);
    // With no bases left the rest of the sweep draws nothing; the main loop
    // ends the game after it. Otherwise the MysteryShip's timer runs again.
    if (g.lives < 1) {
        for (int c = 1; c <= kColumns; ++c) {
            for (int r = 1; r <= kRows; ++r) g.formation.alive[c][r] = 0;
        }
    } else {
        armMysteryTimer(g);
    }
    g.firstTurn = 0;
}

void placeNewBase(Game& g) {
    g.baseX = kBaseStartX;
    g.prevBaseX = kBaseStartX;
    g.pc.display.putImage(kBaseStartX, kBaseLine, g.images.BaseImage, PutAction::Xor);
}

void endGame(Game& g) {
    Display& d = g.pc.display;
    // No MysteryShip, and a clear field.
    disableMysteryTimer(g);
    g.mysteryActive = 0;
    fillBox(d, kGameOverClear, 0);
    // "Game Over" in whatever text colour was set last; the demonstration game
    // ends silently, and only a real game's sound setting is kept for the next.
    if (g.demoMode == 0) {
        writeAt(g, kGameOverRow, kGameOverColumn, "Game Over");
        g.pc.sleepSeconds(2);
        writeAt(g, kGameOverRow, kGameOverColumn, "         ");
        g.savedSoundOn = g.soundOn;
    }
    // The high score is stored after every game, the demonstration game included.
    saveHighScore(g);
}

}  // namespace glorpak
