#include "config/store.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "app/startup.h"
#include "config/pc_script.h"
#include "config/store_fixture.h"
#include "input/mouse_input.h"

namespace glorpak {
namespace {

using testing::bytesAt;
using testing::ms;
using testing::readBytes;
using testing::Script;
using testing::StoreMessages;
using testing::storeWith;
using testing::TempFolder;
using testing::Watcher;
using testing::writeBytes;

// Bytes 55 to 73: the high score field, four bytes cleared with it, six bytes
// nobody touches, the adapter and the speed letter.
std::string fields(const std::string& score, const std::string& config,
                   const std::string& after = "ABCD", const std::string& gap = "XXXXXX") {
    return score + after + gap + config;
}

// One run of the program as far as the store is concerned, on the text
// screen where the menu appears.
struct GameRun {
    explicit GameRun(const std::string& storePath) : g(pc) {
        fillConstantTables(g);
        g.storePath = storePath;
        resetMouse(g);
    }
    // The menu's line `line` chosen with the arrow keys and Enter.
    void chooseMenuLine(int line, std::int64_t fromNs = ms(100)) {
        for (int i = 1; i < line; ++i) script.key(fromNs + ms(50) * i, testing::scan::kDown);
        script.key(fromNs + ms(50) * line, testing::scan::kEnter);
    }
    Pc pc;
    Game g;
    Script script{pc};
    Watcher watcher{pc, ms(20'000)};
};

class StoreTest : public ::testing::Test {
  protected:
    TempFolder folder;
    std::string path = folder.path("glorpak.sav");
};

TEST_F(StoreTest, HighScoreIsWrittenRightAlignedInSixCharacters) {
    struct Case {
        int score;
        const char* stored;
    };
    const Case cases[] = {
        {32767, " 32767"}, {5, "     5"},      {0, "     0"},      {1500, "  1500"},
        {99999, " 99999"}, {100000, "100000"}, {999999, "999999"},  // six digits fill the field
    };
    for (const Case& c : cases) {
        writeBytes(path, storeWith(fields(" 12345", " 1m")));
        GameRun run(path);
        loadHighScore(run.g);
        run.g.highScore = c.score;
        saveHighScore(run.g);
        EXPECT_EQ(bytesAt(path, 55, 60), c.stored) << c.score;
        EXPECT_EQ(bytesAt(path, 61, 73), "ABCDXXXXXX 1m") << "nothing else is touched";
        EXPECT_EQ(readBytes(path).size(), 74u);
    }
}

TEST_F(StoreTest, HighScoreIsReadAsANumberAndAZeroBlanksTenBytes) {
    struct Case {
        std::string stored;
        int highScore;
        bool blanked;  // bytes 55 to 64 become ten spaces
    };
    const Case cases[] = {
        {" 32767", 32767, false},
        {"999999", 999999, false},
        {"  1500", 1500, false},
        {"   2.5", 2, false},  // rounded, halves to the even neighbour
        {"  -250", -250, false},
        {"     0", 0, true},
        {"      ", 0, true},
        {"abcdef", 0, true},  // not a number
        {std::string(6, '\0'), 0, true},
    };
    for (const Case& c : cases) {
        writeBytes(path, storeWith(fields(c.stored, " 1m")));
        GameRun run(path);
        loadHighScore(run.g);
        EXPECT_EQ(run.g.programFileFound, 1);
        EXPECT_EQ(run.g.highScore, c.highScore) << "stored '" << c.stored << "'";
        EXPECT_EQ(bytesAt(path, 55, 64), c.blanked ? std::string(10, ' ') : c.stored + "ABCD")
            << "stored '" << c.stored << "'";
        EXPECT_EQ(bytesAt(path, 65, 73), "XXXXXX 1m");
    }
}

TEST_F(StoreTest, AGameOverWithNoHighScoreStoresAZeroThatTheNextStartBlanks) {
    writeBytes(path, storeWith(fields("   700", " 1m")));
    {
        GameRun run(path);
        loadHighScore(run.g);
        run.g.highScore = 0;
        saveHighScore(run.g);
        EXPECT_EQ(bytesAt(path, 55, 64), "     0ABCD");
    }
    GameRun next(path);
    loadHighScore(next.g);
    EXPECT_EQ(next.g.highScore, 0);
    EXPECT_EQ(bytesAt(path, 55, 64), std::string(10, ' '));
}

TEST_F(StoreTest, AStoredConfigurationNeedsNoMenu) {
    writeBytes(path, storeWith(fields("   700", " 2m")));
    GameRun run(path);
    const auto before = run.pc.display.textPage(0);
    loadHighScore(run.g);
    loadConfig(run.g);  // with no input at all: the menu would wait until the deadline
    EXPECT_EQ(run.g.adapter, 2);
    EXPECT_EQ(run.g.speedLetter, "m");
    EXPECT_TRUE(testing::samePage(run.pc.display.textPage(0), before)) << "no menu was drawn";
}

TEST_F(StoreTest, ZerosInTheFieldsBlankTheScoreForceTheMenuAndStoreTheChoice) {
    writeBytes(path, storeWith(std::string(19, '\0')));
    GameRun run(path);
    loadHighScore(run.g);
    EXPECT_EQ(run.g.highScore, 0);
    EXPECT_EQ(bytesAt(path, 55, 64), std::string(10, ' '));
    run.chooseMenuLine(8);  // VGA - Medium speed
    loadConfig(run.g);
    EXPECT_EQ(run.g.adapter, 2);
    EXPECT_EQ(run.g.speedLetter, "m");
    EXPECT_EQ(bytesAt(path, 71, 73), " 2m");
    EXPECT_EQ(bytesAt(path, 65, 70), std::string(6, '\0')) << "bytes 65 to 70 are never touched";
}

TEST_F(StoreTest, AnInvalidStoredConfigurationForcesTheMenu) {
    struct Case {
        std::string stored;
        int line;
        const char* expected;
    };
    const Case cases[] = {
        {" 1M", 1, " 0s"},  // an upper-case letter is not a speed
        {" 1x", 9, " 2f"},
        {" 7m", 4, " 1s"},  // an adapter the menu never writes
        {"-1f", 6, " 1f"},
    };
    for (const Case& c : cases) {
        writeBytes(path, storeWith(fields("   700", c.stored)));
        GameRun run(path);
        loadHighScore(run.g);
        run.chooseMenuLine(c.line);
        loadConfig(run.g);
        EXPECT_EQ(bytesAt(path, 71, 73), c.expected) << "stored '" << c.stored << "'";
    }
}

TEST_F(StoreTest, TheForcedMenuComesBackAfterEscUntilALineIsChosen) {
    writeBytes(path, storeWith(fields("   700", "   ")));
    GameRun run(path);
    loadHighScore(run.g);
    run.script.key(ms(100), testing::scan::kEsc);
    run.script.key(ms(300), testing::scan::kEsc);
    run.chooseMenuLine(2, ms(500));
    loadConfig(run.g);
    EXPECT_EQ(run.g.adapter, 0);
    EXPECT_EQ(run.g.speedLetter, "m");
    EXPECT_EQ(bytesAt(path, 71, 73), " 0m");
    EXPECT_GE(run.pc.clock.now(), run.script.at(ms(600)));
}

TEST_F(StoreTest, ASecondRunFindsTheHighScoreAndTheConfiguration) {
    writeBytes(path, storeWith(fields("      ", "   ")));
    {
        GameRun first(path);
        loadHighScore(first.g);
        first.chooseMenuLine(6);  // EGA - Fast speed
        loadConfig(first.g);
        first.g.highScore = 4321;
        saveHighScore(first.g);
    }
    GameRun second(path);
    loadHighScore(second.g);
    loadConfig(second.g);
    EXPECT_EQ(second.g.highScore, 4321);
    EXPECT_EQ(second.g.adapter, 1);
    EXPECT_EQ(second.g.speedLetter, "f");
}

TEST_F(StoreTest, AMissingStoreIsMadeWithItsFoldersAtTheFirstSaveOnly) {
    const std::string nested = folder.path("data/glorpak/glorpak.sav");
    GameRun run(nested);
    StoreMessages err(run.pc);
    loadHighScore(run.g);
    EXPECT_EQ(run.g.highScore, 0);
    EXPECT_EQ(run.g.programFileFound, 1);
    EXPECT_FALSE(std::filesystem::exists(nested)) << "nothing is made at start-up";
    EXPECT_EQ(err.text(),
              "no store at " + nested +
                  " yet; playing without stored values until the first save makes it\n");

    run.g.highScore = 1500;
    saveHighScore(run.g);
    const std::string made = readBytes(nested);
    ASSERT_EQ(made.size(), 74u);
    EXPECT_EQ(made.substr(0, 16), "GLORPAK STORE 1\n");
    EXPECT_EQ(made.substr(54, 19), "  1500             ");
    EXPECT_EQ(made.back(), '\n');

    // The made store has no valid speed yet: the next start shows the menu.
    GameRun next(nested);
    loadHighScore(next.g);
    next.chooseMenuLine(3);
    loadConfig(next.g);
    EXPECT_EQ(next.g.highScore, 1500);
    EXPECT_EQ(bytesAt(nested, 71, 73), " 0f");
}

TEST_F(StoreTest, AChoiceInTheMenuMakesAMissingStore) {
    GameRun run(path);
    loadHighScore(run.g);
    run.chooseMenuLine(7);
    loadConfig(run.g);
    EXPECT_EQ(bytesAt(path, 55, 73), std::string(16, ' ') + " 2s");
}

// (An empty file is a store whose making never finished: tests/store.)
TEST_F(StoreTest, AFileThatIsNotOursIsNeverWritten) {
    const std::string foreign = "#!/bin/sh\necho 'not a store'\n" + std::string(60, '0');
    for (const std::string& contents : {foreign, std::string("GLORPAK STO")}) {
        writeBytes(path, contents);
        GameRun run(path);
        StoreMessages err(run.pc);
        loadHighScore(run.g);
        EXPECT_EQ(run.g.programFileFound, 0);
        EXPECT_EQ(run.g.highScore, 0);
        run.chooseMenuLine(2);
        loadConfig(run.g);  // the menu, as without a store
        EXPECT_EQ(run.g.speedLetter, "m");
        run.g.highScore = 900;
        saveHighScore(run.g);
        EXPECT_EQ(readBytes(path), contents);
        EXPECT_EQ(err.lines(), 1) << err.text();
    }
}

TEST_F(StoreTest, AReadOnlyStoreIsNeitherReadNorWritten) {
    const std::string contents = storeWith(fields(" 32767", " 2m"));
    writeBytes(path, contents);
    testing::ReadOnlyFile readOnly(path);
    if (!readOnly.works()) GTEST_SKIP() << "cannot make a read-only file here";
    GameRun run(path);
    StoreMessages err(run.pc);
    loadHighScore(run.g);
    EXPECT_EQ(run.g.programFileFound, 0);
    EXPECT_EQ(run.g.highScore, 0) << "as with a read-only executable, nothing is read";
    run.chooseMenuLine(1);
    loadConfig(run.g);
    EXPECT_EQ(run.g.speedLetter, "s");
    run.g.highScore = 50;
    saveHighScore(run.g);
    EXPECT_EQ(readBytes(path), contents);
    EXPECT_EQ(err.lines(), 1) << err.text();
}

TEST_F(StoreTest, AStoreThatCannotBeMadeIsGivenUpWithOneLine) {
    GameRun run("/proc/glorpak-no-such-folder/glorpak.sav");
    StoreMessages err(run.pc);
    loadHighScore(run.g);
    EXPECT_EQ(run.g.programFileFound, 1);  // missing, so far
    run.g.highScore = 10;
    saveHighScore(run.g);
    EXPECT_EQ(run.g.programFileFound, 0);
    saveHighScore(run.g);
    EXPECT_EQ(err.lines(), 2) << "one for the missing store, one for the failed save: "
                              << err.text();
}

TEST_F(StoreTest, AFolderAtThePlaceOfTheStoreIsNotUsed) {
    std::filesystem::create_directory(path);
    GameRun run(path);
    StoreMessages err(run.pc);
    loadHighScore(run.g);
    EXPECT_EQ(run.g.programFileFound, 0);
    EXPECT_EQ(err.lines(), 1) << err.text();
}

// With no place for the store (the host found neither HOME nor
// XDG_DATA_HOME) the game plays without one and says so once.
TEST(StorePath, NoPathMeansNoStore) {
    Pc pc;
    Game g(pc);
    StoreMessages err(pc);
    loadHighScore(g);
    EXPECT_EQ(g.programFileFound, 0);
    EXPECT_EQ(err.text(),
              "no place for the store (neither HOME nor XDG_DATA_HOME is set); playing without "
              "stored high score and configuration\n");
}

// A Game made where an earlier one was (the same address) starts with no
// high score seen in the store: it must not take a score another copy
// stored for its own and lower it.
TEST_F(StoreTest, ANewGameDoesNotInheritTheHighScoreSeenByAnEarlierOne) {
    writeBytes(path, storeWith(fields("   700", " 1m")));
    std::optional<GameRun> slot;
    slot.emplace(path);
    loadHighScore(slot->g);
    EXPECT_EQ(slot->g.highScoreSeen, 700);
    const Game* first = &slot->g;
    slot.reset();

    slot.emplace(path);
    ASSERT_EQ(&slot->g, first) << "the second Game is to stand where the first stood";
    EXPECT_FALSE(slot->g.highScoreSeen.has_value());
    // Found but not loaded by this Game: the 700 is another copy's.
    findProgramFile(slot->g);
    slot->g.highScore = 300;
    saveHighScore(slot->g);
    EXPECT_EQ(bytesAt(path, 55, 60), "   700");
}

// --adapter and --speed: used in place of the stored values and the menu,
// and never stored.
TEST_F(StoreTest, TheRunsOwnHardwareConfigIsUsedButNeverStored) {
    struct Case {
        std::string stored;
        int adapter;
        const char* speed;
        int menuLine;  // 0: no menu expected
        int expectedAdapter;
        const char* expectedSpeed;
        std::string expectedStored;
    };
    const Case cases[] = {
        {" 1f", 2, "s", 0, 2, "s", " 1f"},
        {"   ", 0, "m", 0, 0, "m", "   "},
        {" 1f", 2, "", 0, 2, "f", " 1f"},    // the adapter alone keeps the stored speed
        {" 1f", -1, "s", 0, 1, "s", " 1f"},  // and the speed alone the stored adapter
        {" 7f", 0, "", 0, 0, "f", " 7f"},
        // The adapter alone and no stored speed: the menu's speed, the run's adapter.
        {" 1 ", 2, "", 9, 2, "f", " 2f"},
    };
    for (const Case& c : cases) {
        writeBytes(path, storeWith(fields("   700", c.stored)));
        GameRun run(path);
        run.g.hardwareOverride.adapter = c.adapter;
        run.g.hardwareOverride.speedLetter = c.speed;
        loadHighScore(run.g);
        if (c.menuLine > 0) run.chooseMenuLine(c.menuLine);
        loadConfig(run.g);
        EXPECT_EQ(run.g.adapter, c.expectedAdapter) << c.stored << " " << c.adapter << c.speed;
        EXPECT_EQ(run.g.speedLetter, c.expectedSpeed) << c.stored << " " << c.adapter << c.speed;
        EXPECT_EQ(bytesAt(path, 71, 73), c.expectedStored)
            << c.stored << " " << c.adapter << c.speed;
    }
}

}  // namespace
}  // namespace glorpak
