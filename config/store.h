#pragma once
#include "app/game.h"

namespace glorpak {
void loadHighScore(Game& g);
void loadConfig(Game& g);
void saveConfig(Game& g);
void saveHighScore(Game& g);
}  // namespace glorpak
