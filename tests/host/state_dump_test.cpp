/*
 * Tests that stateJson renders a Game and its Pc as one JSON object, and that screenDump gives the
 * raw bytes of the screen. Each test builds a Rig (graphics adapter and speed letter) or a bare
 * Pc, which stays on the text screen. It then sets game fields or draws on the display and parses
 * or indexes the output. The JSON checks cover member values, the mapping of the game's 1-based
 * arrays to 0-based JSON arrays, the order of members and the exact line layout. The dump checks
 * cover the byte count and the offset of each pixel or cell.
 */
#include "host/common/state_dump.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "support/rig.h"

namespace glorpak {
namespace {

using nlohmann::json;

// Characters (Unicode code points) in a UTF-8 text.
std::size_t characters(const std::string& utf8) {
    std::size_t n = 0;
    // A UTF-8 continuation byte has the form 10xxxxxx, so only lead bytes are counted: the three
    // bytes of "╔" count once.
    for (char c : utf8) n += (static_cast<unsigned char>(c) & 0xC0) != 0x80;
    return n;
}

TEST(StateJson, CarriesTheGameRecordAndThePc) {
    testing::Rig rig(2, "m");
    Game& g = rig.g;
    g.demoMode = 0;
    g.playerCount = 2;
    g.currentPlayer = 2;
    g.lives = 2;
    g.score = 1234;
    g.highScore = 999'999;
    g.shotsFired = 7.5f;
    g.baseX = 137;
    g.formation.originX = 48;
    g.formation.alive[1][1] = 1;
    g.formation.alive[3][2] = 1;  // column 3, row 2
    g.formation.alive[11][5] = 1;
    g.bombActive[4] = 1;
    g.bombX[4] = 101;
    g.bombY[4] = 150;
    g.keyFlags.arrowsHeld = 3;
    g.keyFlags.spaceLatch = 1;
    g.playerSlot.lives = 1;
    g.playerSlot.score = 40;
    g.playerSlot.alive[2][5] = 1;
    g.mysteryActive = 1;
    g.mysteryX = 77;
    // Two speaker calls, which the tones member reports as 2 below.
    rig.pc.speaker.sound(440, 1);
    rig.pc.speaker.sound(880, 1);

    const json s = json::parse(stateJson(g));
    EXPECT_EQ(s["mode"], "mode256");
    EXPECT_EQ(s["adapter"], 2);
    EXPECT_EQ(s["speedLetter"], "m");
    EXPECT_EQ(s["boundary"], rig.pc.boundaryCount());
    // time is the nanoseconds since the Pc started, divided by 1e9 to give seconds.
    EXPECT_DOUBLE_EQ(s["time"].get<double>(),
                     static_cast<double>(rig.pc.clock.now() - rig.pc.startNs()) / 1e9);
    EXPECT_EQ(s["playerCount"], 2);
    EXPECT_EQ(s["currentPlayer"], 2);
    EXPECT_EQ(s["lives"], 2);
    EXPECT_EQ(s["score"], 1234);
    EXPECT_EQ(s["highScore"], 999'999);
    EXPECT_EQ(s["shotsFired"], 7.5);
    EXPECT_EQ(s["baseX"], 137);
    EXPECT_EQ(s["originX"], 48);
    EXPECT_EQ(s["tones"], 2);
    EXPECT_EQ(s["mysteryActive"], 1);
    EXPECT_EQ(s["mysteryX"], 77);

    // alive: 5 rows of 11, row 1 first.
    const json& alive = s["alive"];
    ASSERT_EQ(alive.size(), 5u);
    for (const json& row : alive) ASSERT_EQ(row.size(), 11u);
    // g.formation.alive is indexed [column][row] from 1, and the JSON lists rows, then columns,
    // from 0: [1][1] lands at [0][0], [3][2] at [1][2] and [11][5] at [4][10]. alive[2][1] would
    // be the game's [2][3], which was never set, so the check catches a transposed copy.
    EXPECT_EQ(alive[0][0], 1);
    EXPECT_EQ(alive[1][2], 1);
    EXPECT_EQ(alive[4][10], 1);
    EXPECT_EQ(alive[2][1], 0);

    // There are 11 bombs, and the game's bomb 4 is JSON index 3.
    ASSERT_EQ(s["bombs"].size(), 11u);
    EXPECT_EQ(s["bombs"][3]["active"], 1);
    EXPECT_EQ(s["bombs"][3]["x"], 101);
    EXPECT_EQ(s["bombs"][3]["y"], 150);
    EXPECT_EQ(s["bombs"][0]["active"], 0);

    EXPECT_EQ(s["keyFlags"]["arrowsHeld"], 3);
    EXPECT_EQ(s["keyFlags"]["spaceLatch"], 1);
    EXPECT_EQ(s["keyFlags"]["fireRequest"], 0);
    EXPECT_EQ(s["playerSlot"]["lives"], 1);
    EXPECT_EQ(s["playerSlot"]["score"], 40);
    // Same transposition as the formation: the slot's [2][5] is row 5, column 2.
    EXPECT_EQ(s["playerSlot"]["alive"][4][1], 1);

    // These members are not set above, so only their presence is checked.
    for (const char* name :
         {"demoMode", "firstTurn", "bonusAwarded", "soundOn", "savedSoundOn", "marchPhase",
          "shotReady", "shotX", "shotY", "invadersKilled", "originY", "prevOriginX", "prevOriginY",
          "marchStep", "waveStartY", "leftColumn", "rightColumn", "topRow", "bottomRow"}) {
        EXPECT_TRUE(s.contains(name)) << name;
    }
    EXPECT_FALSE(s.contains("textScreen"));  // only on the text screen
}

// Scripts and people read the file line by line ("grep '"lives": 0,'"): one
// member a line, in the order the documentation lists them.
TEST(StateJson, OneMemberALineInTheDocumentedOrder) {
    testing::Rig rig(2, "m");
    const std::string text = stateJson(rig.g);
    // ordered_json keeps the members in the order the text gives them; plain json would sort them
    // by name.
    const nlohmann::ordered_json state = nlohmann::ordered_json::parse(text);
    std::vector<std::string> names;
    for (const auto& [name, value] : state.items()) names.push_back(name);
    const std::vector<std::string> documented = {
        "time",         "boundary",      "mode",          "adapter",        "speedLetter",
        "demoMode",     "playerCount",   "currentPlayer", "firstTurn",      "nextWave",
        "lives",        "score",         "highScore",     "bonusAwarded",   "soundOn",
        "savedSoundOn", "marchPhase",    "marchDelay",    "baseX",          "shotReady",
        "shotX",        "shotY",         "shotsFired",    "invadersKilled", "originX",
        "originY",      "prevOriginX",   "prevOriginY",   "marchStep",      "waveStartY",
        "leftColumn",   "rightColumn",   "topRow",        "bottomRow",      "alive",
        "bombs",        "mysteryActive", "mysteryX",      "keyFlags",       "playerSlot",
        "tones"};
    EXPECT_EQ(names, documented);
    // One newline after "{", one per member and one after "}": 41 members give 43, so the text
    // ends with a newline.
    EXPECT_EQ(std::count(text.begin(), text.end(), '\n'),
              static_cast<std::ptrdiff_t>(documented.size() + 2))
        << text;
    // rfind at position 0 is a starts-with test: the object opens on its own line with members
    // indented by two spaces.
    EXPECT_EQ(text.rfind("{\n  \"time\": ", 0), 0u) << text;
    EXPECT_NE(text.find("\n  \"lives\": 0,\n"), std::string::npos) << text;
    // The last member has no trailing comma.
    EXPECT_NE(text.find("\n  \"tones\": 0\n}\n"), std::string::npos) << text;
}

TEST(StateJson, TextScreenRowsShowCodePage437Escaped) {
    // A Pc with no Rig stays on the text screen, so mode is "text" and textScreen appears.
    Pc pc;
    Game g(pc);
    pc.display.locate(1, 1);
    // The first three bytes and 0x01 are code page 437 and come back as the characters checked
    // below; the quotes and backslash must survive escaping.
    pc.display.printText("\xC9\xCD\xBB \"q\" \\ \x01", false);
    // locate is 1-based, so (25, 80) is the last cell of the screen.
    pc.display.locate(25, 80);
    pc.display.printText("Z", false);

    const json s = json::parse(stateJson(g));
    EXPECT_EQ(s["mode"], "text");
    const json& rows = s["textScreen"];
    ASSERT_EQ(rows.size(), 25u);
    // A row's byte length varies with multi-byte characters, so each row is measured in
    // characters.
    for (const json& row : rows) EXPECT_EQ(characters(row), 80u);
    EXPECT_EQ(rows[0].get<std::string>().rfind("╔═╗ \"q\" \\ ☺", 0), 0u) << rows[0];
    EXPECT_EQ(rows[24].get<std::string>().back(), 'Z');
    EXPECT_EQ(rows[1], std::string(80, ' '));
    // The file itself is plain ASCII: everything else escaped.
    for (char c : stateJson(g)) EXPECT_LT(static_cast<unsigned char>(c), 0x80);
}

TEST(ScreenDump, GraphicsModesGiveOneColourNumberPerPixel) {
    // Adapter 1 gives 320 by 200 pixels at one byte each: 64,000.
    testing::Rig rig(1, "m");
    rig.pc.display.plot(5, 2, 9);
    rig.pc.display.plot(319, 199, 15);
    const auto bytes = screenDump(rig.pc.display);
    ASSERT_EQ(bytes.size(), 64'000u);
    EXPECT_EQ(bytes[2 * 320 + 5], 9);
    // (319, 199) is at 199 * 320 + 319 = 63,999, the last byte.
    EXPECT_EQ(bytes[63'999], 15);
    EXPECT_EQ(bytes[0], 0);
}

TEST(ScreenDump, TheTextScreenGivesCharacterAndAttributePerCell) {
    Pc pc;
    pc.display.setTextColor(14, 1);  // yellow on blue
    pc.display.locate(2, 3);
    pc.display.printText("A", false);
    pc.display.setTextColor(28, 6);  // blinking light red on brown
    pc.display.printText("B", false);
    const auto bytes = screenDump(pc.display);
    // 80 columns by 25 rows, two bytes a cell.
    ASSERT_EQ(bytes.size(), 4'000u);
    // Row 2, column 3, from 1, is cell 1 * 80 + 2; the second printText continues in the next
    // cell.
    const std::size_t cell = (1 * 80 + 2) * 2;
    EXPECT_EQ(bytes[cell], 'A');
    // The attribute is background in the high nibble and foreground in the low: 1 << 4 | 14 =
    // 0x1E.
    EXPECT_EQ(bytes[cell + 1], 0x1E);
    EXPECT_EQ(bytes[cell + 2], 'B');
    // Colour 28 is 16 + 12: the 16 sets the blink bit 0x80, 12 is foreground 0x0C, and background
    // 6 is 0x60.
    EXPECT_EQ(bytes[cell + 3], 0x80 | 0x60 | 0x0C);
    EXPECT_EQ(bytes[0], ' ');
    // An untouched cell is a space in attribute 0x07.
    EXPECT_EQ(bytes[1], 0x07);
}

}  // namespace
}  // namespace glorpak
