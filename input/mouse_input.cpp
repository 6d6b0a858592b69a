// PLACEHOLDER: empty steps until their own work lands; replace this whole file.
#include "input/mouse_input.h"

namespace glorpak {

void resetMouse(Game& g) { (void)g; }
void pollMouse(Game& g) { (void)g; }
void mousePlayerChoice(Game& g) { (void)g; }
void waitMouseRelease(Game& g) { (void)g; }

}  // namespace glorpak
