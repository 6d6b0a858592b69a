// Messages that quote outside text (a path, a word of the command line, the
// system's words) stay on their line: control characters, the C1 controls of
// UTF-8 and bytes that are not UTF-8 are shown as \xNN, other UTF-8 as it is.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "host/common/message_text.h"
#include "host/test_files.h"

namespace glorpak {
namespace {

using testing::ScratchFolder;

TEST(Messages, PrintableShowsControlsAndBrokenTextAsBytes) {
    struct Case {
        std::string text;
        std::string shown;
    };
    const std::vector<Case> cases = {
        {"plain words: 1,500 points", "plain words: 1,500 points"},
        {"x\nfake line: all fine\x1b[2J", "x\\x0afake line: all fine\\x1b[2J"},
        {std::string("a\0b\tc\rd\x7f", 8), "a\\x00b\\x09c\\x0dd\\x7f"},
        {"caf\xc3\xa9 \xe2\x82\xac \xf0\x9f\x91\xbe",
         "caf\xc3\xa9 \xe2\x82\xac \xf0\x9f\x91\xbe"},  // é € 👾 kept
        {"csi \xc2\x9b"
         "2J",
         "csi \\xc2\\x9b2J"},  // U+009B, the one-byte CSI, in UTF-8
        {"raw csi \x9b"
         "2J",
         "raw csi \\x9b2J"},                            // the same as a Latin-1 byte
        {"cut \xe2\x82", "cut \\xe2\\x82"},             // a sequence cut short at the end
        {"long \xc0\x8a", "long \\xc0\\x8a"},           // an overlong newline
        {"half \xed\xa0\x80", "half \\xed\\xa0\\x80"},  // a surrogate
        {"\xff\xfe", "\\xff\\xfe"},
    };
    for (const Case& c : cases) EXPECT_EQ(printable(c.text), c.shown) << c.shown;
}

// The real program given paths with a newline, an escape sequence and a C1
// control: every message it prints (the store's, the recording's, a file's
// that cannot be read) is one line, beginning with "glorpak: " or the file.
TEST(Messages, EveryMessageQuotingAPathStaysOnItsLine) {
    ScratchFolder folder;
    const std::string trap = "x\nfake line: all fine\x1b[2J\xc2\x9b";
    struct Case {
        std::vector<std::string> arguments;
        int lines;  // lines on stderr
    };
    const std::vector<Case> cases = {
        // The store's own messages: no store there yet; the folder in its place.
        {{"--store", trap, "--until", "1"}, 1},
        {{"--store", "d" + trap, "--until", "1"}, 1},
        // The recording cannot be made: a folder stands at its path.
        {{"--store", "x.sav", "--record", "d" + trap, "--until", "1"}, 1},
        // A script or recording that is not there: "FILE: message".
        {{"--store", "x.sav", "--script", trap}, 1},
        {{"--replay", trap}, 1},
    };
    std::filesystem::create_directory(folder.file("d" + trap));
    for (const Case& c : cases) {
        std::vector<std::string> arguments = {"--headless"};
        if (c.arguments[0] != "--replay")
            arguments.insert(arguments.end(), {"--speed", "fast", "--adapter", "vga"});
        arguments.insert(arguments.end(), c.arguments.begin(), c.arguments.end());
        const testing::ProgramResult r = testing::runProgram(arguments, folder);
        int lines = 0;
        for (std::size_t at = 0; at < r.err.size();) {
            const std::size_t end = r.err.find('\n', at);
            ASSERT_NE(end, std::string::npos) << r.err;
            const std::string line = r.err.substr(at, end - at);
            EXPECT_TRUE(line.rfind("glorpak: ", 0) == 0 || line.rfind("x\\x0afake", 0) == 0)
                << line;
            for (const char ch : line) {
                EXPECT_GE(static_cast<unsigned char>(ch), 0x20) << "a control byte in: " << line;
            }
            EXPECT_EQ(line.find("\xc2\x9b"), std::string::npos) << line;
            ++lines;
            at = end + 1;
        }
        EXPECT_EQ(lines, c.lines) << r.err;
    }
}

}  // namespace
}  // namespace glorpak
