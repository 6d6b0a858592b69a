// PLACEHOLDER: empty steps until their own work lands; replace this whole file.
#include "flow/waves.h"

namespace glorpak {

void setupWave(Game& g) { (void)g; }
void drawShields(Game& g) { (void)g; }
void saveShields(Game& g, int player) { (void)g; (void)player; }
void armMysteryTimer(Game& g) { (void)g; }
void disableMysteryTimer(Game& g) { (void)g; }
void startTurn(Game& g) { (void)g; }
void endGame(Game& g) { (void)g; }

}  // namespace glorpak
