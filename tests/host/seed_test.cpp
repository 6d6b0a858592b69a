// --seed varies the games the program plays, and a recording keeps it, so its
// replay plays the same game; seed 1 (the headless default) plays the games
// the start time alone gives. Recordings made before the seed varied the
// games (`seed N` without `mixed`, as the golden ones) replay as they were.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "host/test_files.h"

namespace glorpak {
namespace {

using testing::ScratchFolder;

// The state of the demonstration game a headless run plays after the title
// screen, with `seed` (none: the default), recorded to `recording`.
std::string demoGame(const ScratchFolder& folder, const std::vector<std::string>& seed,
                     const std::string& recording) {
    folder.write("watch.txt", "at 0.5 tap space\nat 90 state demo.json\n");
    std::filesystem::remove(folder.file("x.sav"));
    std::vector<std::string> arguments = {
        "--headless", "--store",   "x.sav",   "--adapter", "vga",      "--speed", "medium",
        "--script",   "watch.txt", "--until", "91",        "--record", recording};
    arguments.insert(arguments.end(), seed.begin(), seed.end());
    const testing::ProgramResult r = testing::runProgram(arguments, folder);
    EXPECT_EQ(r.exitCode, 0) << r.err;
    std::string state = testing::readFile(folder.file("demo.json"));
    EXPECT_NE(state.find("\"demoMode\": 1,"), std::string::npos) << "no demonstration game at 90 s";
    return state;
}

TEST(Seed, VariesTheGamesAndTheReplayPlaysTheSameGame) {
    ScratchFolder folder;
    const std::string byDefault = demoGame(folder, {}, "default.rec");
    EXPECT_EQ(demoGame(folder, {"--seed", "1"}, "one.rec"), byDefault);
    const std::string two = demoGame(folder, {"--seed", "2"}, "two.rec");
    const std::string three = demoGame(folder, {"--seed", "3"}, "three.rec");
    EXPECT_NE(two, byDefault);
    EXPECT_NE(three, byDefault);
    EXPECT_NE(three, two);
    EXPECT_NE(testing::readFile(folder.file("two.rec")).find("\nseed 2 mixed\n"),
              std::string::npos);

    // The replay plays the recorded game; the recording without `mixed` is
    // another game (the clock's alone), and replays as such.
    folder.write("watch.txt", "at 90 state demo.json\n");
    const testing::ProgramResult replayed =
        testing::runProgram({"--headless", "--replay", "two.rec", "--script", "watch.txt"}, folder);
    EXPECT_EQ(replayed.exitCode, 0) << replayed.err;
    EXPECT_EQ(testing::readFile(folder.file("demo.json")), two);
    std::string old = testing::readFile(folder.file("two.rec"));
    old.replace(old.find("\nseed 2 mixed\n"), 14, "\nseed 2\n");
    folder.write("old.rec", old);
    const testing::ProgramResult oldReplayed =
        testing::runProgram({"--headless", "--replay", "old.rec", "--script", "watch.txt"}, folder);
    EXPECT_EQ(oldReplayed.exitCode, 0) << oldReplayed.err;
    EXPECT_EQ(testing::readFile(folder.file("demo.json")), byDefault);
}

}  // namespace
}  // namespace glorpak
