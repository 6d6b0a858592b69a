#pragma once
#include <string>

namespace glorpak {

// The folder the program keeps the player's data in (the store, the
// window's screenshots): $XDG_DATA_HOME/glorpak, else
// $HOME/.local/share/glorpak; empty when neither names a place. An empty or
// relative XDG_DATA_HOME is ignored, as the XDG rules ask.
std::string userDataFolder(const char* xdgDataHome, const char* home);
// The same, from the environment.
std::string userDataFolder();

// Where the store lives unless --store names another file: glorpak.sav in
// the user's data folder; empty when there is no such folder.
std::string defaultStorePath(const std::string& dataFolder);

}  // namespace glorpak
