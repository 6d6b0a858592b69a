#pragma once
#include "app/game.h"

namespace glorpak {
void applySpeedSetting(Game& g);
}  // namespace glorpak
