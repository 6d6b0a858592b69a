/*
 * Declares the per-cell input poll, the sound toggle and the autopilot.
 */
#pragma once
#include "app/game.h"

namespace glorpak {
void pollInput(Game& g);
void toggleSound(Game& g);
void autopilotStep(Game& g);
}  // namespace glorpak
