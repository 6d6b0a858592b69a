/*
 * Declares the mystery ship's launch, its move on every second call, and its scoring hit.
 */
#pragma once
#include "app/game.h"

namespace glorpak {
void launchMysteryShip(Game& g);
void stepMysteryShip(Game& g);
void hitMysteryShip(Game& g);
}  // namespace glorpak
