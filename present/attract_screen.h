#pragma once
#include "app/game.h"

namespace glorpak {
void runAttractScreen(Game& g);
void pollAttractInput(Game& g);
}  // namespace glorpak
