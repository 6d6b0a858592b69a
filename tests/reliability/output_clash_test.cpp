// Outputs that would write over a file the run uses: the store, the script,
// the recording being replayed, the settings, or another output, named by the
// same path, through a link, or by a hard link. Each is refused before
// anything runs, with one line naming both, exit code 2, and every file left
// as it was.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "host/test_files.h"

namespace glorpak {
namespace {

using testing::ProgramResult;
using testing::ScratchFolder;

// The files of the folder and their bytes.
std::map<std::string, std::string> contentsOf(const ScratchFolder& folder) {
    std::map<std::string, std::string> files;
    for (const auto& entry : std::filesystem::directory_iterator(folder.path())) {
        const std::string name = entry.path().filename().string();
        files[name] = std::filesystem::is_regular_file(entry.path())
                          ? testing::readFile(entry.path().string())
                          : "<not a file>";
    }
    return files;
}

TEST(OutputsThatWouldWriteOver, AreRefusedBeforeAnythingRunsAndNothingIsWritten) {
    const std::string store =
        "GLORPAK STORE 1\nhigh 55-60  adapter 71-72  speed 73  \n  1500             2m\n";
    struct Case {
        std::vector<std::string> arguments;
        std::string message;  // the whole of stderr
    };
    const std::vector<Case> cases = {
        {{"--store", "keep.sav", "--record", "keep.sav"},
         "keep.sav: --record keep.sav names the same file as the store keep.sav, which it would "
         "write over\n"},
        {{"--store", "keep.sav", "--wav", "keep.sav"},
         "keep.sav: --wav keep.sav names the same file as the store keep.sav, which it would write "
         "over\n"},
        {{"--store", "keep.sav", "--script", "state-keep.txt"},
         "state-keep.txt:2: 'state keep.sav' names the same file as the store keep.sav, which it "
         "would write over\n"},
        {{"--store", "keep.sav", "--script", "game.txt", "--record", "game.txt"},
         "game.txt: --record game.txt names the same file as --script game.txt, which it would "
         "write over\n"},
        {{"--replay", "old.rec", "--wav", "old.rec"},
         "old.rec: --wav old.rec names the same file as --replay old.rec, which it would write "
         "over\n"},
        {{"--store", "keep.sav", "--settings", "settings.toml", "--record", "settings.toml"},
         "settings.toml: --record settings.toml names the same file as --settings settings.toml, "
         "which it would "
         "write over\n"},
        {{"--store", "keep.sav", "--record", "out.rec", "--wav", "out.rec"},
         "out.rec: --wav out.rec names the same file as --record out.rec, which it would write "
         "over\n"},
        // Through a link, a link that leads nowhere yet, a hard link, another spelling.
        {{"--store", "keep.sav", "--record", "link-to-keep.sav"},
         "link-to-keep.sav: --record link-to-keep.sav names the same file as the store keep.sav, "
         "which it would "
         "write over\n"},
        {{"--store", "new.sav", "--record", "link-to-new.sav"},
         "link-to-new.sav: --record link-to-new.sav names the same file as the store new.sav, "
         "which it would write "
         "over\n"},
        {{"--store", "keep.sav", "--wav", "hard-keep.sav"},
         "hard-keep.sav: --wav hard-keep.sav names the same file as the store keep.sav, which it "
         "would write over\n"},
        {{"--store", "keep.sav", "--script", "two-states.txt"},
         "two-states.txt:2: 'screenshot ./sub/../a.json' names the same file as 'state a.json' "
         "(two-states.txt:1), "
         "which it would write over\n"},
        {{"--store", "keep.sav", "--script", "game.txt", "--wav",
          "../" + std::string("FOLDER") + "/game.txt"},
         "../FOLDER/game.txt: --wav ../FOLDER/game.txt names the same file as --script game.txt, "
         "which it would "
         "write over\n"},
        // A folder is known as one when the script is read, not when the write fails.
        {{"--store", "keep.sav", "--script", "to-folder.txt"},
         "to-folder.txt:1: 'shots/' names a folder: expected "
         "'screenshot FILE'\n"},
        {{"--store", "keep.sav", "--record", "recordings/"},
         "recordings/: --record recordings/ names a folder, not a file\n"},
    };
    for (const Case& c : cases) {
        ScratchFolder folder;
        const std::string name = folder.path().filename().string();
        folder.write("keep.sav", store);
        folder.write("game.txt", "at 0.5 tap space\nat 2 tap 1\n");
        folder.write("state-keep.txt", "at 1 state a.json\nat 2 state keep.sav\n");
        folder.write("two-states.txt", "at 1 state a.json\nat 2 screenshot ./sub/../a.json\n");
        folder.write("to-folder.txt", "at 1 screenshot shots/\n");
        folder.write("settings.toml", "volume = 40\n");
        std::filesystem::create_directory(folder.file("sub"));
        std::filesystem::create_symlink("keep.sav", folder.file("link-to-keep.sav"));
        std::filesystem::create_symlink("new.sav", folder.file("link-to-new.sav"));
        std::filesystem::create_hard_link(folder.file("keep.sav"), folder.file("hard-keep.sav"));
        const ProgramResult recorded = testing::runProgram(
            {"--headless", "--store", "keep.sav", "--until", "1", "--record", "old.rec"}, folder);
        ASSERT_EQ(recorded.exitCode, 0) << recorded.err;
        const auto before = contentsOf(folder);

        std::vector<std::string> arguments = {"--headless", "--until", "3"};
        for (const std::string& a : c.arguments) {
            const auto at = a.find("FOLDER");
            arguments.push_back(
                at == std::string::npos ? a : a.substr(0, at) + name + a.substr(at + 6));
        }
        std::string message = c.message;
        for (auto at = message.find("FOLDER"); at != std::string::npos; at = message.find("FOLDER"))
            message.replace(at, 6, name);
        const ProgramResult r = testing::runProgram(arguments, folder);
        EXPECT_EQ(r.exitCode, 2) << message;
        EXPECT_EQ(r.err, message);
        EXPECT_EQ(contentsOf(folder), before) << message;
    }
}

// Devices take any number of writers: the same device for two outputs, or an
// output on the device the store names, is no clash.
TEST(OutputsThatWouldWriteOver, DevicesAreNoClash) {
    ScratchFolder folder;
    const ProgramResult r =
        testing::runProgram({"--headless", "--until", "2", "--store", "/dev/null", "--record",
                             "/dev/null", "--wav", "/dev/null"},
                            folder);
    EXPECT_EQ(r.exitCode, 0) << r.err;
}

}  // namespace
}  // namespace glorpak
