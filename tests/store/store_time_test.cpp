// The PC's time for a save: however few system calls reach the disk, a save
// passes the store's operations the game has always counted, so that the step
// boundaries of recordings stay where they were. An open and a read; a write
// to mend a store cut short; one write per field written (two for a menu
// choice: the adapter and the speed); for a store the save makes, its making
// and a second open. A store that cannot be used at all passes the same time
// at start-up whatever stopped it.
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
        // Kept from writing by the larger score, the save still takes the
        // time of its write: a replay, with no other copy, writes.
        {"a game over below a score another copy stored", whole,
         [](StoreRun& r) {
             writeBytes(r.g.storePath, storeWith("  9000" + std::string(10, ' ') + " 1m"));
             r.gameOver(4000);
         },
         kOpen + kRead + kWrite},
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

// At start-up, a store that cannot be opened or read, or is not ours, passes
// the open and the read that find a file not ours, whatever the reason: the
// recording of such a run says only that its store could not be used, and
// the replay's stand-in must take the same time.
TEST(StoreTime, AStoreThatCannotBeUsedPassesTheSameTimeWhateverTheReason) {
    TempFolder folder;
    std::filesystem::create_directory(folder.path("adir"));
    writeBytes(folder.path("notes.txt"), "my notes\n");
    std::filesystem::create_symlink(folder.path("gone.sav"), folder.path("link.sav"));
    for (const std::string& path : {std::string(), folder.path("adir"), std::string("/dev/null"),
                                    folder.path("link.sav"), folder.path("notes.txt")}) {
        StoreRun run(path);
        StoreMessages err(run.pc);
        const std::uint64_t boundaries = run.pc.boundaryCount();
        const std::int64_t start = run.pc.clock.now();
        loadHighScore(run.g);
        EXPECT_EQ(run.g.programFileFound, 0) << path;
        EXPECT_EQ(run.pc.boundaryCount() - boundaries, static_cast<std::uint64_t>(kOpen + kRead))
            << path;
        EXPECT_EQ(run.pc.clock.now() - start, (kOpen + kRead) * run.pc.costs.storeAccess) << path;
        EXPECT_EQ(err.lines(), 1) << err.text();
    }
}

}  // namespace
}  // namespace glorpak
