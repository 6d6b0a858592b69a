// PLACEHOLDER: empty steps until their own work lands; replace this whole file.
#include "present/attract_screen.h"

namespace glorpak {

void runAttractScreen(Game& g) { (void)g; }
void pollAttractInput(Game& g) { (void)g; }

}  // namespace glorpak
