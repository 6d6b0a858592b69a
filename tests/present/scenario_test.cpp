// The whole program, headless, from the first screen to the last: the title
// screen and the forced menu, the attract scene, the demonstration game ended
// by a key, a real game, and a second run that finds what the first stored.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>

#include "config/store_fixture.h"

namespace glorpak {
namespace {

using testing::bytesAt;
using testing::readBytes;
using testing::TempFolder;
using testing::writeBytes;

// Runs the program headless with a script; the exit code, stderr in `err`.
int runGlorpak(const TempFolder& folder, const std::string& script, const std::string& store,
               std::string& err) {
    // Both files sit in the test's folder, so the second run overwrites the first run's script and
    // stderr. err is read back only after the process has ended.
    const std::string scriptPath = folder.path("script.txt");
    const std::string errPath = folder.path("stderr.txt");
    writeBytes(scriptPath, script);
    // The shell redirects stderr to errPath. --until 300 lies later than every scripted step of
    // both runs, the latest of which is at 150.
    const std::string command = std::string(GLORPAK_BINARY) + " --headless --until 300 --script " +
                                scriptPath + " --store " + store + " 2>" + errPath;
    const int status = std::system(command.c_str());
    err = readBytes(errPath);
    // A process that did not exit normally, for example one killed by a signal, gives -1, which
    // fails the ASSERT_EQ against 0.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// The text screen of a state dump, its rows one a line.
std::string screenText(const nlohmann::json& state) {
    std::string text;
    // state must hold "textScreen" as an array of strings; at() throws if the key is missing.
    for (const nlohmann::json& row : state.at("textScreen")) text += row.get<std::string>() + "\n";
    return text;
}

TEST(Scenario, FromTheTitleScreenThroughGamesToASecondRunThatFindsTheStore) {
    TempFolder folder;
    // The store lives in a subfolder of the temp folder. The first run finds no file there, which
    // is why the menu is expected to come up.
    const std::string store = folder.path("data/glorpak.sav");
    auto state = [&](const std::string& name) {
        return nlohmann::json::parse(readBytes(folder.path(name)));
    };

    // State dumps and key taps are scheduled by time. Seven down taps and then enter pick the
    // entry named in the inline note, and the dumps at 3.5 and 14 see the effect of that choice.
    std::string script = "at 1.0 state " + folder.path("menu.json") +
                         "\n"
                         "at 1.5 tap down\nat 1.7 tap down\nat 1.9 tap down\nat 2.1 tap down\n"
                         "at 2.3 tap down\nat 2.5 tap down\nat 2.7 tap down\n"
                         "at 3.0 tap enter   # VGA - Medium speed\n"
                         "at 3.5 state " +
                         folder.path("title.json") +
                         "\n"
                         "at 4.0 tap space\n"
                         "at 14 state " +
                         folder.path("attract.json") +
                         "\n"
                         "at 50 state " +
                         folder.path("demo.json") +
                         "\n"
                         "at 55 tap x\n"
                         "at 58 state " +
                         folder.path("demo_over.json") +
                         "\n"
                         "at 62 tap 1\n"
                         "at 64 state " +
                         folder.path("game.json") + "\n";
    // Over and over: back to the left edge, to the gap between the first two
    // shields, and four shots from there.
    auto at = [](double seconds) { return "at " + std::to_string(seconds) + " "; };
    // Each 3.2-second round holds left for 0.5 s and right for 0.4 s, then fires four shots 0.5 s
    // apart, from 1.1 s to 2.6 s into the round. Rounds start at 64.2, 67.4 and so on up to 83.4,
    // which makes seven rounds. The last shot, at 86.0, comes before the dump at 89.
    for (double t = 64.2; t < 86; t += 3.2) {
        script += at(t) + "down left\n" + at(t + 0.5) + "up left\n";
        script += at(t + 0.6) + "down right\n" + at(t + 1.0) + "up right\n";
        for (int i = 0; i < 4; ++i) script += at(t + 1.1 + 0.5 * i) + "tap space\n";
    }
    // played.json is dumped before the q at 90, so its highScore is the one this game reached.
    script += "at 89 state " + folder.path("played.json") +
              "\n"
              "at 90 tap q        # ends the game, or nothing if it is already over\n"
              "at 105 state " +
              folder.path("attract2.json") +
              "\n"
              "at 110 tap esc\n"
              "at 150 state " +
              folder.path("never.json") + "\n";

    std::string err;
    // If the run fails, the test stops here, because the dumps read below may not exist. err is
    // printed to show why the run failed.
    ASSERT_EQ(runGlorpak(folder, script, store, err), 0) << err;
    // The check passes when the only newline in err is its last character, meaning stderr held a
    // single line.
    EXPECT_EQ(err.find('\n'), err.size() - 1)
        << "one line on stderr for the store not made yet: " << err;
    // never.json is scheduled at 150, after the esc at 110. Its absence shows that the program had
    // quit before then.
    EXPECT_FALSE(std::filesystem::exists(folder.path("never.json"))) << "ESC ended the program";

    const nlohmann::json menu = state("menu.json");
    EXPECT_EQ(menu.at("mode"), "text");
    EXPECT_NE(screenText(menu).find("G L O R P A K"), std::string::npos);
    EXPECT_NE(screenText(menu).find("HARDWARE CONFIGURATION"), std::string::npos)
        << "no store: the menu comes up";

    const nlohmann::json title = state("title.json");
    EXPECT_EQ(title.at("mode"), "text");
    EXPECT_EQ(screenText(title).find("HARDWARE CONFIGURATION"), std::string::npos);
    EXPECT_NE(screenText(title).find(" Press any key or mouse button to start game "),
              std::string::npos);
    // Adapter 2 and speed letter m follow from the menu entry chosen at 3.0.
    EXPECT_EQ(title.at("adapter"), 2);
    EXPECT_EQ(title.at("speedLetter"), "m");

    const nlohmann::json attract = state("attract.json");
    EXPECT_EQ(attract.at("mode"), "mode256");
    EXPECT_EQ(attract.at("firstTurn"), 1);

    const nlohmann::json demo = state("demo.json");
    EXPECT_EQ(demo.at("demoMode"), 1);
    EXPECT_EQ(demo.at("lives"), 1);
    EXPECT_EQ(demo.at("soundOn"), 0);
    // The demonstration had 1 life at 50; the x tapped at 55 brings it to 0 by 58.
    EXPECT_EQ(state("demo_over.json").at("lives"), 0) << "a key ended the demonstration";

    const nlohmann::json game = state("game.json");
    EXPECT_EQ(game.at("demoMode"), 0);
    EXPECT_EQ(game.at("playerCount"), 1);
    EXPECT_EQ(game.at("lives"), 3);
    EXPECT_EQ(game.at("soundOn"), 1);

    // The best score is taken after the scripted shots and before q. It must be above 0, and later
    // dumps and the store must all agree with it.
    const int best = state("played.json").at("highScore").get<int>();
    EXPECT_GT(best, 0) << "no shot hit anything";
    const nlohmann::json attract2 = state("attract2.json");
    EXPECT_EQ(attract2.at("lives"), 0);
    EXPECT_EQ(attract2.at("highScore"), best);

    // The store: the high score right-aligned in six characters, VGA medium.
    std::string stored = std::to_string(best);
    // Pads on the left with spaces to six characters, so a best of 250 becomes "   250".
    stored.insert(0, 6 - stored.size(), ' ');
    // The expected strings fit the bounds read as inclusive, 1-based positions: 1 to 16 covers the
    // 16-character header, 55 to 60 covers six characters and 71 to 73 covers three.
    EXPECT_EQ(bytesAt(store, 1, 16), "GLORPAK STORE 1\n");
    EXPECT_EQ(bytesAt(store, 55, 60), stored);
    // " 2m" records adapter 2 and speed m, the choice made in the first run.
    EXPECT_EQ(bytesAt(store, 71, 73), " 2m");

    // The second run: no menu, the configuration and the high score found.
    const std::string second = "at 1.0 state " + folder.path("title2.json") +
                               "\n"
                               "at 2.0 tap space\n"
                               "at 3.0 state " +
                               folder.path("attract3.json") +
                               "\n"
                               "at 4.0 tap esc\n";
    // The second run uses the same store file. Its dumps have new names, so none of the first
    // run's files can be read by mistake.
    ASSERT_EQ(runGlorpak(folder, second, store, err), 0) << err;
    // With the store now present, the second run writes nothing to stderr.
    EXPECT_EQ(err, "");
    const nlohmann::json title2 = state("title2.json");
    EXPECT_EQ(screenText(title2).find("HARDWARE CONFIGURATION"), std::string::npos)
        << "no menu this time";
    // The high score shown on the title screen comes from the store written by the first run.
    EXPECT_EQ(title2.at("highScore"), best);
    const nlohmann::json attract3 = state("attract3.json");
    EXPECT_EQ(attract3.at("mode"), "mode256");
    EXPECT_EQ(attract3.at("adapter"), 2);
    EXPECT_EQ(attract3.at("speedLetter"), "m");
    EXPECT_EQ(attract3.at("highScore"), best);
}

}  // namespace
}  // namespace glorpak
