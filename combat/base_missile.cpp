// PLACEHOLDER: empty steps until their own work lands; replace this whole file.
#include "combat/base_missile.h"

namespace glorpak {

void moveBaseRight(Game& g) { (void)g; }
void moveBaseLeft(Game& g) { (void)g; }
void redrawBase(Game& g) { (void)g; }
void fireMissile(Game& g) { (void)g; }
void stepMissile(Game& g) { (void)g; }
void hitInvader(Game& g, int column, int row) { (void)g; (void)column; (void)row; }
void hitBombOrShield(Game& g) { (void)g; }
void impactAtTop(Game& g) { (void)g; }

}  // namespace glorpak
