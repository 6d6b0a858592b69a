/*
 * Covers key names and the script parser. chordByName turns a key name or modifier chord into
 * press and release scan-code lists. parseScript turns "at SECONDS COMMAND" lines into timed input
 * events and output requests, with errors prefixed by file name and line. Its inputAllowed flag
 * refuses input lines. loadScript reports a file it cannot open. parseOk and parseError wrap
 * parseScript under the name s.txt, which is why every expected message starts with "s.txt:".
 */
#include "host/common/script.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "host/common/key_names.h"

namespace glorpak {
namespace {

using Bytes = std::vector<std::uint8_t>;
// Nanoseconds per millisecond, since script times are held in nanoseconds.
constexpr std::int64_t kMs = 1'000'000;

// The scan codes of PC set 1 that a key name stands for.
TEST(KeyNames, PressAndReleaseCodes) {
    struct Case {
        const char* name;
        Bytes press;
        Bytes release;
    };
    // Each release is the press code with 0x80 set, for example a: 0x1E and 0x9E.
    const std::vector<Case> cases = {
        {"esc", {0x01}, {0x81}},
        {"1", {0x02}, {0x82}},
        {"9", {0x0A}, {0x8A}},
        {"0", {0x0B}, {0x8B}},
        {"backspace", {0x0E}, {0x8E}},
        {"tab", {0x0F}, {0x8F}},
        {"q", {0x10}, {0x90}},
        {"p", {0x19}, {0x99}},
        {"enter", {0x1C}, {0x9C}},
        {"a", {0x1E}, {0x9E}},
        {"s", {0x1F}, {0x9F}},
        {"l", {0x26}, {0xA6}},
        {"z", {0x2C}, {0xAC}},
        {"b", {0x30}, {0xB0}},
        {"m", {0x32}, {0xB2}},
        {"space", {0x39}, {0xB9}},
        {"f1", {0x3B}, {0xBB}},
        {"f10", {0x44}, {0xC4}},
        // The separate cursor keys: 0xE0 before each make and break.
        {"left", {0xE0, 0x4B}, {0xE0, 0xCB}},
        {"right", {0xE0, 0x4D}, {0xE0, 0xCD}},
        {"up", {0xE0, 0x48}, {0xE0, 0xC8}},
        {"down", {0xE0, 0x50}, {0xE0, 0xD0}},
        // The keypad arrows: the same codes without it.
        {"kp4", {0x4B}, {0xCB}},
        {"kp6", {0x4D}, {0xCD}},
        {"kp8", {0x48}, {0xC8}},
        {"kp2", {0x50}, {0xD0}},
        // Modifiers: pressed first, released last.
        {"shift+s", {0x2A, 0x1F}, {0x9F, 0xAA}},
        {"alt+f1", {0x38, 0x3B}, {0xBB, 0xB8}},
        {"ctrl+c", {0x1D, 0x2E}, {0xAE, 0x9D}},
        {"ctrl+alt+right", {0x1D, 0x38, 0xE0, 0x4D}, {0xE0, 0xCD, 0xB8, 0x9D}},
    };
    // Each check is tagged with the case's name, so a failure shows which key broke.
    for (const Case& c : cases) {
        const auto chord = chordByName(c.name);
        ASSERT_TRUE(chord.has_value()) << c.name;
        EXPECT_EQ(chord->pressCodes(), c.press) << c.name;
        EXPECT_EQ(chord->releaseCodes(), c.release) << c.name;
    }
}

TEST(KeyNames, UnknownNamesAndBadChords) {
    // Rejected: names are case-sensitive ("A", "Space"), f11 and kp5 are not known, and a modifier
    // must precede the key. Empty parts and two plain keys such as "esc+s" fail too.
    for (const char* name :
         {"", "A", "Space", "f11", "kp5", "s+shift", "shift+", "+s", "shift++s", "esc+s"}) {
        EXPECT_FALSE(chordByName(name).has_value()) << name;
    }
}

TEST(KeyNames, NamesReadBack) {
    for (const char* name : {"esc", "right", "kp6", "f10", "shift", "z"}) {
        // nameOf must invert pcKeyNamed for these names. .value() throws if a name is unknown,
        // which fails the test.
        EXPECT_EQ(nameOf(pcKeyNamed(name).value()), name);
    }
    EXPECT_EQ(nameOf(PcKey::Minus), "");  // the minus key has no name
}

// Still returns the script on failure, after the test has been marked failed.
Script parseOk(const std::string& text, bool inputAllowed = true) {
    Script script;
    std::string error;
    EXPECT_TRUE(parseScript(text, "s.txt", inputAllowed, script, error)) << error;
    return script;
}

std::string parseError(const std::string& text, bool inputAllowed = true) {
    Script script;
    std::string error;
    EXPECT_FALSE(parseScript(text, "s.txt", inputAllowed, script, error)) << text;
    return error;
}

TEST(Script, InputLinesBecomeTimedScanCodesAndMouseEvents) {
    // Also checks that comments, blank lines, a trailing comment, tabs, extra spaces and a CRLF
    // ending do not change what is parsed.
    const Script s = parseOk(
        "# a comment line\n"
        "\n"
        "at 1.5 tap 1             # press, then release 0.05 s later\n"
        "at 2.0 down right\n"
        "at 2.4 up right\n"
        "at 3 mouse move 5 -2\n"
        "at 3.1 mouse down left\n"
        "at 3.2 mouse up middle\n"
        "at 4 key 0xe0\n"
        "\tat   5   tap   shift+s  \r\n");
    // A tap's release comes 50 ms after its press. "right" gives two bytes at the same instant.
    // Left is button 1 and middle is 4. "key 0xe0" passes one raw byte. shift+s presses shift
    // first and releases it last, at 5.05 s.
    const std::vector<TimedInput> expected = {
        {1500 * kMs, InputEvent::key(0x02)},
        {1550 * kMs, InputEvent::key(0x82)},
        {2000 * kMs, InputEvent::key(0xE0)},
        {2000 * kMs, InputEvent::key(0x4D)},
        {2400 * kMs, InputEvent::key(0xE0)},
        {2400 * kMs, InputEvent::key(0xCD)},
        {3000 * kMs, InputEvent::motion(5, -2)},
        {3100 * kMs, InputEvent::mouseButton(1, true)},
        {3200 * kMs, InputEvent::mouseButton(4, false)},
        {4000 * kMs, InputEvent::key(0xE0)},
        {5000 * kMs, InputEvent::key(0x2A)},
        {5000 * kMs, InputEvent::key(0x1F)},
        {5050 * kMs, InputEvent::key(0x9F)},
        {5050 * kMs, InputEvent::key(0xAA)},
    };
    ASSERT_EQ(s.input.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(s.input[i].atNs, expected[i].atNs) << i;
        EXPECT_EQ(s.input[i].event, expected[i].event) << i;
    }
    EXPECT_TRUE(s.outputs.empty());
}

TEST(Script, ATapsReleaseKeepsItsPlaceAmongLaterLines) {
    // The release of the tap at 1.0 falls at 1.05, after the press at 1.02
    // and before the one at 1.05, which the file gives later.
    const Script s = parseOk("at 1 tap a\nat 1.02 down b\nat 1.05 down c\n");
    // 0x9E, the release of a, comes before c's press 0x2E although both fall at 1.05 s.
    const std::vector<std::uint8_t> order = {0x1E, 0x30, 0x9E, 0x2E};
    ASSERT_EQ(s.input.size(), order.size());
    for (std::size_t i = 0; i < order.size(); ++i)
        EXPECT_EQ(s.input[i].event.scanCode, order[i]) << i;
}

// Outputs are kept apart from input, and three outputs at 4.0 s stay in file order.
TEST(Script, OutputLinesKeepTheirTimesAndFileOrder) {
    const Script s = parseOk(
        "at 4.0 screenshot out/a.png\n"
        "at 4.0 dump out/a.raw\n"
        "at 4.0 state out/a.json\n"
        "at 9 quit\n");
    ASSERT_EQ(s.outputs.size(), 4u);
    EXPECT_EQ(s.outputs[0].kind, ScriptOutput::Kind::Screenshot);
    EXPECT_EQ(s.outputs[0].path, "out/a.png");
    EXPECT_EQ(s.outputs[1].kind, ScriptOutput::Kind::Dump);
    EXPECT_EQ(s.outputs[2].kind, ScriptOutput::Kind::State);
    EXPECT_EQ(s.outputs[2].atNs, 4000 * kMs);
    EXPECT_EQ(s.outputs[3].kind, ScriptOutput::Kind::Quit);
    EXPECT_EQ(s.outputs[3].atNs, 9000 * kMs);
}

TEST(Script, TimesAreExactToTheNanosecond) {
    // Nine decimal places are the limit. 100000 s is 100,000,000,000,000 ns, which needs a 64-bit
    // count.
    const Script s = parseOk("at 0.000000001 key 1\nat 7.123456789 key 2\nat 100000 key 3\n");
    EXPECT_EQ(s.input[0].atNs, 1);
    EXPECT_EQ(s.input[1].atNs, 7'123'456'789);
    EXPECT_EQ(s.input[2].atNs, 100'000'000'000'000);
}

TEST(Script, MalformedLinesNameTheFileAndLine) {
    struct Case {
        std::string text;
        std::string error;
    };
    const std::vector<Case> cases = {
        {"tap 1\n", "s.txt:1: expected 'at SECONDS COMMAND'"},
        {"at\n", "s.txt:1: incomplete line"},
        {"at 1.5\n", "s.txt:1: incomplete line: no command after the time"},
        {"at x tap 1\n", "s.txt:1: 'x' is not a time in seconds"},
        {"at -1 tap 1\n", "s.txt:1: '-1' is not a time in seconds"},
        {"at 1. tap 1\n", "s.txt:1: '1.' is not a time"},
        {"at 1.0000000001 tap 1\n", "s.txt:1: '1.0000000001' is not a time"},
        {"at 2 tap 1\n# fine\nat 1 tap 2\n", "s.txt:3: time 1 is earlier than the line before (2)"},
        {"at 1 jump\n", "s.txt:1: unknown command 'jump'"},
        {"at 1 tap\n", "s.txt:1: incomplete command: expected 'tap KEY'"},
        {"at 1 tap 1 2\n", "s.txt:1: too many words: expected 'tap KEY'"},
        {"at 1 tap F1\n", "s.txt:1: unknown key 'F1'"},
        {"at 1 down shift+\n", "s.txt:1: unknown key 'shift+'"},
        {"at 1 key 0x100\n", "s.txt:1: '0x100' is not a scan code byte"},
        {"at 1 key 256\n", "s.txt:1: '256' is not a scan code byte"},
        {"at 1 mouse move 5\n", "s.txt:1: incomplete command: expected 'mouse move DX DY'"},
        {"at 1 mouse move 5 x\n", "s.txt:1: mouse motion needs two whole numbers"},
        {"at 1 mouse move 40000 0\n", "s.txt:1: mouse motion needs two whole numbers"},
        {"at 1 mouse down thumb\n", "s.txt:1: unknown mouse button 'thumb'"},
        {"at 1 mouse click left\n", "s.txt:1: expected 'mouse move DX DY'"},
        {"at 1 screenshot\n", "s.txt:1: incomplete command: expected 'screenshot FILE'"},
        {"at 1 state a.json b.json\n", "s.txt:1: too many words: expected 'state FILE'"},
        {"at 1 quit now\n", "s.txt:1: too many words"},
    };
    for (const Case& c : cases) {
        const std::string error = parseError(c.text);
        // rfind(text, 0) == 0 is a prefix test, so each message may carry more text after the
        // expected start.
        EXPECT_EQ(error.rfind(c.error, 0), 0u) << c.text << " gave: " << error;
    }
}

TEST(Script, AReplaysScriptMayNotGiveInput) {
    // With input refused, output commands still parse.
    parseOk("at 1 screenshot a.png\nat 2 dump a.raw\nat 3 state a.json\nat 4 quit\n", false);
    for (const char* line :
         {"at 1 tap 1\n", "at 1 down space\n", "at 1 key 0x39\n", "at 1 mouse move 1 1\n"}) {
        EXPECT_EQ(parseError(line, false).rfind("s.txt:1: input is not allowed here", 0), 0u)
            << line;
    }
}

TEST(Script, AMissingFileIsAnError) {
    Script script;
    std::string error;
    // The error begins with the path that could not be opened.
    EXPECT_FALSE(loadScript("/nonexistent/s.txt", true, script, error));
    EXPECT_EQ(error.rfind("/nonexistent/s.txt: cannot open", 0), 0u) << error;
}

}  // namespace
}  // namespace glorpak
