#pragma once
#include "app/game.h"

namespace glorpak {
void marchSweep(Game& g);
void checkLanding(Game& g);
// The invader of Formation row `row` (1..5) in animation frame A or B: the
// 30-point kind in row 1, 20 in rows 2 and 3, 10 in rows 4 and 5.
const Image& invaderImage(const Game& g, int row, bool frameA);
}  // namespace glorpak
