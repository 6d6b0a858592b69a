// PLACEHOLDER: empty steps until their own work lands; replace this whole file.
#include "flow/march.h"

namespace glorpak {

void marchSweep(Game& g) { (void)g; }
void checkLanding(Game& g) { (void)g; }

}  // namespace glorpak
