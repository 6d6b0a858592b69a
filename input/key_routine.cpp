// PLACEHOLDER: empty steps until their own work lands; replace this whole file.
#include "input/key_routine.h"

namespace glorpak {

void keyRoutine(Game& g, std::uint8_t scanCode) { (void)g; (void)scanCode; }
void saveKeyVector(Game& g) { (void)g; }
void installKeyRoutine(Game& g) { (void)g; }
void removeKeyRoutine(Game& g) { (void)g; }
void clearKeyFlags(Game& g) { (void)g; }
void flushKeyBuffer(Game& g) { (void)g; }

}  // namespace glorpak
