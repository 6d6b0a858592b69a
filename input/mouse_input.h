#pragma once
#include "app/game.h"

namespace glorpak {
void resetMouse(Game& g);
void pollMouse(Game& g);
void mousePlayerChoice(Game& g);
void waitMouseRelease(Game& g);
}  // namespace glorpak
