// The player's settings file: read with its errors reported one line each and
// the rest used, the command line winning over it, and the one value the game
// writes (the volume) changed in place without touching anything else.
#include "host/common/settings.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "test_files.h"

namespace glorpak {
namespace {

using testing::ScratchFolder;

// Only an absolute first folder is used; a null, empty or relative one falls back to .config under
// the home folder, and with neither folder the path is empty.
TEST(Settings, TheFileLivesInTheUsersConfigFolder) {
    EXPECT_EQ(defaultSettingsPath("/x/config", "/home/p"), "/x/config/glorpak/settings.toml");
    EXPECT_EQ(defaultSettingsPath(nullptr, "/home/p"), "/home/p/.config/glorpak/settings.toml");
    EXPECT_EQ(defaultSettingsPath("", "/home/p"), "/home/p/.config/glorpak/settings.toml");
    EXPECT_EQ(defaultSettingsPath("relative", "/home/p"), "/home/p/.config/glorpak/settings.toml");
    EXPECT_EQ(defaultSettingsPath(nullptr, nullptr), "");
}

TEST(Settings, EverySettingAndBindingIsRead) {
    // The second argument is only the name that error messages show.
    const SettingsRead r = parseSettings(R"(# mine
scale = 4
fullscreen = true
aspect = false
scanlines = true
volume = 35
speaker = "pc"
pause_on_focus_loss = false

[bindings]
left = ["a", "pad:x"]
right = "d"
fire = "pad:b"
pause = ["p", "pad:start"]
)",
                                         "s.toml");
    // The message after the check is built only when it fails, and then errors has at least one
    // entry.
    EXPECT_TRUE(r.errors.empty()) << r.errors.front();
    const Settings& s = r.settings;
    EXPECT_EQ(s.scale, 4);
    EXPECT_EQ(s.fullscreen, true);
    EXPECT_EQ(s.aspect, false);
    EXPECT_EQ(s.scanlines, true);
    EXPECT_EQ(s.volume, 35);
    EXPECT_EQ(s.speaker, SpeakerModel::Pc);
    EXPECT_EQ(s.pauseOnFocusLoss, false);
    struct Expected {
        const char* control;
        std::optional<PcKey> key;
        const char* button;
    };
    // Bindings come out flat in file order, one entry per name: an array gives one control several
    // entries, a "pad:" name gives a gamepad button with no key, and a plain name gives a key with
    // an empty button.
    const Expected expected[] = {
        {"left", PcKey::KeyA, ""},   {"left", std::nullopt, "x"}, {"right", PcKey::KeyD, ""},
        {"fire", std::nullopt, "b"}, {"pause", PcKey::KeyP, ""},  {"pause", std::nullopt, "start"},
    };
    ASSERT_EQ(s.bindings.size(), std::size(expected));
    for (std::size_t i = 0; i < s.bindings.size(); ++i) {
        EXPECT_STREQ(s.bindings[i].control->name, expected[i].control) << i;
        EXPECT_EQ(s.bindings[i].key, expected[i].key) << i;
        EXPECT_EQ(s.bindings[i].padButton, expected[i].button) << i;
    }
    // What the controls send: the game's own keys, or the pause.
    EXPECT_EQ(controlNamed("left")->key, PcKey::ArrowLeft);
    EXPECT_EQ(controlNamed("fire")->key, PcKey::Space);
    EXPECT_EQ(controlNamed("quit")->key, PcKey::Escape);
    EXPECT_EQ(controlNamed("one_player")->key, PcKey::Digit1);
    EXPECT_EQ(controlNamed("choose")->key, PcKey::Enter);
    // Pause has no game key of its own to send.
    EXPECT_FALSE(controlNamed("pause")->key.has_value());
}

// Each error is one line naming the file and the line; everything else in
// the file is used, a broken line included in none.
TEST(Settings, ErrorsAreOneLineEachAndTheRestIsUsed) {
    // Every line after the first has an error except aspect, right and the "a" in left's array.
    const SettingsRead r = parseSettings(R"(scale = 2
volume = = 40
speaker = "loud"
fullscreen = "yes"
colour = 3
aspect = false

[bindings]
left = ["a", "pad:nope"]
jump = "w"
fire = "f10"
right = "d"
up = 5
)",
                                         "/p/settings.toml");
    const std::vector<std::string> expected = {
        "/p/settings.toml:2: ",
        "/p/settings.toml:3: speaker needs \"clean\" or \"pc\", not \"loud\"",
        "/p/settings.toml:4: fullscreen needs true or false",
        "/p/settings.toml:5: unknown setting 'colour'",
        "/p/settings.toml:9: unknown gamepad button 'nope'",
        "/p/settings.toml:10: unknown control 'jump'",
        "/p/settings.toml:11: f10 is the window's own key",
        "/p/settings.toml:13: up needs a key or button name",
    };
    ASSERT_EQ(r.errors.size(), expected.size()) << ::testing::PrintToString(r.errors);
    for (std::size_t i = 0; i < expected.size(); ++i) {
        // rfind with position 0 looks for a match only at the start, which makes this a
        // starts-with check.
        EXPECT_EQ(r.errors[i].rfind(expected[i], 0), 0u) << r.errors[i];
        // No newline inside a message keeps each error on one line.
        EXPECT_EQ(r.errors[i].find('\n'), std::string::npos) << r.errors[i];
    }
    EXPECT_EQ(r.settings.scale, 2);
    EXPECT_EQ(r.settings.aspect, false);
    // Volume and speaker, whose lines are broken, stay unset rather than taking some value.
    EXPECT_FALSE(r.settings.volume.has_value());
    EXPECT_FALSE(r.settings.speaker.has_value());
    // Only "a" survives from left's array (its "pad:nope" is dropped) and "d" from right; jump,
    // f10 and up give none.
    ASSERT_EQ(r.settings.bindings.size(), 2u);
    EXPECT_EQ(r.settings.bindings[0].key, PcKey::KeyA);
    EXPECT_EQ(r.settings.bindings[1].key, PcKey::KeyD);

    // Each bound is overstepped by one: volume 101 over 100 and scale 0 under 1, reported in file
    // order.
    EXPECT_EQ(parseSettings("volume = 101\nscale = 0\n", "s").errors,
              (std::vector<std::string>{"s:1: volume needs a whole number from 0 to 100",
                                        "s:2: scale needs a whole number from 1 to 16"}));
    // A missing file is not an error: found is false and there are no messages.
    const SettingsRead missing = readSettings("/nonexistent/glorpak/settings.toml");
    EXPECT_FALSE(missing.found);
    EXPECT_TRUE(missing.errors.empty());
}

TEST(Settings, TheCommandLineWins) {
    // Every field is set to a value that differs from what RunOptions holds by default.
    Settings s;
    s.scale = 4;
    s.fullscreen = true;
    s.aspect = false;
    s.scanlines = true;
    s.volume = 20;
    s.speaker = SpeakerModel::Pc;
    s.pauseOnFocusLoss = false;
    RunOptions none;
    // Options with nothing given take every value from the settings.
    applySettings(s, none);
    EXPECT_EQ(none.scale, 4);
    EXPECT_TRUE(none.fullscreen);
    // The settings' aspect = false arrives as noAspect = true, the opposite sense.
    EXPECT_TRUE(none.noAspect);
    EXPECT_TRUE(none.scanlines);
    EXPECT_EQ(none.volume, 20);
    EXPECT_EQ(none.speaker, SpeakerModel::Pc);
    EXPECT_FALSE(none.pauseOnFocusLoss);

    RunOptions given;
    given.scale = 2;
    given.volume = 90;
    given.speaker = SpeakerModel::Clean;
    // Fields already given on the command line are kept over the file's.
    applySettings(s, given);
    EXPECT_EQ(given.scale, 2);
    EXPECT_EQ(given.volume, 90);
    EXPECT_EQ(given.speaker, SpeakerModel::Clean);

    RunOptions defaults;
    applySettings(Settings{}, defaults);
    // Empty settings leave options at their defaults: scale 0, volume unset, pause on focus loss
    // on.
    EXPECT_EQ(defaults.scale, 0);
    EXPECT_FALSE(defaults.volume.has_value());
    EXPECT_TRUE(defaults.pauseOnFocusLoss);
}

// The game writes only the volume: its value changes where it stands, every
// other byte stays; nothing is left beside the file.
TEST(Settings, KeepingTheVolumeChangesOnlyItsValue) {
    struct Case {
        std::string before;
        std::string after;
    };
    // The cases: the value changes in place keeping its spacing and comment; with no volume line,
    // one is added just before the first table, after any comment above it; a file with no table
    // and no final newline gets a newline and then the line; 100 shrinks to 30.
    const Case cases[] = {
        {"# my settings\nscale = 4   # big\nvolume   =  80  # quiet please\n\n[bindings]\nleft = "
         "\"a\"\n",
         "# my settings\nscale = 4   # big\nvolume   =  30  # quiet please\n\n[bindings]\nleft = "
         "\"a\"\n"},
        // Without a volume: a line before the first table...
        {"scale = 4\n# keys\n[bindings]\nleft = \"a\"\n",
         "scale = 4\n# keys\nvolume = 30\n[bindings]\nleft = \"a\"\n"},
        // ...or at the end.
        {"scale = 4", "scale = 4\nvolume = 30\n"},
        {"volume = 100\n", "volume = 30\n"},
    };
    for (const Case& c : cases) {
        ScratchFolder folder;
        const std::string path = folder.write("settings.toml", c.before);
        ::chmod(path.c_str(), 0600);
        std::string error;
        ASSERT_TRUE(saveVolumeSetting(path, 30, error)) << error;
        EXPECT_EQ(testing::readFile(path), c.after);
        struct stat info {};
        ASSERT_EQ(::stat(path.c_str(), &info), 0);
        EXPECT_EQ(info.st_mode & 0777, 0600u);
        // Only settings.toml remains in the folder: no temporary or backup file is left beside it.
        EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder.path()), {}), 1)
            << "left a file beside it";
        // The rewritten file must read back with volume 30.
        EXPECT_EQ(parseSettings(testing::readFile(path), path).settings.volume, 30);
    }
}

TEST(Settings, KeepingTheVolumeMakesAMissingFileAndFollowsALink) {
    ScratchFolder folder;
    // Neither the file nor its config/glorpak folders exist yet.
    const std::string made = folder.file("config/glorpak/settings.toml");
    std::string error;
    // The save creates the file and its folders, and what it writes reads back with no errors.
    ASSERT_TRUE(saveVolumeSetting(made, 60, error)) << error;
    EXPECT_EQ(parseSettings(testing::readFile(made), made).settings.volume, 60);
    EXPECT_TRUE(parseSettings(testing::readFile(made), made).errors.empty());

    const std::string real = folder.write("dotfiles.toml", "volume = 10 # linked\n");
    const std::string link = folder.file("link.toml");
    // The link points at a real file whose volume line carries a comment.
    std::filesystem::create_symlink(real, link);
    ASSERT_TRUE(saveVolumeSetting(link, 70, error)) << error;
    // The link stays a link; the target gets the new value with its comment kept.
    EXPECT_TRUE(std::filesystem::is_symlink(link));
    EXPECT_EQ(testing::readFile(real), "volume = 70 # linked\n");
}

// A file the parser cannot read is never rewritten: not a byte changes.
TEST(Settings, AFileWithASyntaxErrorIsLeftAsItIs) {
    // Two broken lines of syntax and a volume of the wrong type; each must be refused.
    for (const std::string text :
         {"volume = = 3\n", "volume = 50\n[bindings\n", "volume = \"loud\"\n"}) {
        ScratchFolder folder;
        const std::string path = folder.write("settings.toml", text);
        std::string error;
        // The save fails, its error names the path, and the file keeps every byte with nothing
        // beside it.
        EXPECT_FALSE(saveVolumeSetting(path, 30, error)) << text;
        EXPECT_NE(error.find(path), std::string::npos) << error;
        EXPECT_EQ(testing::readFile(path), text);
        EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder.path()), {}), 1);
    }
}

// Largest absolute 16-bit sample after the 44-byte WAV header, read in the host's byte order; i +
// 1 < size stops before a lone final byte.
int peakOf(const std::string& wav) {
    int peak = 0;
    for (std::size_t i = 44; i + 1 < wav.size(); i += 2) {
        std::int16_t v = 0;
        std::memcpy(&v, wav.data() + i, 2);
        peak = std::max(peak, std::abs(int{v}));
    }
    return peak;
}

// The program with a settings file that has errors: each is reported in one
// line before the run, the rest of the file is used (here the volume, heard in
// the WAV), and the file is not changed by a byte. A headless run reads no
// settings but those it is given.
TEST(Settings, TheProgramReportsErrorsUsesTheRestAndLeavesTheFile) {
    ScratchFolder folder;
    const std::string text =
        "# mine\nvolume = 50\nspeaker = \"tin\"\nscale = = 2\n[bindings]\nleft = \"a\"\n";
    const std::string settings = folder.write("settings.toml", text);
    // The golden recording is replayed headless for 60 s with its sound written to a WAV.
    const std::string replay = std::string(GLORPAK_SOURCE_DIR) + "/tests/golden/vga.rec";
    const auto run = [&](std::vector<std::string> more, const std::string& wav) {
        std::vector<std::string> args = {"--headless", "--replay", replay,          "--until",
                                         "60",         "--wav",    folder.file(wav)};
        args.insert(args.end(), more.begin(), more.end());
        return testing::runProgram(args, folder);
    };
    // Without a settings file the volume stays at its default, giving the reference peak.
    const testing::ProgramResult plain = run({}, "plain.wav");
    ASSERT_EQ(plain.exitCode, 0) << plain.err;
    const testing::ProgramResult withSettings = run({"--settings", settings}, "half.wav");
    ASSERT_EQ(withSettings.exitCode, 0) << withSettings.err;
    EXPECT_EQ(
        withSettings.err.rfind(
            settings + ":3: speaker needs \"clean\" or \"pc\", not \"tin\"\n" + settings + ":4: ",
            0),
        0u)
        << withSettings.err;
    const int full = peakOf(testing::readFile(folder.file("plain.wav")));
    ASSERT_GT(full, 5000) << "the first minute has the game's sound";
    // Volume 50 halves the peak, within one unit of rounding.
    EXPECT_NEAR(peakOf(testing::readFile(folder.file("half.wav"))), full / 2.0, 1.0);
    // The run leaves the settings file exactly as written.
    EXPECT_EQ(testing::readFile(settings), text);
    // The command line's volume wins over the file's.
    const testing::ProgramResult loud =
        run({"--settings", settings, "--volume", "100"}, "loud.wav");
    // --volume 100 wins over the file's 50, so the peak matches the reference.
    EXPECT_EQ(peakOf(testing::readFile(folder.file("loud.wav"))), full);
    EXPECT_EQ(testing::readFile(settings), text);
}

}  // namespace
}  // namespace glorpak
