#pragma once
#include "app/game.h"

namespace glorpak {
void stepBombs(Game& g);
void moveBomb(Game& g, int column);
void shootDownBomb(Game& g, int column);
void clearBombs(Game& g);
// Whether a bomb at (bombX, bombY) and the missile are close enough to destroy
// each other: less than 3 pixels apart sideways and 9 vertically, whether or
// not their images touch. Tested from both sides, by the bomb as it falls and
// by the missile when it strikes something low.
bool bombMeetsMissile(const Game& g, int bombX, int bombY);
// A hole cut where a missile or a bomb struck a shield: the two by three block
// from (x, top) to (x + 1, top + 2), then rings of radius 1 and 2 around
// (x, ringY), all in colour 0.
void cutShieldHole(Game& g, int x, int top, int ringY);
}  // namespace glorpak
