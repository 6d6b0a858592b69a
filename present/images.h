/*
 * Loads the stored and built images, and captures the drawn ones.
 */
#pragma once
#include "app/game.h"

namespace glorpak {
void loadImageSet(Game& g, int adapter);
void captureDrawnImages(Game& g);
}  // namespace glorpak
