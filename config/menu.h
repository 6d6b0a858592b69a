#pragma once
#include "app/game.h"

namespace glorpak {
void configMenu(Game& g);
int runMenu(Game& g, int mouseEnabled, int frameRow, int frameColumn, int paper, int frameInk,
            int itemInk, int barPaper);
}  // namespace glorpak
