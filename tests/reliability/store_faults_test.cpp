// The store under damage, missing pieces, failing writes and two copies of the
// game at once: the game keeps running and never loses a high score it earned.
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "app/startup.h"
#include "config/pc_script.h"
#include "config/store.h"
#include "config/store_fixture.h"
#include "input/mouse_input.h"

namespace glorpak {
namespace {

using testing::bytesAt;
using testing::ms;
using testing::readBytes;
using testing::StoreMessages;
using testing::storeWith;
using testing::TempFolder;
using testing::writeBytes;
using namespace std::string_literals;

// One run of the game as far as the store is concerned.
struct GameCopy {
    explicit GameCopy(const std::string& storePath) : g(pc) {
        fillConstantTables(g);
        g.storePath = storePath;
        resetMouse(g);
    }
    // loadConfig with the menu's line `line` chosen if the menu comes up.
    void loadConfigChoosing(int line) {
        for (int i = 1; i < line; ++i) script.key(ms(100) + ms(50) * i, testing::scan::kDown);
        script.key(ms(100) + ms(50) * line, testing::scan::kEnter);
        loadConfig(g);
    }
    Pc pc;
    Game g;
    testing::Script script{pc};
    testing::Watcher watcher{pc, ms(20'000)};
};

// A store holding `score` (6 characters) at 55-60, blanks up to 70 and `config` at 71-73.
std::string storeOf(const std::string& score, const std::string& config = " 2m") {
    return storeWith(score + std::string(10, ' ') + config);
}

class StoreFaults : public ::testing::Test {
  protected:
    TempFolder folder;
    std::string path = folder.path("glorpak.sav");
};

// What a stored high score field reads as: garbage, NUL bytes and numbers far
// outside the 16-bit range neither crash nor wrap.
TEST_F(StoreFaults, HighScoreFieldsOutOfRangeOrGarbageReadSafely) {
    struct Case {
        std::string field;
        int highScore;
    };
    const Case cases[] = {
        {" 99999", 99'999},
        {"-32769", -32'769},  // read as stored: any score of the next game beats it
        {"  1e30", 999'999},  // held at the largest score the field holds
        {"1e999 ", 999'999},  // beyond a double: still held
        {"-1e999", -99'999},
        {"   NaN", 0},
        {"   inf", 0},
        {"\0\x01\xff\x80\x7f\n"s, 0},
        {" 1\0"
         "2 \0"s,
         1},  // the number ends at the NUL
    };
    for (const Case& c : cases) {
        writeBytes(path, storeOf(c.field));
        GameCopy run(path);
        loadHighScore(run.g);
        EXPECT_EQ(run.g.programFileFound, 1);
        EXPECT_EQ(run.g.highScore, c.highScore) << "field '" << c.field << "'";
        // A game over stores a field that reads back as what was saved.
        run.g.highScore = std::max(run.g.highScore, 1234);
        saveHighScore(run.g);
        GameCopy next(path);
        loadHighScore(next.g);
        EXPECT_EQ(next.g.highScore, run.g.highScore) << "field '" << c.field << "'";
    }
}

// Garbage and NUL bytes anywhere in 55-73, and adapters outside 0..2, bring
// the menu up; the chosen line is stored and the store stays whole.
TEST_F(StoreFaults, GarbageInTheConfigurationBringsTheMenuAndIsMended) {
    const std::string cases[] = {
        std::string(19, '\0'),        "\xff\xfe\x00\x01garbage\x1b[2J\x00\x00\x00\x00"s,
        std::string(16, ' ') + " 3m",  // adapter 3
        std::string(16, ' ') + "99f", std::string(16, ' ') + "-2s",
        std::string(16, ' ') + "9e ",  // "9e" and a blank for the speed letter
    };
    for (const std::string& fields : cases) {
        ASSERT_EQ(fields.size(), 19u);
        writeBytes(path, storeWith(fields));
        GameCopy run(path);
        loadHighScore(run.g);
        run.loadConfigChoosing(5);  // EGA - Medium speed: only the menu gives it
        EXPECT_EQ(run.g.adapter, 1);
        EXPECT_EQ(run.g.speedLetter, "m");
        EXPECT_EQ(bytesAt(path, 1, 16), "GLORPAK STORE 1\n");
        EXPECT_EQ(bytesAt(path, 71, 73), " 1m");
    }
}

// A store cut short: with its magic line whole it is still ours, and the first
// write gives it its missing bytes back; without, it is left alone.
TEST_F(StoreFaults, ATruncatedStore) {
    const std::string whole = storeOf(" 12345");
    struct Case {
        std::size_t length;
        bool ours;
        int highScore;  // as read at start-up
    };
    const Case cases[] = {
        {10, false, 0},                     // the magic line cut (empty: tests/store)
        {16, true, 0},      {40, true, 0},  // no fields at all
        {57, true, 12},                     // " 12" of " 12345": what is there is read
        {72, true, 12'345},                 // up to the adapter, no speed letter
    };
    for (const Case& c : cases) {
        const std::string cut = whole.substr(0, c.length);
        writeBytes(path, cut);
        GameCopy run(path);
        StoreMessages err(run.pc);
        loadHighScore(run.g);
        EXPECT_EQ(run.g.programFileFound, c.ours ? 1 : 0) << c.length;
        EXPECT_EQ(run.g.highScore, c.highScore) << c.length;
        run.loadConfigChoosing(9);  // VGA - Fast: the speed letter is never there
        run.g.highScore = 20'000;
        saveHighScore(run.g);
        if (!c.ours) {
            EXPECT_EQ(readBytes(path), cut) << "never written";
            EXPECT_EQ(err.lines(), 1) << err.text();
            continue;
        }
        const std::string now = readBytes(path);
        ASSERT_EQ(now.size(), 74u) << c.length;
        const std::size_t header = std::min<std::size_t>(c.length, 54);
        EXPECT_EQ(now.substr(0, header), cut.substr(0, header)) << "what was there is kept";
        EXPECT_EQ(now.find('\0'), std::string::npos) << "the gap is filled from a fresh store";
        EXPECT_EQ(now[53], '\n');
        EXPECT_EQ(now.substr(54, 19), " 20000" + std::string(10, ' ') + " 2f") << c.length;
        EXPECT_EQ(now.back(), '\n');
        EXPECT_EQ(err.lines(), 0) << err.text();
    }
}

// Every way the store can be unusable at start-up: the game runs without it,
// with one line on stderr, and never writes what is not its own.
TEST_F(StoreFaults, UnusableStoresAtStartUp) {
    std::filesystem::create_directory(folder.path("dir.sav"));
    writeBytes(folder.path("foreign.sav"), "MZ\x90\x00 not ours at all"s);
    struct Case {
        std::string store;
        int found;        // programFileFound after start-up
        bool madeOnSave;  // the store exists after a game over
    };
    const Case cases[] = {
        {folder.path("new/deeper/glorpak.sav"), 1, true},  // missing folders are made
        {folder.path("glorpak.sav"), 1, true},             // a missing file is made
        {folder.path("dir.sav"), 0, false},                // a folder in its place
        {"/dev/full", 0, false},                           // a device that fails every write
        {"/dev/null", 0, false},
        {folder.path("foreign.sav"), 0, false},  // not ours: never written
    };
    for (const Case& c : cases) {
        // A device row only where the device is: the game would make a store there.
        struct stat device {};
        if (c.store.rfind("/dev/", 0) == 0 &&
            (::stat(c.store.c_str(), &device) != 0 || !S_ISCHR(device.st_mode))) {
            continue;
        }
        const bool existed = std::filesystem::exists(c.store);
        const std::string before =
            existed && std::filesystem::is_regular_file(c.store) ? readBytes(c.store) : "";
        GameCopy run(c.store);
        StoreMessages err(run.pc);
        loadHighScore(run.g);
        EXPECT_EQ(run.g.programFileFound, c.found) << c.store;
        EXPECT_EQ(run.g.highScore, 0) << c.store;
        run.g.highScore = 700;
        saveHighScore(run.g);
        saveHighScore(run.g);  // a second game over says nothing more
        EXPECT_EQ(err.lines(), 1) << c.store << ": " << err.text();
        if (c.madeOnSave) {
            EXPECT_EQ(bytesAt(c.store, 55, 60), "   700") << c.store;
        } else if (std::filesystem::is_regular_file(c.store)) {
            EXPECT_EQ(readBytes(c.store), before) << c.store;
        }
    }
}

// A read-only folder: the store cannot be made, the game plays on.
TEST_F(StoreFaults, AStoreThatCannotBeMadeInAReadOnlyFolder) {
    const std::string sub = folder.path("locked");
    std::filesystem::create_directory(sub);
    testing::ReadOnlyFile readOnly(sub);  // mode 0444 and, for root, immutable
    const bool refused = ::access(sub.c_str(), W_OK) != 0;
    if (!refused) GTEST_SKIP() << "cannot make a read-only folder here";
    const std::string store = sub + "/glorpak.sav";
    GameCopy run(store);
    StoreMessages err(run.pc);
    loadHighScore(run.g);
    run.g.highScore = 10;
    saveHighScore(run.g);
    EXPECT_EQ(run.g.programFileFound, 0);
    saveHighScore(run.g);
    EXPECT_FALSE(std::filesystem::exists(store));
    // The missing store is told once, the failure to make it once.
    EXPECT_EQ(err.lines(), 2) << err.text();
    EXPECT_NE(err.text().find("cannot make the store"), std::string::npos) << err.text();
}

// Writes that fail (a full disk, a file size limit): a child process runs the
// store with every write past byte 0 refused, and reports what it saw.
TEST_F(StoreFaults, AFailingWriteGivesTheStoreUpWithOneLine) {
    const std::string contents = storeOf("   300");
    writeBytes(path, contents);
    const std::string missing = folder.path("made/glorpak.sav");
    // The child's store messages go to a pipe: the size limit would cut a file short.
    int errPipe[2];
    ASSERT_EQ(::pipe(errPipe), 0);
    const pid_t pid = ::fork();
    if (pid == 0) {
        std::signal(SIGXFSZ, SIG_IGN);  // writes fail with EFBIG instead of ending the process
        rlimit limit{1, 1};
        ::setrlimit(RLIMIT_FSIZE, &limit);
        ::dup2(errPipe[1], 2);
        int bad = 0;
        for (const std::string& store : {path, missing}) {
            GameCopy run(store);
            run.pc.messages.setSink(
                [](const std::string& line) { std::fprintf(stderr, "%s\n", line.c_str()); });
            loadHighScore(run.g);
            run.g.highScore = 900;
            saveHighScore(run.g);
            saveHighScore(run.g);
            if (run.g.programFileFound != 0) bad |= 1;
        }
        std::fflush(stderr);
        ::_exit(bad);
    }
    ::close(errPipe[1]);
    std::string err;
    char chunk[512];
    for (ssize_t n; (n = ::read(errPipe[0], chunk, sizeof chunk)) > 0;)
        err.append(chunk, static_cast<std::size_t>(n));
    ::close(errPipe[0]);
    int status = 0;
    ::waitpid(pid, &status, 0);
    ASSERT_TRUE(WIFEXITED(status)) << "the child ended by signal " << WTERMSIG(status);
    EXPECT_EQ(WEXITSTATUS(status), 0) << "the store was not given up";
    EXPECT_EQ(readBytes(path), contents) << "a failed write leaves the store as it was";
    EXPECT_FALSE(std::filesystem::exists(missing))
        << "a store that could not be written whole is removed";
    int lines = 0;
    for (char ch : err) lines += ch == '\n';
    // The existing store: one line. The missing one: "no store yet", then the failure.
    EXPECT_EQ(lines, 3) << err;
    EXPECT_NE(err.find("cannot write the store " + path + " (File too large)"), std::string::npos)
        << err;
}

// Two copies of the game with the same store: a save reads what is stored,
// under the lock, and never lowers a score the other copy stored.
TEST_F(StoreFaults, TwoCopiesNeverLowerTheStoredHighScore) {
    writeBytes(path, storeOf("   100"));
    GameCopy a(path), b(path);
    loadHighScore(a.g);
    loadHighScore(b.g);
    a.g.highScore = 500;
    saveHighScore(a.g);
    b.g.highScore = 300;  // lower than what copy A stored meanwhile
    saveHighScore(b.g);
    EXPECT_EQ(bytesAt(path, 55, 60), "   500");
    b.g.highScore = 800;
    saveHighScore(b.g);
    EXPECT_EQ(bytesAt(path, 55, 60), "   800");
    a.g.highScore = 600;
    saveHighScore(a.g);
    EXPECT_EQ(bytesAt(path, 55, 60), "   800");
    // A copy that starts while another has a score stored finds it and keeps it.
    GameCopy c(path);
    loadHighScore(c.g);
    EXPECT_EQ(c.g.highScore, 800);
}

// The start-up blanking of a zero score happens under the lock too, and only
// if the field still reads 0 then.
TEST_F(StoreFaults, TheBlankingAtStartUpNeverErasesAScoreStoredMeanwhile) {
    writeBytes(path, storeOf("     0"));
    GameCopy a(path);
    // Copy B holds the lock while it stores 4000; copy A's start-up waits.
    const int fd = ::open(path.c_str(), O_RDWR);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(::flock(fd, LOCK_EX), 0);
    std::string seenByB(6, '?');
    std::thread other([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        ::pread(fd, seenByB.data(), 6, 54);
        ASSERT_EQ(::pwrite(fd, "  4000", 6, 54), 6);
        ::flock(fd, LOCK_UN);
        ::close(fd);
    });
    loadHighScore(a.g);  // reads 0 before the lock; blanks only after it
    other.join();
    EXPECT_EQ(seenByB, "     0") << "copy A wrote while copy B held the lock";
    EXPECT_EQ(bytesAt(path, 55, 60), "  4000");
}

// A save waits for a copy that holds the lock, then writes the larger score.
TEST_F(StoreFaults, ASaveWaitsForTheLockThenKeepsTheLarger) {
    writeBytes(path, storeOf("   100"));
    GameCopy a(path);
    loadHighScore(a.g);
    const int fd = ::open(path.c_str(), O_RDWR);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(::flock(fd, LOCK_EX), 0);
    std::thread save([&] {
        a.g.highScore = 500;
        saveHighScore(a.g);
    });
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    EXPECT_EQ(bytesAt(path, 55, 60), "   100") << "the save did not wait for the lock";
    ASSERT_EQ(::pwrite(fd, "  9000", 6, 54), 6);
    ::flock(fd, LOCK_UN);
    ::close(fd);
    save.join();
    EXPECT_EQ(bytesAt(path, 55, 60), "  9000");
}

// Four processes save rising scores into one store as fast as they can: the
// store ends with the highest score any of them saved.
TEST_F(StoreFaults, ConcurrentSavesFromManyProcessesKeepTheHighest) {
    writeBytes(path, storeOf("     0"));
    constexpr int kCopies = 4, kSaves = 40;
    std::vector<pid_t> children;
    for (int copy = 0; copy < kCopies; ++copy) {
        const pid_t pid = ::fork();
        if (pid == 0) {
            ::freopen("/dev/null", "w", stderr);
            GameCopy run(path);
            loadHighScore(run.g);
            for (int i = 1; i <= kSaves; ++i) {
                run.g.highScore = i * kCopies + copy;  // copy 3's last save is the highest
                saveHighScore(run.g);
            }
            ::_exit(run.g.programFileFound == 1 ? 0 : 1);
        }
        children.push_back(pid);
    }
    for (const pid_t pid : children) {
        int status = 0;
        ::waitpid(pid, &status, 0);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    }
    EXPECT_EQ(bytesAt(path, 55, 60), "   163");
    EXPECT_EQ(readBytes(path).size(), 74u);
}

}  // namespace
}  // namespace glorpak
