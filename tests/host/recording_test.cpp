/*
 * Checks the recording text format: a "glorpak-recording behaviour N" line, a header of key lines,
 * "step N" event lines in step order, and an optional "end step N" line. parseRecording reads text
 * and reports errors as "name:line: message". formatRecordHeader writes a header that parses back
 * unchanged, loadRecording reads from a file and decides whether its behaviour can be replayed,
 * and RecordWriter writes events as key names where it can and as raw bytes where not.
 */
#include "host/common/recording.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "test_files.h"

namespace glorpak {
namespace {

const std::string kHeader = "glorpak-recording behaviour " + std::to_string(kBehaviourVersion) +
                            "\n" +
                            "start 23:59:59.25\n"
                            "seed 18446744073709551615\n"
                            "adapter ega\n"
                            "speed fast\n"
                            "cpu 62.5\n"
                            "mouse no\n"
                            "arguments \" 3 # \\\"q\\\" \\\\ \\x01\"\n"
                            "store 474c0a00\n";

// Uses EXPECT rather than ASSERT, so a failed parse is reported but the partly filled recording is
// still returned.
Recording parseOk(const std::string& text) {
    Recording r;
    std::string error;
    EXPECT_TRUE(parseRecording(text, "r.rec", r, error)) << error;
    return r;
}

TEST(RecordingFormat, HeaderAndEvents) {
    const Recording r = parseOk(kHeader +
                                "# a comment\n"
                                "step 120 down right\n"
                                "step 120 up kp6\n"
                                "step 500 at 2.5 down shift+s\n"
                                "step 501 key 0xe0\n"
                                "step 9000 mouse move -7 3\n"
                                "step 9000 mouse down right\n"
                                "step 9001 mouse up 8\n"
                                "end step 12345\n");
    const RecordHeader& h = r.header;
    EXPECT_EQ(h.behaviour, kBehaviourVersion);
    EXPECT_EQ(h.recordedBy, "");
    // 23:59:59.25 is 86,399.25 seconds, stored as nanoseconds.
    EXPECT_EQ(h.startTimeOfDayNs, 86'399'250'000'000);
    EXPECT_EQ(h.seed, 18446744073709551615ull);
    EXPECT_EQ(h.adapter, 1);
    EXPECT_EQ(h.speedLetter, "f");
    EXPECT_DOUBLE_EQ(h.cpuPercent, 62.5);
    EXPECT_FALSE(h.mousePresent);
    // The escapes decode to a quote, a backslash and the byte 1, and the leading blank is kept.
    EXPECT_EQ(h.arguments, " 3 # \"q\" \\ \x01");
    ASSERT_TRUE(h.store.has_value());
    // The store line is hex, two digits per byte, which lets it carry the newline and NUL expected
    // here.
    EXPECT_EQ(*h.store, std::string("GL\n\0", 4));

    struct Expected {
        std::uint64_t step;
        std::optional<std::int64_t> at;
        InputEvent event;
    };
    // One line can give several bytes. "right" arrives as the prefix 0xE0 followed by 0x4D, a
    // release adds 0x80 (kp6 up is 0xCD), and "shift+s" presses shift and then s. An "at" time
    // goes on every byte of its line.
    const std::vector<Expected> expected = {
        {120, {}, InputEvent::key(0xE0)},
        {120, {}, InputEvent::key(0x4D)},
        {120, {}, InputEvent::key(0xCD)},
        {500, 2'500'000'000, InputEvent::key(0x2A)},
        {500, 2'500'000'000, InputEvent::key(0x1F)},
        {501, {}, InputEvent::key(0xE0)},
        {9000, {}, InputEvent::motion(-7, 3)},
        {9000, {}, InputEvent::mouseButton(2, true)},
        {9001, {}, InputEvent::mouseButton(8, false)},
    };
    ASSERT_EQ(r.events.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(r.events[i].step, expected[i].step) << i;
        EXPECT_EQ(r.events[i].atNs, expected[i].at) << i;
        EXPECT_EQ(r.events[i].event, expected[i].event) << i;
    }
    EXPECT_EQ(r.endStep, 12345u);
}

TEST(RecordingFormat, TheHeaderReadsBackAsWritten) {
    RecordHeader h;
    h.behaviour = 7;
    // 12×3600 + 34×60 + 56 = 45,296 seconds, plus 7 ns, so single nanoseconds must survive the
    // text form.
    h.startTimeOfDayNs = 45'296'000'000'007;  // 12:34:56 and 7 ns
    h.seed = 42;
    h.adapter = -1;
    h.cpuPercent = 100.0 / 3;
    h.mousePresent = true;
    // A 0xFF byte, a quote, a backslash and a '#' must all survive quoting.
    h.arguments = "\xff\"\\#";
    h.store = std::string("\0\x01\xfe", 3);
    const std::string text = formatRecordHeader(h);
    EXPECT_EQ(text.substr(0, text.find('\n')), "glorpak-recording behaviour 7");
    const Recording r = parseOk(text);
    EXPECT_EQ(r.header.behaviour, 7);
    EXPECT_EQ(r.header.startTimeOfDayNs, h.startTimeOfDayNs);
    EXPECT_EQ(r.header.seed, 42u);
    EXPECT_EQ(r.header.adapter, -1);
    EXPECT_EQ(r.header.speedLetter, "");
    // The comparison is exact, so the written cpu value needs enough digits to give back the same
    // double for one third of 100.
    EXPECT_EQ(r.header.cpuPercent, h.cpuPercent);  // exactly
    EXPECT_EQ(r.header.arguments, h.arguments);
    EXPECT_EQ(r.header.store, h.store);
    EXPECT_TRUE(r.events.empty());
    EXPECT_FALSE(r.endStep.has_value());
    h.store.reset();
    // With no store, the header still parses and the store stays absent.
    EXPECT_FALSE(parseOk(formatRecordHeader(h)).header.store.has_value());
}

TEST(RecordingFormat, MalformedRecordingsNameTheLine) {
    // Returns kHeader without the line that starts with the key and a blank. Every line ends in a
    // newline, so each find succeeds and the loop stops at the end of the text.
    auto headerWithout = [](const std::string& key) {
        std::string text;
        std::size_t at = 0;
        while (at < kHeader.size()) {
            const std::size_t end = kHeader.find('\n', at);
            const std::string line = kHeader.substr(at, end - at + 1);
            if (line.rfind(key + " ", 0) != 0) text += line;
            at = end + 1;
        }
        return text;
    };
    struct Case {
        std::string text;
        std::string error;
    };
    const std::vector<Case> cases = {
        {"", "r.rec:1: not a glorpak recording"},
        {"at 1 tap 1\n", "r.rec:1: not a glorpak recording"},
        {"glorpak-recording\n", "r.rec:1: expected 'glorpak-recording behaviour N'"},
        {"glorpak-recording behaviour\n", "r.rec:1: expected 'glorpak-recording behaviour N'"},
        {"glorpak-recording behaviour 1 2\n", "r.rec:1: expected 'glorpak-recording behaviour N'"},
        {"glorpak-recording behaviour one\n",
         "r.rec:1: expected 'glorpak-recording behaviour N' with N a whole"},
        {"glorpak-recording behaviour 0\n",
         "r.rec:1: expected 'glorpak-recording behaviour N' with N a whole"},
        {headerWithout("seed") + "step 1 down a\n", "r.rec:9: the header has no 'seed' line"},
        {headerWithout("store"), "r.rec: the header has no 'store' line"},
        {kHeader + "seed 3\n", "r.rec:10: a second 'seed' line"},
        {kHeader + "step 1 down a\nmouse yes\n",
         "r.rec:11: the header's 'mouse' line comes after the first event"},
        {kHeader + "step 5 down a\nstep 4 up a\n", "r.rec:11: step 4 comes before"},
        {kHeader + "step 5 tap a\n", "r.rec:10: tap is not used here"},
        {kHeader + "step 5 quit\n", "r.rec:10: expected an input command"},
        {kHeader + "step x down a\n", "r.rec:10: 'x' is not a step number"},
        {kHeader + "step 5 at down a\n", "r.rec:10: expected 'at SECONDS'"},
        {kHeader + "step 5 at 2 down a\nstep 6 at 1 up a\n", "r.rec:11: time 1 is earlier"},
        {kHeader + "step 5 down nokey\n", "r.rec:10: unknown key 'nokey'"},
        {kHeader + "end step 9\nstep 10 down a\n", "r.rec:11: nothing may follow the end line"},
        {kHeader + "end 9\n", "r.rec:10: expected 'end step N'"},
        {"glorpak-recording behaviour 1\nstart 25:00:00\n",
         "r.rec:2: '25:00:00' is not a time of day"},
        {"glorpak-recording behaviour 1\nadapter mda\n",
         "r.rec:2: adapter must be none, cga, ega or vga"},
        {"glorpak-recording behaviour 1\ncpu 0\n", "r.rec:2: cpu must be a percentage"},
        {"glorpak-recording behaviour 1\narguments 3\n", "r.rec:2: expected 'arguments \"TEXT\"'"},
        {"glorpak-recording behaviour 1\narguments \"3\" x\n",
         "r.rec:2: expected 'arguments \"TEXT\"'"},
        {"glorpak-recording behaviour 1\nstore 4g\n", "r.rec:2: store must be none or"},
        {"glorpak-recording behaviour 1\ncolour red\n", "r.rec:2: unknown line 'colour'"},
    };
    for (const Case& c : cases) {
        Recording r;
        std::string error;
        EXPECT_FALSE(parseRecording(c.text, "r.rec", r, error)) << c.text;
        // An rfind at position 0 tests that the message starts with the expected text.
        EXPECT_EQ(error.rfind(c.error, 0), 0u) << c.text << "gave: " << error;
    }
}

// A recording replays only with the behaviour it was made with. Releases
// 1.0.0 and 1.0.1 named themselves on the first line instead; 1.0.1 plays as
// behaviour 1, 1.0.0 (one probe pixel read where two are now) does not.
TEST(RecordingFormat, OnlyARecordingOfThisBehaviourIsReplayed) {
    struct Case {
        std::string firstLine;
        std::string error;  // empty: accepted
    };
    const std::vector<Case> cases = {
        {"glorpak-recording behaviour 1", ""},
        {"glorpak-recording 1.0.1", ""},
        {"glorpak-recording 1.0.0",
         "old.rec: recorded by glorpak 1.0.0, whose game behaves differently; this glorpak "
         "(behaviour 1) cannot "
         "replay it exactly"},
        {"glorpak-recording 0.0.1",
         "old.rec: recorded by glorpak 0.0.1, whose game behaves differently"},
        {"glorpak-recording 1.0.2",
         "old.rec: recorded by glorpak 1.0.2, whose game behaves differently"},
        {"glorpak-recording behaviour 2",
         "old.rec: recorded by a glorpak whose game behaves differently (behaviour 2); this "
         "glorpak (behaviour 1) "
         "cannot replay it exactly"},
    };
    // Stops the test when the behaviour number changes, so this table has to be rewritten with it.
    ASSERT_EQ(kBehaviourVersion, 1)
        << "a new behaviour: say here which earlier recordings it still replays";
    testing::ScratchFolder folder;
    for (const Case& c : cases) {
        // Puts each first line in front of the rest of kHeader, which starts at its first newline,
        // and writes the result to a file for loadRecording.
        const std::string path =
            folder.write("old.rec", c.firstLine + kHeader.substr(kHeader.find('\n')));
        Recording r;
        std::string error;
        // Loading must succeed exactly for the cases with no expected error.
        EXPECT_EQ(loadRecording(path, r, error), c.error.empty()) << c.firstLine << ": " << error;
        if (c.error.empty()) {
            // The older "1.0.1" first line is read as behaviour 1.
            EXPECT_EQ(r.header.behaviour, 1) << c.firstLine;
        }
        // For accepted cases the expected text is empty, and find always finds an empty string.
        EXPECT_NE(error.find(c.error), std::string::npos) << c.firstLine << " gave: " << error;
    }
}

// The writer holds a 0xE0 prefix and joins it with the next byte at the same step into one key
// name. A prefix at a different step, or before a byte with no extended name, is written raw as
// "key 0xe0".
TEST(RecordWriter, JoinsThePrefixToItsKeyAndMarksTimedEvents) {
    testing::ScratchFolder folder;
    RecordHeader h;
    RecordWriter w;
    std::string error;
    // A default RecordHeader is written as behaviour 1.
    ASSERT_TRUE(w.open(folder.file("r.rec"), h, error)) << error;
    w.event(10, std::nullopt, InputEvent::key(0xE0));
    w.event(10, std::nullopt, InputEvent::key(0x4B));  // left, pressed
    w.event(11, 1'500'000'000, InputEvent::key(0xE0));
    // 0xC8 is a release, written as "up" plus the key's name; here the key is the up arrow, giving
    // "up up".
    w.event(11, 1'500'000'000, InputEvent::key(0xC8));  // up, released
    w.event(12, std::nullopt, InputEvent::key(0xE0));   // a prefix on its own...
    w.event(13, std::nullopt, InputEvent::key(0x4D));   // ...and a key at another step
    w.event(14, std::nullopt, InputEvent::key(0xE0));
    w.event(14, std::nullopt, InputEvent::key(0x2A));  // no name with the prefix
    // A byte with no name at all is written in hex.
    w.event(15, std::nullopt, InputEvent::key(0x0C));  // no name at all
    w.event(16, std::nullopt, InputEvent::motion(3, -4));
    // A prefix still pending at close is written before the end line.
    w.event(17, std::nullopt, InputEvent::key(0xE0));
    ASSERT_TRUE(w.close(18, error)) << error;

    const std::string text = testing::readFile(folder.file("r.rec"));
    EXPECT_EQ(text.rfind("glorpak-recording behaviour 1\n", 0), 0u) << text;
    const std::string events = text.substr(text.find("step "));
    EXPECT_EQ(events,
              "step 10 down left\n"
              "step 11 at 1.5 up up\n"
              "step 12 key 0xe0\n"
              "step 13 down kp6\n"
              "step 14 key 0xe0\n"
              "step 14 down shift\n"
              "step 15 key 0x0c\n"
              "step 16 mouse move 3 -4\n"
              "step 17 key 0xe0\n"
              "end step 18\n");
    // And it reads back to the same bytes at the same steps.
    Recording r;
    // Reading back restores every byte, including prefixes that were written apart from their key.
    ASSERT_TRUE(parseRecording(text, "r.rec", r, error)) << error;
    const std::vector<std::uint8_t> codes = {0xE0, 0x4B, 0xE0, 0xC8, 0xE0, 0x4D, 0xE0, 0x2A, 0x0C};
    for (std::size_t i = 0; i < codes.size(); ++i)
        EXPECT_EQ(r.events[i].event.scanCode, codes[i]) << i;
    // events[3] is the released up arrow, the second byte of the timed line, and keeps the 1.5 s
    // time. events[5] is 0x4D at step 13, not joined to the prefix at step 12.
    EXPECT_EQ(r.events[3].atNs, 1'500'000'000);
    EXPECT_EQ(r.events[5].step, 13u);
}

}  // namespace
}  // namespace glorpak
