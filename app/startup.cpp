#include "app/startup.h"

#include "combat/mystery_ship.h"
#include "config/store.h"
#include "flow/march.h"
#include "flow/waves.h"
#include "input/mouse_input.h"
#include "present/attract_screen.h"
#include "present/layout.h"
#include "present/title_screen.h"

namespace glorpak {

namespace {

// An invader's points by its row (the top row first), and the MysteryShip's
// four values; index 0 is unused.
constexpr Table<i16, kRows + 1> kRowPoints{0, 30, 20, 20, 10, 10};
constexpr Table<i16, kMysteryValues + 1> kMysteryPoints{0, 50, 100, 150, 125};

}  // namespace

void fillConstantTables(Game& g) {
    g.rowPoints = kRowPoints;
    g.mysteryPoints = kMysteryPoints;
    g.escapeKey = std::string(1, '\x1b');
    g.initialLives = 3;
}

void startUp(Game& g) {
    fillConstantTables(g);
    // The keyboard routine is built into the program (input/key_routine.cpp),
    // so there is no code to load before it can be installed.
    g.pc.setTimerHandler([&g] { launchMysteryShip(g); });
    resetMouse(g);
    loadHighScore(g);
    showTitleScreen(g);
    g.pc.speaker.setBackgroundMode();
}

void startGame(Game& g) {
    Display& d = g.pc.display;
    for (const int player : {1, 2}) {
        d.locate(layout::kHeadUpRow, layout::kScoreColumn[player]);
        d.printText(layout::kBlankScoreField, false);
    }
    setupWave(g);
    startTurn(g);
    g.marchPhase = 1;
}

void mainLoop(Game& g) {
    for (;;) {
        runAttractScreen(g);
        startGame(g);
        while (g.lives > 0) marchSweep(g);
        endGame(g);
    }
}

}  // namespace glorpak
