// PLACEHOLDER: empty steps until their own work lands; replace this whole file.
#include "combat/bombs.h"

namespace glorpak {

void stepBombs(Game& g) { (void)g; }
void moveBomb(Game& g, int column) { (void)g; (void)column; }
void shootDownBomb(Game& g, int column) { (void)g; (void)column; }
void clearBombs(Game& g) { (void)g; }

}  // namespace glorpak
