#pragma once
#include <string>

#include "app/game.h"

namespace glorpak {
void loadHighScore(Game& g);
void loadConfig(Game& g);
void saveConfig(Game& g);
void saveHighScore(Game& g);
// Finds the store file and checks that it is ours and writable; sets
// programFileFound. Called by loadHighScore.
void findProgramFile(Game& g);
// Where the store file lives: g.storePath (--store) when given, else
// $XDG_DATA_HOME/glorpak/glorpak.sav, else ~/.local/share/glorpak/glorpak.sav;
// empty when no place can be named.
std::string storeFilePath(const Game& g);
// Puts the HardwareConfig given for this run (--adapter, --speed) in place of
// the stored or chosen one. Never stored.
void applyHardwareOverride(Game& g);
}  // namespace glorpak
