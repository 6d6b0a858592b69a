#pragma once
#include "app/game.h"

namespace glorpak {
// A bomb drawn with Xor at (x, y): a second call at the same place takes it
// off the screen again.
void putBomb(Game& g, int x, int y);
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
