#pragma once
#include "app/game.h"

namespace glorpak {
// The missile drawn with Xor at (shotX, shotY): a second call at the same
// place takes it off the screen again.
void putShot(Game& g);
void moveBaseRight(Game& g);
void moveBaseLeft(Game& g);
void redrawBase(Game& g);
void fireMissile(Game& g);
void stepMissile(Game& g);
void hitInvader(Game& g, int column, int row);
// The bookkeeping of a hit: one more invader killed and its cell dead; while
// the wave goes on (fewer than 55 down) its column's and row's live counts drop
// and the live rectangle shrinks to the invaders left.
void removeInvader(Game& g, int column, int row);
void hitBombOrShield(Game& g);
void impactAtTop(Game& g);
}  // namespace glorpak
