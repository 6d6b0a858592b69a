#pragma once
#include "app/game.h"

namespace glorpak {
void setupWave(Game& g);
void drawShields(Game& g);
void saveShields(Game& g, int player);
void armMysteryTimer(Game& g);
void disableMysteryTimer(Game& g);
void startTurn(Game& g);
void endGame(Game& g);
}  // namespace glorpak
