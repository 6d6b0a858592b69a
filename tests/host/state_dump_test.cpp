#include <gtest/gtest.h>

#include <string>

#include "host/common/state_dump.h"
#include "json_reader.h"
#include "support/rig.h"

namespace glorpak {
namespace {

using testing::Json;
using testing::JsonReader;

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
    rig.pc.speaker.sound(440, 1);
    rig.pc.speaker.sound(880, 1);

    const Json s = JsonReader::parse(stateJson(g));
    EXPECT_EQ(s["mode"].text, U"mode256");
    EXPECT_EQ(s["adapter"].number, 2);
    EXPECT_EQ(s["speedLetter"].text, U"m");
    EXPECT_EQ(s["boundary"].number, static_cast<double>(rig.pc.boundaryCount()));
    EXPECT_DOUBLE_EQ(s["time"].number, static_cast<double>(rig.pc.clock.now() - rig.pc.startNs()) / 1e9);
    EXPECT_EQ(s["playerCount"].number, 2);
    EXPECT_EQ(s["currentPlayer"].number, 2);
    EXPECT_EQ(s["lives"].number, 2);
    EXPECT_EQ(s["score"].number, 1234);
    EXPECT_EQ(s["highScore"].number, 999'999);
    EXPECT_EQ(s["shotsFired"].number, 7.5);
    EXPECT_EQ(s["baseX"].number, 137);
    EXPECT_EQ(s["originX"].number, 48);
    EXPECT_EQ(s["tones"].number, 2);
    EXPECT_EQ(s["mysteryActive"].number, 1);
    EXPECT_EQ(s["mysteryX"].number, 77);

    // alive: 5 rows of 11, row 1 first.
    const Json& alive = s["alive"];
    ASSERT_EQ(alive.items.size(), 5u);
    for (const Json& row : alive.items) ASSERT_EQ(row.items.size(), 11u);
    EXPECT_EQ(alive[0][0].number, 1);
    EXPECT_EQ(alive[1][2].number, 1);
    EXPECT_EQ(alive[4][10].number, 1);
    EXPECT_EQ(alive[2][1].number, 0);

    ASSERT_EQ(s["bombs"].items.size(), 11u);
    EXPECT_EQ(s["bombs"][3]["active"].number, 1);
    EXPECT_EQ(s["bombs"][3]["x"].number, 101);
    EXPECT_EQ(s["bombs"][3]["y"].number, 150);
    EXPECT_EQ(s["bombs"][0]["active"].number, 0);

    EXPECT_EQ(s["keyFlags"]["arrowsHeld"].number, 3);
    EXPECT_EQ(s["keyFlags"]["spaceLatch"].number, 1);
    EXPECT_EQ(s["keyFlags"]["fireRequest"].number, 0);
    EXPECT_EQ(s["playerSlot"]["lives"].number, 1);
    EXPECT_EQ(s["playerSlot"]["score"].number, 40);
    EXPECT_EQ(s["playerSlot"]["alive"][4][1].number, 1);

    for (const char* name :
         {"demoMode", "firstTurn", "bonusAwarded", "soundOn", "savedSoundOn", "marchPhase",
          "shotReady", "shotX", "shotY", "invadersKilled", "originY", "prevOriginX", "prevOriginY",
          "marchStep", "waveStartY", "leftColumn", "rightColumn", "topRow", "bottomRow"}) {
        EXPECT_TRUE(s.has(name)) << name;
    }
    EXPECT_FALSE(s.has("textScreen"));  // only on the text screen
}

TEST(StateJson, TextScreenRowsShowCodePage437Escaped) {
    Pc pc;
    Game g(pc);
    pc.display.locate(1, 1);
    pc.display.printText("\xC9\xCD\xBB \"q\" \\ \x01", false);
    pc.display.locate(25, 80);
    pc.display.printText("Z", false);

    const Json s = JsonReader::parse(stateJson(g));
    EXPECT_EQ(s["mode"].text, U"text");
    const Json& rows = s["textScreen"];
    ASSERT_EQ(rows.items.size(), 25u);
    for (const Json& row : rows.items) EXPECT_EQ(row.text.size(), 80u);
    EXPECT_EQ(rows[0].text.substr(0, 11), U"╔═╗ \"q\" \\ ☺");
    EXPECT_EQ(rows[24].text.back(), U'Z');
    EXPECT_EQ(rows[1].text, std::u32string(80, U' '));
    // The file itself is plain ASCII: everything else escaped.
    for (char c : stateJson(g)) EXPECT_LT(static_cast<unsigned char>(c), 0x80);
}

TEST(ScreenDump, GraphicsModesGiveOneColourNumberPerPixel) {
    testing::Rig rig(1, "m");
    rig.pc.display.plot(5, 2, 9);
    rig.pc.display.plot(319, 199, 15);
    const auto bytes = screenDump(rig.pc.display);
    ASSERT_EQ(bytes.size(), 64'000u);
    EXPECT_EQ(bytes[2 * 320 + 5], 9);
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
    ASSERT_EQ(bytes.size(), 4'000u);
    const std::size_t cell = (1 * 80 + 2) * 2;
    EXPECT_EQ(bytes[cell], 'A');
    EXPECT_EQ(bytes[cell + 1], 0x1E);
    EXPECT_EQ(bytes[cell + 2], 'B');
    EXPECT_EQ(bytes[cell + 3], 0x80 | 0x60 | 0x0C);
    EXPECT_EQ(bytes[0], ' ');
    EXPECT_EQ(bytes[1], 0x07);
}

}  // namespace
}  // namespace glorpak
