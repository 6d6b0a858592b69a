/*
 * Checks parseCommandLine, which turns a list of argument words into a ParsedCommandLine holding
 * either RunOptions or a one-line error, plus help and version flags. Host options start with "--"
 * and take their value either as the next word or after "=". Bare words, and every word after
 * "--", are joined with blanks into gameArguments. Two tests read usageText line by line, so each
 * option listed there is checked for its own value and repeat errors without a hand-kept list.
 */
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "host/common/command_line_options.h"

namespace glorpak {
namespace {

using Args = std::vector<std::string>;

// One word for every value-taking option and switch outside the window group; the seed is the
// largest unsigned 64-bit value, the top of its range.
TEST(CommandLineOptions, EveryOptionLandsInItsField) {
    const Args args = {"--headless",
                       "--script",
                       "s.txt",
                       "--until",
                       "12.5",
                       "--seed",
                       "18446744073709551615",
                       "--start-time",
                       "23:59:58",
                       "--adapter",
                       "ega",
                       "--speed",
                       "fast",
                       "--store",
                       "x.sav",
                       "--wav",
                       "a.wav",
                       "--record",
                       "r.rec",
                       "--cpu",
                       "250",
                       "--no-mouse",
                       "--volume",
                       "0",
                       "--speaker",
                       "pc"};
    const ParsedCommandLine p = parseCommandLine(args);
    ASSERT_EQ(p.error, "");
    const RunOptions& o = p.options;
    EXPECT_TRUE(o.headless);
    EXPECT_EQ(o.scriptPath, "s.txt");
    EXPECT_DOUBLE_EQ(o.untilSeconds.value(), 12.5);
    EXPECT_EQ(o.seed.value(), 18446744073709551615ull);
    // 23:59:58 becomes nanoseconds since midnight: 23×3600 + 59×60 + 58 = 86,398 seconds, times
    // 10^9.
    EXPECT_EQ(o.startTimeOfDayNs.value(), (23 * 3600 + 59 * 60 + 58) * 1'000'000'000LL);
    // Adapter names are stored as numbers, and "ega" becomes 1.
    EXPECT_EQ(o.adapter.value(), 1);
    // Speed words are kept as their first letter only, so "fast" becomes "f"; the bare letter "m"
    // is refused among the bad command lines.
    EXPECT_EQ(o.speedLetter.value(), "f");
    EXPECT_EQ(o.storePath, "x.sav");
    EXPECT_EQ(o.wavPath, "a.wav");
    EXPECT_EQ(o.recordPath, "r.rec");
    // Percentages above 100 are accepted, and 250 parses as the double 250.0.
    EXPECT_DOUBLE_EQ(o.cpuPercent, 250);
    EXPECT_TRUE(o.noMouse);
    EXPECT_EQ(o.volume.value(), 0);
    EXPECT_EQ(o.speaker.value(), SpeakerModel::Pc);
    // No bare word was given, so nothing reaches the game.
    EXPECT_EQ(o.gameArguments, "");
}

// Window-only options are accepted while --headless is absent. The second half parses an empty
// list to show which fields stay unset by default.
TEST(CommandLineOptions, WindowOptionsAndDefaults) {
    const ParsedCommandLine p =
        parseCommandLine({"--fullscreen", "--scale", "3", "--no-aspect", "--latency-log", "l.txt",
                          "--replay", "r.rec", "--scanlines", "--settings", "my.toml"});
    ASSERT_EQ(p.error, "");
    EXPECT_FALSE(p.options.headless);
    EXPECT_TRUE(p.options.fullscreen);
    EXPECT_EQ(p.options.scale, 3);
    EXPECT_TRUE(p.options.noAspect);
    EXPECT_EQ(p.options.latencyLogPath, "l.txt");
    EXPECT_EQ(p.options.replayPath, "r.rec");
    EXPECT_TRUE(p.options.scanlines);
    EXPECT_EQ(p.options.settingsPath, "my.toml");

    const RunOptions d = parseCommandLine({}).options;
    EXPECT_FALSE(d.seed.has_value());
    EXPECT_FALSE(d.startTimeOfDayNs.has_value());
    EXPECT_FALSE(d.adapter.has_value());
    // Without --cpu the percentage is 100, rather than unset like the optional fields.
    EXPECT_DOUBLE_EQ(d.cpuPercent, 100);
    EXPECT_FALSE(d.noMouse);
    // Left to the settings file, else full volume and the clean speaker.
    EXPECT_FALSE(d.volume.has_value());
    EXPECT_FALSE(d.speaker.has_value());
    // A volume of 100 is the top of its 0..100 range and is accepted beside a speaker choice.
    EXPECT_EQ(parseCommandLine({"--volume", "100", "--speaker", "clean"}).options.speaker,
              SpeakerModel::Clean);
}

TEST(CommandLineOptions, OnlyBareWordsReachTheGame) {
    struct Case {
        Args args;
        std::string game;
    };
    // The value after a host option such as --seed is consumed by that option, and "--until=3"
    // carries its value inside the word, so neither counts as a bare word. A dash before a number,
    // as in "-5" or "-.5", stays a bare word, while "-x" is refused as an unknown option.
    const std::vector<Case> cases = {
        {{"--headless", "500"}, "500"},
        {{"500", "--headless", "--seed", "7"}, "500"},      // the seed's value is the host's
        {{"--headless", "-5"}, "-5"},                       // a negative number is not an option
        {{"--headless", "12", "abc"}, "12 abc"},            // words joined with blanks
        {{"--headless", "--", "--seed", "3"}, "--seed 3"},  // after "--" everything is the game's
        {{"--until=3", "--headless", "7"}, "7"},
        {{"7", "--headless", "--", "-x", "8"}, "7 -x 8"},  // words on both sides of "--"
        {{"--headless", "--"}, ""},
        {{"-.5", "--headless"}, "-.5"},  // a number without its 0
    };
    for (const Case& c : cases) {
        const ParsedCommandLine p = parseCommandLine(c.args);
        // The first word labels which case failed.
        EXPECT_EQ(p.error, "") << c.args[0];
        EXPECT_EQ(p.options.gameArguments, c.game) << c.args[0];
    }
}

// Each expected text need only appear somewhere in the error, so a case can name just the key part
// of a longer message.
TEST(CommandLineOptions, BadCommandLinesGiveOneLineErrors) {
    struct Case {
        Args args;
        std::string error;  // a part of the message
    };
    // The rules shown: volume 0..100, scale 1..16, and a start time in exact HH:MM:SS with the
    // hour below 24 and two digits wide. --wav needs --headless, and window options are refused
    // with --headless. --replay refuses the seed, adapter, store and game words that a recording
    // header carries, and refuses recording to the same file.
    const std::vector<Case> cases = {
        {{"--bogus"}, "unknown option '--bogus'"},
        {{"-x"}, "unknown option '-x'"},
        {{"--headless", "--seed"}, "--seed needs a value N"},
        {{"--seed", "-1"}, "--seed needs a whole number"},
        {{"--seed", "18446744073709551616"}, "--seed needs a whole number"},
        {{"--until", "abc"}, "--until needs seconds"},
        {{"--until", "-1"}, "--until needs seconds"},
        {{"--start-time", "24:00:00"}, "--start-time needs a time of day"},
        {{"--start-time", "12:60:00"}, "--start-time needs a time of day"},
        {{"--start-time", "1:00:00"}, "--start-time needs a time of day"},
        {{"--adapter", "hercules"}, "--adapter needs cga, ega or vga"},
        {{"--speed", "m"}, "--speed needs slow, medium or fast"},
        {{"--cpu", "0"}, "--cpu needs a percentage"},
        {{"--cpu", "50x"}, "--cpu needs a percentage"},
        {{"--scale", "0"}, "--scale needs a whole number from 1 to 16"},
        {{"--volume", "101"}, "--volume needs a whole number from 0 to 100"},
        {{"--volume", "-5"}, "--volume needs a whole number from 0 to 100"},
        {{"--volume", "50%"}, "--volume needs a whole number from 0 to 100"},
        {{"--speaker", "beeper"}, "--speaker needs clean or pc"},
        {{"--script="}, "--script needs a value FILE"},
        {{"--headless=yes"}, "--headless takes no value"},
        {{"--wav", "a.wav"}, "--wav needs --headless"},
        {{"--headless", "--fullscreen"}, "--fullscreen is an option of the window"},
        {{"--headless", "--latency-log", "x"}, "--latency-log is an option of the window"},
        {{"--headless", "--scanlines"}, "--scanlines is an option of the window"},
        {{"--replay", "r.rec", "--seed", "2"}, "--seed cannot be used with --replay"},
        {{"--replay", "r.rec", "--adapter", "vga"}, "--adapter cannot be used with --replay"},
        {{"--replay", "r.rec", "--store", "x"}, "--store cannot be used with --replay"},
        {{"--replay", "r.rec", "300"}, "the game's command line cannot be given with --replay"},
        {{"--replay", "r.rec", "--record", "r.rec"}, "name the same file"},
        // The first fault, in the order of the command line.
        {{"--bogus", "--seed", "x"}, "unknown option '--bogus'"},
        {{"--seed", "x", "--bogus"},
         "--seed needs a whole number from 0 to 18446744073709551615, not 'x'"},
        {{"--headless", "--script"}, "--script needs a value FILE"},
    };
    for (const Case& c : cases) {
        const ParsedCommandLine p = parseCommandLine(c.args);
        // A find giving npos means the expected part is missing; the full message is printed with
        // the failure.
        EXPECT_NE(p.error.find(c.error), std::string::npos) << c.args[0] << " gave: " << p.error;
        // The error must hold no newline, so it stays one line when printed.
        EXPECT_EQ(p.error.find('\n'), std::string::npos) << c.args[0];
    }
}

// Every option --help shows with a value refuses to go without one, and every
// switch refuses a value, each naming itself.
TEST(CommandLineOptions, EachOptionNamesItselfWhenItsValueIsWrong) {
    // The usage text is read line by line, and only lines starting with two spaces and "--" are
    // taken as option lines.
    std::istringstream usage(usageText());
    std::string line;
    int options = 0;
    while (std::getline(usage, line)) {
        if (line.rfind("  --", 0) != 0) continue;
        std::istringstream words(line);
        std::string name, value;
        // The first word is the option's name; the second is either its value placeholder or the
        // start of its description.
        words >> name >> value;
        // A placeholder is told apart from description text by an upper-case letter or a "|", as
        // in FILE, HH:MM:SS or cga|ega|vga. A line with nothing after the name counts as a switch.
        const bool takesValue =
            !value.empty() &&
            value.find_first_of("ABCDEFGHIJKLMNOPQRSTUVWXYZ|") != std::string::npos;
        ++options;
        if (takesValue) {
            // The error repeats the placeholder exactly as usage shows it, e.g. "--seed needs a
            // value N".
            EXPECT_EQ(parseCommandLine({name}).error, name + " needs a value " + value);
            // An "=" with nothing after it counts as a missing value, the same as no value word at
            // all.
            EXPECT_EQ(parseCommandLine({name + "="}).error, name + " needs a value " + value);
        } else {
            // Any "=value" given to a switch is refused.
            EXPECT_EQ(parseCommandLine({name + "=1"}).error, name + " takes no value");
        }
    }
    // A floor on the count keeps the test from passing with no checks when the usage lines stop
    // matching the "  --" pattern.
    EXPECT_GE(options, 19);
}

// An option with a value given twice would silently lose the first (a
// second --record, and the first file is never written): refused, naming the
// option. A switch given twice says the same thing twice.
TEST(CommandLineOptions, AnOptionWithAValueGivenTwiceIsRefused) {
    // Two different valid values for each placeholder the usage text uses.
    const std::map<std::string, std::pair<std::string, std::string>> values = {
        {"FILE", {"a", "b"}},
        {"SECONDS", {"1", "2"}},
        {"N", {"1", "2"}},
        {"HH:MM:SS", {"12:00:00", "13:00:00"}},
        {"cga|ega|vga", {"vga", "ega"}},
        {"slow|medium|fast", {"fast", "slow"}},
        {"PERCENT", {"50", "60"}},
        {"clean|pc", {"pc", "clean"}},
    };
    std::istringstream usage(usageText());
    std::string line;
    int options = 0;
    while (std::getline(usage, line)) {
        if (line.rfind("  --", 0) != 0) continue;
        std::istringstream words(line);
        std::string name, value;
        words >> name >> value;
        const auto known = values.find(value);
        // A placeholder missing from this table is a failure, so each new kind of value must be
        // added here.
        if (known == values.end()) {
            if (value.find_first_of("ABCDEFGHIJKLMNOPQRSTUVWXYZ|") != std::string::npos)
                ADD_FAILURE() << name << " takes " << value << ", which this test has no value for";
            // A switch.
            EXPECT_EQ(parseCommandLine({name, name}).error, "") << name;
            continue;
        }
        ++options;
        const auto& [first, second] = known->second;
        // Both spellings are checked. The "=" form even repeats the same value, and it is still
        // refused.
        EXPECT_EQ(parseCommandLine({name, first, name, second}).error,
                  name + " is given twice: it takes one " + value);
        EXPECT_EQ(parseCommandLine({name + "=" + first, name + "=" + first}).error,
                  name + " is given twice: it takes one " + value);
    }
    // At least 15 value-taking options must have been checked, for the same reason as the earlier
    // floor.
    EXPECT_GE(options, 15);
}

TEST(CommandLineOptions, HelpListsEveryOptionOnALineOfItsOwn) {
    EXPECT_TRUE(parseCommandLine({"--help"}).help);
    // The short "-h" sets help just as "--help" does, rather than giving an unknown-option error.
    EXPECT_TRUE(parseCommandLine({"-h"}).help);
    EXPECT_TRUE(parseCommandLine({"--version"}).version);
    const std::string usage = usageText();
    for (const char* option :
         {"--headless",    "--script",     "--until",  "--seed",      "--start-time", "--adapter",
          "--speed",       "--store",      "--wav",    "--record",    "--replay",     "--cpu",
          "--no-mouse",    "--fullscreen", "--scale",  "--no-aspect", "--volume",     "--speaker",
          "--latency-log", "--help",       "--version"}) {
        // The search looks for a newline, two spaces, the name and a space. This requires the
        // option to start its own line, and keeps "--speed" from matching inside "--speaker".
        EXPECT_NE(usage.find(std::string("\n  ") + option + " "), std::string::npos) << option;
    }
    // The version text is the program name, the version defined for the test build, and a newline.
    EXPECT_EQ(versionText(), std::string("glorpak ") + GLORPAK_TEST_VERSION + "\n");
}

}  // namespace
}  // namespace glorpak
