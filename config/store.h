#pragma once
#include <string>

#include "app/game.h"

namespace glorpak {
void loadHighScore(Game& g);
void loadConfig(Game& g);
void saveConfig(Game& g);
void saveHighScore(Game& g);
// Finds the store file at g.storePath (the host's choice; empty when it can
// name no place) and checks that it is ours and writable; sets
// programFileFound. Called by loadHighScore. What goes wrong with the store is
// told in one line to the PC's error output (pc.messages).
void findProgramFile(Game& g);
// Puts the HardwareConfig given for this run (--adapter, --speed) in place of
// the stored or chosen one. Never stored.
void applyHardwareOverride(Game& g);
}  // namespace glorpak
