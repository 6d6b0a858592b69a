/*
 * The Base's loss to a bomb: the whole turn change, and its explosion alone.
 */
#pragma once
#include "app/game.h"

namespace glorpak {
void destroyBase(Game& g);
void explodeBase(Game& g);
}  // namespace glorpak
