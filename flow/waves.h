#pragma once
#include "app/game.h"

namespace glorpak {
void setupWave(Game& g);
void drawShields(Game& g);
void saveShields(Game& g, int player);
void armMysteryTimer(Game& g);
void disableMysteryTimer(Game& g);
void startTurn(Game& g);
// A new Base at the left end of its range, drawn with Xor; every turn and
// every wave starts with one.
void placeNewBase(Game& g);
void endGame(Game& g);
}  // namespace glorpak
