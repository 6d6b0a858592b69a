#pragma once
#include "app/game.h"

namespace glorpak {
void moveBaseRight(Game& g);
void moveBaseLeft(Game& g);
void redrawBase(Game& g);
void fireMissile(Game& g);
void stepMissile(Game& g);
void hitInvader(Game& g, int column, int row);
void hitBombOrShield(Game& g);
void impactAtTop(Game& g);
}  // namespace glorpak
