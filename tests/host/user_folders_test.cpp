#include "host/common/user_folders.h"

#include <gtest/gtest.h>

namespace glorpak {
namespace {

// The XDG base directory rules: XDG_DATA_HOME when it is an absolute path,
// else HOME's .local/share; the store's file in that folder unless --store
// names another.
TEST(UserFolders, XdgDataHomeThenHomeAndTheStoreInIt) {
    struct Case {
        const char* xdgDataHome;
        const char* home;
        const char* folder;
        const char* store;
    };
    const Case cases[] = {
        {"/data/me", "/home/me", "/data/me/glorpak", "/data/me/glorpak/glorpak.sav"},
        {nullptr, "/home/me", "/home/me/.local/share/glorpak",
         "/home/me/.local/share/glorpak/glorpak.sav"},
        // Not absolute, or empty: ignored.
        {"relative/path", "/home/me", "/home/me/.local/share/glorpak",
         "/home/me/.local/share/glorpak/glorpak.sav"},
        {"", "/home/me", "/home/me/.local/share/glorpak",
         "/home/me/.local/share/glorpak/glorpak.sav"},
        {"/data/me", nullptr, "/data/me/glorpak", "/data/me/glorpak/glorpak.sav"},
        // No place at all: the store goes without a path (and the game without a store).
        {nullptr, nullptr, "", ""},
        {nullptr, "", "", ""},
        {"data", nullptr, "", ""},
    };
    for (const Case& c : cases) {
        const std::string what = std::string(c.xdgDataHome ? c.xdgDataHome : "(unset)") + ", " +
                                 (c.home ? c.home : "(unset)");
        const std::string folder = userDataFolder(c.xdgDataHome, c.home);
        EXPECT_EQ(folder, c.folder) << what;
        EXPECT_EQ(defaultStorePath(folder), c.store) << what;
    }
}

}  // namespace
}  // namespace glorpak
