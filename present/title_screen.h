#pragma once
#include "app/game.h"

namespace glorpak {
void showTitleScreen(Game& g);
}  // namespace glorpak
