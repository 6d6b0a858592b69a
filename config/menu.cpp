// PLACEHOLDER: empty steps until their own work lands; replace this whole file.
#include "config/menu.h"

namespace glorpak {

void configMenu(Game& g) { (void)g; }
int runMenu(Game& g, int mouseEnabled, int frameRow, int frameColumn, int paper, int frameInk, int itemInk, int barPaper) { (void)g; (void)mouseEnabled; (void)frameRow; (void)frameColumn; (void)paper; (void)frameInk; (void)itemInk; (void)barPaper; return 0; }

}  // namespace glorpak
