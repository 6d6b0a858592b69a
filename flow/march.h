#pragma once
#include "app/game.h"

namespace glorpak {
void marchSweep(Game& g);
void checkLanding(Game& g);
}  // namespace glorpak
