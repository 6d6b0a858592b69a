/*
 * Declares the scan-code routine, its install and removal around a saved vector, and the resets.
 */
#pragma once
#include <cstdint>

#include "app/game.h"

namespace glorpak {
void keyRoutine(Game& g, std::uint8_t scanCode);
void saveKeyVector(Game& g);
void installKeyRoutine(Game& g);
void removeKeyRoutine(Game& g);
void clearKeyFlags(Game& g);
void flushKeyBuffer(Game& g);
}  // namespace glorpak
