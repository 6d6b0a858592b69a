/*
 * Declares the head-up display's score and lives redraws; both skip the demonstration game.
 */
#pragma once
#include "app/game.h"

namespace glorpak {
// Also raises the high score and grants the one bonus base.
void showScore(Game& g);
void showLives(Game& g);
}  // namespace glorpak
