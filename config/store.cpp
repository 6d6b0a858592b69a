// PLACEHOLDER: empty steps until their own work lands; replace this whole file.
#include "config/store.h"

namespace glorpak {

void loadHighScore(Game& g) { (void)g; }
void loadConfig(Game& g) { (void)g; }
void saveConfig(Game& g) { (void)g; }
void saveHighScore(Game& g) { (void)g; }

}  // namespace glorpak
