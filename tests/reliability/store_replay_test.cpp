// Recordings of runs whose store could not be used, or not written: the
// recording says so and why, and the replay plays exactly as the recorded run
// did, without reading stored values or saving, and never touching the
// player's store.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "config/store_fixture.h"
#include "host/common/recording.h"
#include "host/test_files.h"

namespace glorpak {
namespace {

using testing::ProgramResult;
using testing::ScratchFolder;

// A run through the configuration menu (it comes up by itself where no store
// gives a speed, and with S where one does) and a game with points scored and
// lost, ending in a game over and a save of each kind; the state at the end.
std::string playScript(const std::string& endState) {
    std::string script =
        "at 0.5 tap s\nat 1.6 tap down\nat 1.8 tap down\nat 2.0 tap enter\n"
        "at 3.5 tap space\nat 5 tap 1\nat 8 down right\nat 8.25 up right\n";
    for (int i = 0; i < 30; ++i)
        script += "at " + std::to_string(9 + i / 2) + (i % 2 ? ".5" : "") + " tap space\n";
    return script + "at 26 tap esc\nat 29 state " + endState + "\nat 30 tap esc\n";
}

const std::string kStore =
    "GLORPAK STORE 1\nhigh 55-60  adapter 71-72  speed 73  \n  1500             2m\n";

// The environment variables of the store's default place, taken away while it lives.
class NoStorePlace {
  public:
    NoStorePlace() {
        for (const char* name : {"HOME", "XDG_DATA_HOME"}) {
            const char* value = std::getenv(name);
            saved_.push_back(value ? std::optional<std::string>(value) : std::nullopt);
            ::unsetenv(name);
        }
    }
    ~NoStorePlace() {
        const char* names[] = {"HOME", "XDG_DATA_HOME"};
        for (std::size_t i = 0; i < saved_.size(); ++i) {
            if (saved_[i]) ::setenv(names[i], saved_[i]->c_str(), 1);
        }
    }

  private:
    std::vector<std::optional<std::string>> saved_;
};

// A folder in which no file can be made: mode 0555, and for root the
// immutable flag. works() is false where neither holds.
class ReadOnlyFolder {
  public:
    explicit ReadOnlyFolder(std::string path) : path_(std::move(path)) {
        std::filesystem::create_directory(path_);
        ::chmod(path_.c_str(), 0555);
        if (::geteuid() == 0)
            immutable_ = std::system(("chattr +i '" + path_ + "' 2>/dev/null").c_str()) == 0;
        const std::string probe = path_ + "/probe";
        works_ = ::mkdir(probe.c_str(), 0777) != 0;
        if (!works_) ::rmdir(probe.c_str());
    }
    ~ReadOnlyFolder() {
        if (immutable_) (void)std::system(("chattr -i '" + path_ + "' 2>/dev/null").c_str());
        ::chmod(path_.c_str(), 0755);
    }
    bool works() const { return works_; }

  private:
    std::string path_;
    bool immutable_ = false;
    bool works_ = false;
};

TEST(RecordingsOfAStoreThatCouldNotBeUsed, ReplayExactlyWithoutReadingOrSaving) {
    struct Case {
        const char* what;
        std::vector<std::string> store;  // the store's options
        std::string storeLine;           // the start of the recording's store line
        bool saysSo;                     // the replay says the store could not be used or written
        // Sets the folder up; false when this system cannot (the case is skipped).
        std::function<bool(const ScratchFolder&)> setUp = [](const ScratchFolder&) { return true; };
    };
    std::optional<testing::ReadOnlyFile> readOnlyFile;
    std::optional<ReadOnlyFolder> readOnlyFolder;
    const std::vector<Case> cases = {
        {"a folder",
         {"--store", "adir"},
         "store unusable \"not a regular file\"",
         true,
         [](const ScratchFolder& f) { return std::filesystem::create_directory(f.file("adir")); }},
        {"/dev/null", {"--store", "/dev/null"}, "store unusable \"not a regular file\"", true},
        {"a link that leads nowhere",
         {"--store", "link.sav"},
         "store unusable \"a link to gone.sav, which does not exist\"",
         true,
         [](const ScratchFolder& f) {
             std::filesystem::create_symlink("gone.sav", f.file("link.sav"));
             return true;
         }},
        {"no place for it (neither HOME nor XDG_DATA_HOME)",
         {},
         "store unusable \"no place for the store\"",
         true},
        {"a read-only file",
         {"--store", "ro.sav"},
         "store read-only 474c4f5250414b",
         true,
         [&readOnlyFile](const ScratchFolder& f) {
             testing::writeBytes(f.file("ro.sav"), kStore);
             readOnlyFile.emplace(f.file("ro.sav"));
             return readOnlyFile->works();
         }},
        {"no store yet, in a folder where none can be made",
         {"--store", "rodir/glorpak.sav"},
         "store read-only none \"",
         true,
         [&readOnlyFolder](const ScratchFolder& f) {
             readOnlyFolder.emplace(f.file("rodir"));
             return readOnlyFolder->works();
         }},
        {"a store larger than any the game makes",
         {"--store", "big.sav"},
         "store 474c4f5250414b",
         false,
         [](const ScratchFolder& f) {
             testing::writeBytes(f.file("big.sav"), kStore + std::string(2 << 20, 'x'));
             return true;
         }},
        {"an empty store",
         {"--store", "empty.sav"},
         "store empty\n",
         false,
         [](const ScratchFolder& f) {
             testing::writeBytes(f.file("empty.sav"), "");
             return true;
         }},
        {"a file that is not a store",
         {"--store", "notes.txt"},
         "store 6d79",
         false,
         [](const ScratchFolder& f) {
             testing::writeBytes(f.file("notes.txt"), "my notes\n");
             return true;
         }},
    };
    for (const Case& c : cases) {
        ScratchFolder folder;
        readOnlyFile.reset();
        readOnlyFolder.reset();
        if (!c.setUp(folder)) {
            std::printf("skipped (this system cannot make it): %s\n", c.what);
            continue;
        }
        folder.write("play.txt", playScript("recorded.json"));
        folder.write("watch.txt", "at 29 state replayed.json\n");
        std::optional<NoStorePlace> noPlace;
        if (c.store.empty()) noPlace.emplace();
        std::vector<std::string> arguments = {"--headless", "--script", "play.txt", "--until",
                                              "40",         "--record", "r.rec"};
        arguments.insert(arguments.end(), c.store.begin(), c.store.end());
        const ProgramResult recorded = testing::runProgram(arguments, folder);
        ASSERT_EQ(recorded.exitCode, 0) << c.what << ": " << recorded.err;
        const std::string recording = testing::readFile(folder.file("r.rec"));
        EXPECT_NE(recording.find("\n" + c.storeLine), std::string::npos) << c.what << ":\n"
                                                                         << recording;
        const std::string recordedState = testing::readFile(folder.file("recorded.json"));
        const auto score = recordedState.find("\"score\": ");
        ASSERT_NE(score, std::string::npos) << c.what;
        EXPECT_GT(std::atoi(recordedState.c_str() + score + 9), 0)
            << c.what << ": no points scored";

        // The player's store, whatever it is, as the recorded run left it.
        const std::string storePath = c.store.empty() ? "" : folder.file(c.store[1]);
        const bool storeIsFile = !storePath.empty() && std::filesystem::is_regular_file(storePath);
        const std::string storeBefore = storeIsFile ? testing::readFile(storePath) : "";
        const ProgramResult replayed = testing::runProgram(
            {"--headless", "--replay", "r.rec", "--script", "watch.txt"}, folder);
        noPlace.reset();
        EXPECT_EQ(replayed.exitCode, 0) << c.what << ": " << replayed.err;
        EXPECT_EQ(testing::readFile(folder.file("replayed.json")), recordedState) << c.what;
        if (c.saysSo) {
            EXPECT_EQ(std::count(replayed.err.begin(), replayed.err.end(), '\n'), 1)
                << c.what << replayed.err;
            EXPECT_EQ(replayed.err.rfind("glorpak: r.rec: the recorded run could not ", 0), 0u)
                << replayed.err;
        } else {
            EXPECT_EQ(replayed.err, "") << c.what;
        }
        if (storeIsFile) {
            EXPECT_EQ(testing::readFile(storePath), storeBefore) << c.what;
        }
    }
}

// The store line's forms read back as written, a reason with a quote, a
// backslash, a '#' or a newline included.
TEST(RecordingsOfAStoreThatCouldNotBeUsed, TheStoreLineReadsBackAsWritten) {
    using Access = RecordHeader::StoreAccess;
    struct Case {
        std::optional<std::string> store;
        Access access;
        std::string why;
        std::string line;
    };
    const std::vector<Case> cases = {
        {std::nullopt, Access::Usable, "", "store none"},
        {std::string(), Access::Usable, "", "store empty"},
        {std::string("GL\n"), Access::Usable, "", "store 474c0a"},
        {std::string("GL"), Access::ReadOnly, "Read-only file system",
         "store read-only 474c \"Read-only file system\""},
        {std::nullopt, Access::ReadOnly, "Permission denied",
         "store read-only none \"Permission denied\""},
        {std::nullopt, Access::Unusable, "a link to #1 \"x\\y\"\n",
         "store unusable \"a link to #1 \\\"x\\\\y\\\"\\x0a\""},
    };
    for (const Case& c : cases) {
        RecordHeader h;
        h.store = c.store;
        h.storeAccess = c.access;
        h.storeTrouble = c.why;
        const std::string text = formatRecordHeader(h) + "end step 3\n";
        EXPECT_NE(text.find("\n" + c.line + "\n"), std::string::npos) << text;
        Recording r;
        std::string error;
        ASSERT_TRUE(parseRecording(text, "r.rec", r, error)) << error;
        EXPECT_EQ(r.header.store, c.store) << c.line;
        EXPECT_EQ(r.header.storeAccess, c.access) << c.line;
        EXPECT_EQ(r.header.storeTrouble, c.why) << c.line;
    }
    for (const char* bad :
         {"store", "store unusable", "store unusable why", "store read-only 47",
          "store read-only \"x\"", "store 4g", "store none \"x\"", "store unusable \"x\" y"}) {
        Recording r;
        std::string error;
        RecordHeader h;
        std::string text = formatRecordHeader(h);
        text.replace(text.find("store none"), 10, bad);
        EXPECT_FALSE(parseRecording(text, "r.rec", r, error)) << bad;
        EXPECT_EQ(error.rfind("r.rec:9: store must be none or BYTES", 0), 0u)
            << bad << ": " << error;
    }
}

}  // namespace
}  // namespace glorpak
