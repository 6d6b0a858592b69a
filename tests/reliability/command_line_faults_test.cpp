// Bad command lines, scripts and recordings: the program stops before anything
// runs, with one line naming the fault (FILE:LINE for a file), exit code 2,
// and nothing written. March-speed numbers of every shape keep the delay in
// 0..32767.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "app/game.h"
#include "config/speed.h"
#include "host/common/command_line_options.h"
#include "host/common/recording.h"
#include "host/common/script.h"
#include "host/test_files.h"

namespace glorpak {
namespace {

using testing::ProgramResult;
using testing::ScratchFolder;

// The march delay a command line gives on VGA, slow (table value 900).
int marchDelayFor(const std::vector<std::string>& words) {
    const ParsedCommandLine parsed = parseCommandLine(words);
    EXPECT_EQ(parsed.error, "");
    Pc pc;
    Game g(pc);
    g.adapter = 2;
    g.speedLetter = "s";
    pc.commandLine.setArguments(parsed.options.gameArguments);
    applySpeedSetting(g);
    return g.marchDelay;
}

TEST(MarchSpeedNumbers, EveryShapeOfNumberKeepsTheDelayIn16Bits) {
    struct Case {
        std::vector<std::string> words;
        int marchDelay;
    };
    const std::vector<Case> cases = {
        {{"32767"}, 32767},
        {{"32768"}, 32767},  // held, never wrapped to -32768
        {{"99999999999999999999"}, 32767},
        {{"1e30"}, 32767},
        {{"1E999"}, 32767},    // beyond a double: infinity, still held
        {{"32767.5"}, 32767},  // held before rounding, which would give 32768
        {{"65536"}, 32767},    // would wrap to 0
        {{"98304"}, 32767},    // would wrap to -32768
        {{"-5"}, 900},         // not above 0: the table's delay
        {{"-1e30"}, 900},
        {{"-0"}, 900},
        {{"0.4"}, 0},  // above 0, rounds to 0: no busy-wait at all
        {{"0.5"}, 0},  // halves to even
        {{"1.5"}, 2},
        {{"2.5"}, 2},
        {{"1.5e2"}, 150},
        {{"25e-1"}, 2},
        {{"fast"}, 900},
        {{"12abc"}, 12},  // the number at the start
        {{".5e1"}, 5},
        {{"--", "-7"}, 900},
        {{"  300", "x"}, 300},  // the words joined: "  300 x"
        {{}, 900},
    };
    for (const Case& c : cases) {
        std::string shown;
        for (const std::string& w : c.words) shown += "'" + w + "' ";
        EXPECT_EQ(marchDelayFor(c.words), c.marchDelay) << shown;
    }
}

// The real program with a bad command line: exit code 2, the fault on one
// line (then the usage), and nothing made in the folder it runs in.
TEST(BadCommandLines, StopTheProgramBeforeAnythingIsWritten) {
    struct Case {
        std::vector<std::string> arguments;
        std::string firstLine;
    };
    const std::vector<Case> cases = {
        {{"--headless", "--colour", "red"}, "glorpak: unknown option '--colour'"},
        {{"--headless", "-z"}, "glorpak: unknown option '-z'"},
        {{"--headless", "--store"}, "glorpak: --store needs a value FILE"},
        {{"--headless", "--until"}, "glorpak: --until needs a value SECONDS"},
        {{"--headless", "--script="}, "glorpak: --script needs a value FILE"},
        {{"--headless", "--until", "1e3"},
         "glorpak: --until needs seconds from 0 to 1000000000, such as 90 or 12.5, not '1e3'"},
        // The longest time a run can have is named.
        {{"--headless", "--until", "5000000000"},
         "glorpak: --until needs seconds from 0 to 1000000000, such as 90 or 12.5, not "
         "'5000000000'"},
        {{"--headless", "--seed", "-3"},
         "glorpak: --seed needs a whole number from 0 to 18446744073709551615, not '-3'"},
        {{"--headless", "--cpu", "nan"},
         "glorpak: --cpu needs a percentage from 1 to 10000, not 'nan'"},
        {{"--headless", "--cpu", "inf"},
         "glorpak: --cpu needs a percentage from 1 to 10000, not 'inf'"},
        // A second --record would leave the first file unwritten.
        {{"--headless", "--record", "b.rec"},
         "glorpak: --record is given twice: it takes one FILE"},
        // A quoted word with a newline and an escape sequence stays on its line.
        {{"--headless", "--adapter", "vga\n\x1b[2J"},
         "glorpak: --adapter needs cga, ega or vga, not 'vga\\x0a\\x1b[2J'"},
    };
    for (const Case& c : cases) {
        ScratchFolder folder;
        std::vector<std::string> arguments = {"--record", "r.rec", "--store", "x.sav"};
        arguments.insert(arguments.end(), c.arguments.begin(), c.arguments.end());
        const ProgramResult r = testing::runProgram(arguments, folder);
        EXPECT_EQ(r.exitCode, 2) << c.firstLine;
        EXPECT_EQ(r.err.substr(0, r.err.find('\n')), c.firstLine);
        EXPECT_NE(r.err.find("\nusage: glorpak"), std::string::npos) << c.firstLine;
        EXPECT_EQ(r.out, "");
        EXPECT_TRUE(std::filesystem::is_empty(folder.path())) << c.firstLine;
    }
}

// A script or recording that cannot be used: exit code 2, one line, nothing
// written (the recording, the store, the outputs of a script).
TEST(BadFiles, AMissingUnreadableOrMalformedFileStopsTheRunWithOneLine) {
    ScratchFolder folder;
    folder.write("outputs.txt", "at 0.5 state out.json\nat 1 quit\n");
    folder.write("bad.txt", "at 0.5 state out.json\nat 1 tap space\nat 0.5 tap 1\n");
    folder.write("far.txt", "at 1000000000 tap 1\nat 9223372036.854775807 tap 2\n");
    folder.write("empty.rec", "");
    folder.write("bad.rec", "glorpak-recording behaviour 1\nstart 12:00:00\nseed 1\nspeed fast\n");
    folder.write(
        "old.rec",
        "glorpak-recording 0.0.1\nstart 12:00:00\nseed 1\nadapter none\nspeed none\ncpu 100\n"
        "mouse yes\narguments \"\"\nstore none\nend step 10\n");
    std::filesystem::create_directory(folder.file("folder.txt"));
    struct Case {
        std::vector<std::string> arguments;
        std::string message;  // the whole of stderr
    };
    const std::vector<Case> cases = {
        {{"--script", "none.txt"}, "none.txt: cannot open: No such file or directory\n"},
        {{"--script", "folder.txt"}, "folder.txt: cannot read: it is a folder\n"},
        {{"--script", "bad.txt"}, "bad.txt:3: time 0.5 is earlier than the line before (1)\n"},
        // Instants that would overflow the clock's nanoseconds.
        {{"--script", "far.txt"},
         "far.txt:2: '9223372036.854775807' is not a time in seconds from 0 to 1000000000 (such as "
         "2 or 1.5)\n"},
        {{"--replay", "none.rec"}, "none.rec: cannot open: No such file or directory\n"},
        {{"--replay", "empty.rec"}, "empty.rec:1: not a glorpak recording\n"},
        {{"--replay", "bad.rec"}, "bad.rec: the header has no 'adapter' line\n"},
        {{"--replay", "old.rec", "--script", "outputs.txt"},
         "old.rec: recorded by glorpak 0.0.1, whose game behaves differently; this glorpak "
         "(behaviour 1) cannot replay "
         "it exactly\n"},
        {{"--replay", "empty.rec", "--script", "outputs.txt"},
         "empty.rec:1: not a glorpak recording\n"},
    };
    for (const Case& c : cases) {
        std::vector<std::string> arguments = {"--headless", "--record", "out.rec"};
        arguments.insert(arguments.end(), c.arguments.begin(), c.arguments.end());
        const bool replay = c.arguments[0] == "--replay";
        if (!replay) arguments.insert(arguments.end(), {"--store", "x.sav", "--wav", "out.wav"});
        const ProgramResult r = testing::runProgram(arguments, folder);
        EXPECT_EQ(r.exitCode, 2) << c.message;
        EXPECT_EQ(r.err, c.message);
        for (const char* name : {"out.rec", "out.json", "out.wav", "x.sav"}) {
            EXPECT_FALSE(testing::fileExists(folder.file(name))) << name << " after " << c.message;
        }
    }
}

// Every line of a good script, and of a recording of a real run, spoiled in
// turn: the message names that very line.
TEST(BadFiles, ASpoiledLineIsNamedWhereverItIs) {
    const std::string script =
        "# a game\n"
        "at 0.5 tap space\n"
        "at 2 tap 1\n"
        "at 3 down right\n"
        "at 3.4 up right\n"
        "at 3.5 mouse move 5 -2\n"
        "at 4 key 0x39\n"
        "at 5 state a.json\n"
        "at 6 quit\n";
    ScratchFolder folder;
    folder.write(
        "s.txt",
        "at 0.5 tap space\nat 2 tap 1\nat 2.5 down left\nat 2.9 up left\nat 3 tap space\n");
    const ProgramResult recorded =
        testing::runProgram({"--headless", "--script", "s.txt", "--until", "4", "--record", "r.rec",
                             "--store", "x.sav", "--adapter", "ega", "--speed", "fast"},
                            folder);
    ASSERT_EQ(recorded.exitCode, 0) << recorded.err;
    const std::string recording = testing::readFile(folder.file("r.rec"));

    auto lines = [](const std::string& text) {
        std::vector<std::string> out;
        for (std::size_t at = 0; at < text.size();) {
            const std::size_t end = text.find('\n', at);
            out.push_back(text.substr(at, end - at));
            at = end + 1;
        }
        return out;
    };
    auto spoil = [](const std::vector<std::string>& all, std::size_t index,
                    const std::string& with) {
        std::string text;
        for (std::size_t i = 0; i < all.size(); ++i) text += (i == index ? with : all[i]) + "\n";
        return text;
    };
    const std::vector<std::string> scriptLines = lines(script);
    for (std::size_t i = 1; i < scriptLines.size(); ++i) {  // line 1 is a comment
        for (const std::string& spoilt :
             {std::string("at x tap 1"), std::string("at 1 fly"), scriptLines[i] + " more"}) {
            Script s;
            std::string error;
            EXPECT_FALSE(parseScript(spoil(scriptLines, i, spoilt), "s.txt", true, s, error))
                << spoilt;
            EXPECT_EQ(error.rfind("s.txt:" + std::to_string(i + 1) + ": ", 0), 0u)
                << spoilt << " gave " << error;
        }
    }
    const std::vector<std::string> recordingLines = lines(recording);
    ASSERT_GT(recordingLines.size(), 12u) << recording;
    for (std::size_t i = 0; i < recordingLines.size(); ++i) {
        for (const std::string& spoilt :
             {std::string("step"), std::string("colour red"), recordingLines[i] + " x"}) {
            Recording r;
            std::string error;
            EXPECT_FALSE(parseRecording(spoil(recordingLines, i, spoilt), "r.rec", r, error))
                << i << ": " << spoilt;
            EXPECT_EQ(error.rfind("r.rec:" + std::to_string(i + 1) + ": ", 0), 0u)
                << spoilt << " gave " << error;
        }
    }
}

}  // namespace
}  // namespace glorpak
