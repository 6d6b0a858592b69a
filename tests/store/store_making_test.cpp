// Making the store: it appears at its name only whole, so a first save
// stopped halfway leaves nothing the next run refuses; an empty file (left by
// a save that never finished) holds no player data and is taken over; copies
// of the game racing to make it keep the highest score; a link that leads
// nowhere is named and left alone.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>

#include <csignal>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "config/store_fixture.h"
#include "store/store_call_spy.h"
#include "store/store_run.h"

namespace glorpak {
namespace {

using testing::bytesAt;
using testing::CallKind;
using testing::ChildEnd;
using testing::inChild;
using testing::readBytes;
using testing::StoreCall;
using testing::StoreCallSpy;
using testing::StoreMessages;
using testing::StoreRun;
using testing::TempFolder;
using testing::writeBytes;

// A store as the game makes it (the magic line, the note for people), holding
// `score` (6 characters) at 55-60 and `config` at 71-73.
std::string storeOf(const std::string& score, const std::string& config = "   ") {
    return "GLORPAK STORE 1\nhigh 55-60  adapter 71-72  speed 73  \n" + score +
           std::string(10, ' ') + config + "\n";
}

// The names in `folder` besides `keep`: what a save left behind.
std::vector<std::string> leftovers(const std::string& folder, const std::string& keep) {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        const std::string name = entry.path().filename().string();
        if (name != keep) names.push_back(name);
    }
    return names;
}

class StoreMaking : public ::testing::Test {
  protected:
    TempFolder folder;
    std::string path = folder.path("glorpak.sav");
};

// The first save of a run that has no store yet, stopped in the middle: no
// store at all, or a whole one, never an empty or partial file; the next run
// uses the store and keeps its scores.
TEST_F(StoreMaking, AFirstSaveStoppedHalfwayLeavesNoStoreAndTheNextRunKeepsSaving) {
    struct Case {
        const char* what;
        std::function<void(StoreCallSpy&)> stop;  // set up in the child, before the save
    };
    const Case cases[] = {
        {"a file size limit of 0 (SIGXFSZ at the first write)",
         [](StoreCallSpy&) {
             rlimit limit{0, 0};
             ::setrlimit(RLIMIT_FSIZE, &limit);
         }},
        {"killed as it writes",
         [](StoreCallSpy& spy) {
             spy.before = [](const StoreCall& call) {
                 if (call.kind == CallKind::Write) ::raise(SIGKILL);
                 return 0;
             };
         }},
        {"killed once the bytes are written",
         [](StoreCallSpy& spy) {
             spy.after = [](const StoreCall& call, long) {
                 if (call.kind == CallKind::Write) ::raise(SIGKILL);
             };
         }},
    };
    for (const Case& c : cases) {
        std::filesystem::remove(path);
        const ChildEnd end = inChild([&] {
            StoreRun run(path);
            loadHighScore(run.g);
            StoreCallSpy spy;
            c.stop(spy);
            run.gameOver(40);
            return 0;
        });
        EXPECT_FALSE(end.exited) << c.what << ": the save was not stopped";
        if (std::filesystem::exists(path)) {
            EXPECT_EQ(readBytes(path), storeOf("    40")) << c.what;
        }
        EXPECT_EQ(leftovers(folder.path(""), "glorpak.sav"), std::vector<std::string>{}) << c.what;
        StoreRun next(path);
        StoreMessages err(next.pc);
        loadHighScore(next.g);
        EXPECT_EQ(next.g.programFileFound, 1) << c.what << ": " << err.text();
        next.gameOver(70);
        EXPECT_EQ(bytesAt(path, 55, 60), "    70") << c.what;
        EXPECT_EQ(readBytes(path).size(), 74u) << c.what;
        EXPECT_EQ(err.text().find("not a glorpak store"), std::string::npos)
            << c.what << err.text();
    }
}

// An empty file where the store should be holds no player data: it is a
// store being made, and the first save makes it whole, in its place (through
// a link, the file the link leads to).
TEST_F(StoreMaking, AnEmptyStoreIsTakenOverAsAStoreBeingMade) {
    struct Case {
        const char* what;
        bool throughLink;
        bool menuFirst;  // the first save is a menu choice, else a game over
    };
    const Case cases[] = {
        {"game over first", false, false},
        {"menu choice first", false, true},
        {"through a link, game over first", true, false},
        {"through a link, menu choice first", true, true},
    };
    for (const Case& c : cases) {
        const std::string real = folder.path("real.sav");
        std::filesystem::remove(path);
        writeBytes(real, "");
        if (c.throughLink)
            std::filesystem::create_symlink(real, path);
        else
            std::filesystem::rename(real, path);
        StoreRun run(path);
        StoreMessages err(run.pc);
        loadHighScore(run.g);
        EXPECT_EQ(run.g.programFileFound, 1) << c.what;
        EXPECT_EQ(run.g.highScore, 0) << c.what;
        if (c.menuFirst) {
            run.loadConfigChoosing(5);  // EGA - Medium
            run.gameOver(300);
        } else {
            run.gameOver(300);
            run.loadConfigChoosing(5);
        }
        EXPECT_EQ(readBytes(path), storeOf("   300", " 1m")) << c.what;
        EXPECT_EQ(std::filesystem::is_symlink(path), c.throughLink)
            << c.what << ": the link is kept";
        // One line at start-up says what was found; nothing more.
        EXPECT_EQ(err.lines(), 1) << c.what << ": " << err.text();
        EXPECT_NE(err.text().find("is empty"), std::string::npos) << err.text();
        // The next run reads it.
        StoreRun next(path);
        loadHighScore(next.g);
        EXPECT_EQ(next.g.highScore, 300) << c.what;
        std::filesystem::remove(real);
    }
}

// An empty store that cannot be written is not used, as any other.
TEST_F(StoreMaking, AnEmptyStoreThatCannotBeWrittenIsLeftAlone) {
    writeBytes(path, "");
    testing::ReadOnlyFile readOnly(path);
    if (!readOnly.works()) GTEST_SKIP() << "cannot make a read-only file here";
    StoreRun run(path);
    StoreMessages err(run.pc);
    loadHighScore(run.g);
    run.gameOver(300);
    EXPECT_EQ(run.g.programFileFound, 0);
    EXPECT_EQ(readBytes(path), "");
    EXPECT_EQ(err.lines(), 1) << err.text();
    EXPECT_NE(err.text().find("cannot write the store"), std::string::npos) << err.text();
}

// A menu choice is stored by one write: stopped just after the first write of
// the save reaches the file, the store holds the old choice or the new one,
// never the new adapter with the old speed.
TEST_F(StoreMaking, AMenuChoiceIsStoredWhole) {
    struct Case {
        const char* what;
        std::string before;  // the store before the choice
        std::string old;     // 71-73 as they read before the choice
    };
    const Case cases[] = {
        {"a whole store", storeOf("   500", " 0s"), " 0s"},
        {"a store cut short after the adapter", storeOf("   500", " 0s").substr(0, 72), " 0"},
    };
    for (const Case& c : cases) {
        writeBytes(path, c.before);
        const ChildEnd end = inChild([&] {
            StoreRun run(path);
            loadHighScore(run.g);
            StoreCallSpy spy;
            spy.after = [](const StoreCall& call, long) {
                if (call.kind == CallKind::Write) ::raise(SIGKILL);
            };
            run.chooseConfig(2, "f");  // VGA - Fast
            return 0;
        });
        EXPECT_FALSE(end.exited) << c.what;
        const std::string now = readBytes(path);
        const bool old = now == c.before;
        const bool whole = now == storeOf("   500", " 2f");
        EXPECT_TRUE(old || whole) << c.what << ": 71-73 now '" << bytesAt(path, 71, 73) << "'";
    }
}

// Copies racing to make the store: another copy makes it just before this one
// would put its own in place. This copy then opens what is there and saves
// into it under the lock, keeping the larger score; it never gives the store
// up, neither because another made it first nor because it found the other's
// new file still empty.
TEST_F(StoreMaking, CopiesRacingToMakeTheStoreKeepTheHighestScore) {
    struct Case {
        const char* what;
        std::function<void(const std::string&)> other;  // what the other copy does
        int mine;                                       // this copy's high score
        std::string stored;                             // 55-60 afterwards
        std::string config;                             // 71-73 afterwards
        std::string afterFifty;                         // 55-60 after a game over at 50
    };
    auto otherSaves = [](int score) {
        return [score](const std::string& store) {
            StoreRun other(store);
            loadHighScore(other.g);
            other.gameOver(score);
        };
    };
    const Case cases[] = {
        {"the other stores a lower score", otherSaves(20), 40, "    40", "   ", "    50"},
        {"the other stores a higher score", otherSaves(60), 40, "    60", "   ", "    60"},
        {"the other's new file is still empty",
         [](const std::string& store) { writeBytes(store, ""); }, 40, "    40", "   ", "    50"},
        {"the other stores a menu choice",
         [](const std::string& store) {
             StoreRun other(store);
             loadHighScore(other.g);
             other.chooseConfig(1, "m");
         },
         40, "    40", " 1m", "    50"},
    };
    for (const Case& c : cases) {
        std::filesystem::remove(path);
        StoreRun mine(path);
        StoreMessages err(mine.pc);
        loadHighScore(mine.g);
        {
            StoreCallSpy spy;
            bool raced = false;
            // Just before this copy's call that would make a file appear at
            // the store's name, the other copy does its part.
            spy.before = [&](const StoreCall& call) {
                const bool makesTheName =
                    (call.kind == CallKind::Open && (call.flags & O_CREAT) && call.path == path) ||
                    ((call.kind == CallKind::Rename || call.kind == CallKind::Link) &&
                     call.to == path);
                if (makesTheName && !raced) {
                    raced = true;
                    c.other(path);
                }
                return 0;
            };
            mine.gameOver(c.mine);
            EXPECT_TRUE(raced) << c.what;
        }
        EXPECT_EQ(mine.g.programFileFound, 1) << c.what << ": " << err.text();
        EXPECT_EQ(bytesAt(path, 55, 60), c.stored) << c.what;
        EXPECT_EQ(bytesAt(path, 71, 73), c.config) << c.what;
        // This copy goes on saving: a lower score than the other's keeps the
        // other's, a higher one is stored.
        mine.gameOver(50);
        EXPECT_EQ(bytesAt(path, 55, 60), c.afterFifty) << c.what;
        mine.gameOver(70);
        EXPECT_EQ(bytesAt(path, 55, 60), "    70") << c.what;
        for (const char* refusal : {"cannot", "not a glorpak store", "no longer"}) {
            EXPECT_EQ(err.text().find(refusal), std::string::npos) << c.what << ": " << err.text();
        }
    }
}

// Many processes start at once with no store and save: every one keeps the
// store, and it ends with the highest score any of them saved.
TEST_F(StoreMaking, ManyCopiesMakingTheStoreAtOnceKeepTheHighest) {
    constexpr int kCopies = 4, kRounds = 25;
    for (int round = 0; round < kRounds; ++round) {
        std::filesystem::remove(path);
        int gate[2];
        ASSERT_EQ(::pipe(gate), 0);
        std::vector<pid_t> children;
        for (int copy = 0; copy < kCopies; ++copy) {
            const pid_t pid = ::fork();
            if (pid == 0) {
                ::close(gate[1]);
                ::freopen("/dev/null", "w", stderr);
                StoreRun run(path);
                loadHighScore(run.g);
                char go;
                (void)::read(gate[0], &go, 1);  // all start together when the gate closes
                run.gameOver(100 + 10 * copy + round % kCopies);
                run.gameOver(100 + 10 * copy + round % kCopies + 1);
                ::_exit(run.g.programFileFound == 1 ? 0 : 1);
            }
            children.push_back(pid);
        }
        ::close(gate[0]);
        ::close(gate[1]);
        for (const pid_t pid : children) {
            int status = 0;
            ::waitpid(pid, &status, 0);
            EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0)
                << "round " << round << ": a copy gave the store up";
        }
        EXPECT_EQ(bytesAt(path, 55, 60),
                  "   " + std::to_string(100 + 10 * (kCopies - 1) + round % kCopies + 1))
            << "round " << round;
        EXPECT_EQ(leftovers(folder.path(""), "glorpak.sav"), std::vector<std::string>{});
    }
}

// A symbolic link as the store: one that leads to a store is used through
// it, and stays a link; one that leads nowhere is named in one line and left
// alone, and nothing is made where it points.
TEST_F(StoreMaking, ALinkThatLeadsNowhereIsNamedAndLeftAlone) {
    struct Case {
        std::string target;
        bool leadsToAStore;
    };
    const Case cases[] = {
        {folder.path("real.sav"), true},
        {folder.path("gone.sav"), false},
        {folder.path("no/such/folder/gone.sav"), false},
        {"gone-too.sav", false},  // relative to the link's folder
    };
    for (const Case& c : cases) {
        std::filesystem::remove(path);
        if (c.leadsToAStore) writeBytes(c.target, storeOf("   100", " 2f"));
        std::filesystem::create_symlink(c.target, path);
        StoreRun run(path);
        StoreMessages err(run.pc);
        loadHighScore(run.g);
        run.gameOver(900);
        run.chooseConfig(1, "s");
        EXPECT_TRUE(std::filesystem::is_symlink(path)) << c.target;
        EXPECT_EQ(std::filesystem::read_symlink(path).string(), c.target);
        if (c.leadsToAStore) {
            EXPECT_EQ(run.g.programFileFound, 1);
            EXPECT_EQ(readBytes(c.target), storeOf("   900", " 1s"));
            EXPECT_EQ(err.lines(), 0) << err.text();
            std::filesystem::remove(c.target);
            continue;
        }
        EXPECT_EQ(run.g.programFileFound, 0) << c.target;
        EXPECT_EQ(leftovers(folder.path(""), "glorpak.sav"), std::vector<std::string>{})
            << c.target;
        EXPECT_EQ(err.lines(), 1) << err.text();
        EXPECT_NE(err.text().find(path + " is a link to " + c.target +
                                  ", which does not exist; it is left alone"),
                  std::string::npos)
            << err.text();
    }
}

// The store taken away during a run and a link that leads nowhere put in its
// place: the next save says so, makes nothing, and gives the store up.
TEST_F(StoreMaking, ALinkThatLeadsNowherePutInPlaceDuringARun) {
    writeBytes(path, storeOf("   100", " 2f"));
    StoreRun run(path);
    loadHighScore(run.g);
    std::filesystem::remove(path);
    std::filesystem::create_symlink(folder.path("gone.sav"), path);
    StoreMessages err(run.pc);
    run.gameOver(900);
    run.gameOver(950);
    EXPECT_EQ(run.g.programFileFound, 0);
    EXPECT_FALSE(std::filesystem::exists(folder.path("gone.sav")));
    EXPECT_EQ(err.lines(), 1) << err.text();
    EXPECT_NE(err.text().find(" is a link to " + folder.path("gone.sav") +
                              ", which does not exist; it is left alone"),
              std::string::npos)
        << err.text();
}

}  // namespace
}  // namespace glorpak
