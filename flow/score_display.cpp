// PLACEHOLDER: empty steps until their own work lands; replace this whole file.
#include "flow/score_display.h"

namespace glorpak {

void showScore(Game& g) { (void)g; }
void showLives(Game& g) { (void)g; }

}  // namespace glorpak
