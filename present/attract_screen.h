#pragma once
#include "app/game.h"

namespace glorpak {
void runAttractScreen(Game& g);
void pollAttractInput(Game& g);
// The values every game starts from, the demonstration game included: the
// first wave's height, no bonus base yet for either player, player one in
// turn, and the march's first frame.
void setGameStartValues(Game& g);
// 1 or 2 was chosen: a real game for that many players, with a full set of
// bases and a zero score each, the sound as the player last left it, the
// score shown, and the game's keyboard routine in charge.
void startRealGame(Game& g, int players);
}  // namespace glorpak
