#pragma once
#include "app/game.h"

namespace glorpak {
// Start-up, in its order: constant tables, mouse, high score, title screen,
// and the speaker's background mode.
void startUp(Game& g);
void fillConstantTables(Game& g);
// The start of a game once the attract screen has returned: both score fields
// blanked, the first wave, the first turn, the first sweep's animation frame.
void startGame(Game& g);
// Repeats without end: attract screen, one game, game over.
[[noreturn]] void mainLoop(Game& g);
}  // namespace glorpak
