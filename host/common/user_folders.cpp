/*
 * Derives the data folder from XDG_DATA_HOME or HOME, and the store's path inside it; an empty
 * folder gives an empty path.
 */
#include "host/common/user_folders.h"

#include <cstdlib>

namespace glorpak {

std::string userDataFolder(const char* xdgDataHome, const char* home) {
    // Only an absolute value counts: an empty or relative one falls through to HOME.
    if (xdgDataHome != nullptr && xdgDataHome[0] == '/') {
        return std::string(xdgDataHome) + "/glorpak";
    }
    if (home != nullptr && home[0] != '\0') return std::string(home) + "/.local/share/glorpak";
    return {};
}

std::string userDataFolder() {
    return userDataFolder(std::getenv("XDG_DATA_HOME"), std::getenv("HOME"));
}

std::string defaultStorePath(const std::string& dataFolder) {
    if (dataFolder.empty()) return {};
    return dataFolder + "/glorpak.sav";
}

}  // namespace glorpak
