#pragma once
#include "app/game.h"

namespace glorpak {
// The graphics mode and the per-adapter colours, applied once after the title screen.
void applyAdapter(Game& g);
VideoMode adapterMode(int adapter);
AdapterColors adapterColors(int adapter);
}  // namespace glorpak
