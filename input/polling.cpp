// PLACEHOLDER: empty steps until their own work lands; replace this whole file.
#include "input/polling.h"

namespace glorpak {

void pollInput(Game& g) { (void)g; }
void toggleSound(Game& g) { (void)g; }
void autopilotStep(Game& g) { (void)g; }

}  // namespace glorpak
