// PLACEHOLDER: empty steps until their own work lands; replace this whole file.
#include "combat/mystery_ship.h"

namespace glorpak {

void launchMysteryShip(Game& g) { (void)g; }
void stepMysteryShip(Game& g) { (void)g; }
void hitMysteryShip(Game& g) { (void)g; }

}  // namespace glorpak
