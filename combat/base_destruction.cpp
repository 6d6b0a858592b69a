// PLACEHOLDER: empty steps until their own work lands; replace this whole file.
#include "combat/base_destruction.h"

namespace glorpak {

void destroyBase(Game& g) { (void)g; }
void explodeBase(Game& g) { (void)g; }

}  // namespace glorpak
