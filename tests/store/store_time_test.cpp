// The PC's time for a save: however few system calls reach the disk, a save
// passes the store's operations the game has always counted, so that the step
// boundaries of recordings stay where they were. An open and a read; a write
// to mend a store cut short; one write per field written (two for a menu
// choice: the adapter and the speed); for a store the save makes, its making
// and a second open.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <optional>
#include <string>

#include "config/store_fixture.h"
#include "store/store_run.h"

namespace glorpak {
namespace {

using testing::StoreMessages;
using testing::StoreRun;
using testing::storeWith;
using testing::TempFolder;
using testing::writeBytes;

constexpr int kOpen = 1, kRead = 1, kWrite = 1, kMake = 1;

TEST(StoreTime, ASavePassesTheStoresOperationsItAlwaysDid) {
    TempFolder folder;
    const std::string path = folder.path("glorpak.sav");
    const std::string whole = storeWith("   100" + std::string(10, ' ') + " 1m");
    struct Case {
        const char* what;
        std::optional<std::string> store;  // before the run; nothing: none
        std::function<void(StoreRun&)> save;
        int operations;
    };
    const Case cases[] = {
        {"a game over makes the store", std::nullopt, [](StoreRun& r) { r.gameOver(40); },
         kOpen + kMake + kOpen + kRead + kWrite},
        {"a menu choice makes the store", std::nullopt, [](StoreRun& r) { r.chooseConfig(2, "f"); },
         kOpen + kMake + kOpen + kRead + 2 * kWrite},
        {"a game over", whole, [](StoreRun& r) { r.gameOver(4000); }, kOpen + kRead + kWrite},
        {"a game over that stores what is there", whole, [](StoreRun& r) { r.gameOver(100); },
         kOpen + kRead + kWrite},
        {"a menu choice", whole, [](StoreRun& r) { r.chooseConfig(2, "f"); },
         kOpen + kRead + 2 * kWrite},
        {"a game over into a store cut short", whole.substr(0, 60),
         [](StoreRun& r) { r.gameOver(4000); }, kOpen + kRead + kWrite + kWrite},
        {"a menu choice into a store cut short", whole.substr(0, 72),
         [](StoreRun& r) { r.chooseConfig(2, "f"); }, kOpen + kRead + kWrite + 2 * kWrite},
        {"a game over below a score another copy stored", whole,
         [](StoreRun& r) {
             writeBytes(r.g.storePath, storeWith("  9000" + std::string(10, ' ') + " 1m"));
             r.gameOver(4000);
         },
         kOpen + kRead},
    };
    for (const Case& c : cases) {
        std::filesystem::remove(path);
        if (c.store) writeBytes(path, *c.store);
        StoreRun run(path);
        StoreMessages err(run.pc);
        loadHighScore(run.g);
        const std::uint64_t boundaries = run.pc.boundaryCount();
        const std::int64_t start = run.pc.clock.now();
        c.save(run);
        EXPECT_EQ(run.pc.boundaryCount() - boundaries, static_cast<std::uint64_t>(c.operations))
            << c.what;
        EXPECT_EQ(run.pc.clock.now() - start, c.operations * run.pc.costs.storeAccess) << c.what;
    }
}

}  // namespace
}  // namespace glorpak
