#pragma once
#include <cstdint>

#include "app/game.h"

namespace glorpak {
// The mouse driver's answers, one call of its interrupt each: the buttons held
// now (1 the left alone, 2 the right alone, 0 none), and the motion counted
// since the last reading, in mickeys.
std::int16_t heldButtons(Game& g);
struct MouseMotion {
    std::int16_t x, y;
};
MouseMotion readMotion(Game& g);

void resetMouse(Game& g);
void pollMouse(Game& g);
void mousePlayerChoice(Game& g);
void waitMouseRelease(Game& g);
}  // namespace glorpak
