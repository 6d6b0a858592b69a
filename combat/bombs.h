#pragma once
#include "app/game.h"

namespace glorpak {
void stepBombs(Game& g);
void moveBomb(Game& g, int column);
void shootDownBomb(Game& g, int column);
void clearBombs(Game& g);
}  // namespace glorpak
