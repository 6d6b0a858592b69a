// PLACEHOLDER: empty steps until their own work lands; replace this whole file.
#include "present/title_screen.h"

namespace glorpak {

void showTitleScreen(Game& g) { (void)g; }

}  // namespace glorpak
