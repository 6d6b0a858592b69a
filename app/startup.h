#pragma once
#include "app/game.h"

namespace glorpak {
// Start-up, in its order: constant tables, mouse, high score, title screen,
// and the speaker's background mode.
void startUp(Game& g);
void fillConstantTables(Game& g);
// Repeats without end: attract screen, one game, game over.
[[noreturn]] void mainLoop(Game& g);
}  // namespace glorpak
