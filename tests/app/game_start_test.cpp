// The spine of the program: the constant tables, and the start of every game
// as the main loop runs it after the attract screen (both score fields blanked,
// the first wave, the first turn, the first sweep's frame), the same for the
// second game as for the first.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/startup.h"
#include "combat/base_missile.h"
#include "config/pc_script.h"
#include "flow/march.h"
#include "flow/score_display.h"
#include "flow/waves.h"
#include "input/key_routine.h"
#include "input/mouse_input.h"
#include "input/polling.h"
#include "present/attract_screen.h"
#include "support/fight_fixture.h"
#include "support/play_fixture.h"
#include "support/rig.h"

namespace glorpak {
namespace {

using testing::ms;
using testing::Rig;
using testing::Script;
using testing::Watcher;
using testing::fight::screenText;
using testing::fight::showsImage;
namespace scan = testing::scan;

TEST(ConstantTables, HoldTheRowPointsMysteryValuesEscapeKeyAndBases) {
    Pc pc;
    Game g(pc);
    fillConstantTables(g);
    const std::vector<int> rowPoints = {30, 20, 20, 10, 10};
    for (int r = 1; r <= 5; ++r) EXPECT_EQ(g.rowPoints[r], rowPoints[static_cast<std::size_t>(r - 1)]) << r;
    const std::vector<int> mysteryPoints = {50, 100, 150, 125};
    for (int i = 1; i <= 4; ++i) {
        EXPECT_EQ(g.mysteryPoints[i], mysteryPoints[static_cast<std::size_t>(i - 1)]) << i;
    }
    EXPECT_EQ(g.escapeKey, std::string(1, char{27}));
    EXPECT_EQ(g.initialLives, 3);
}

// A PC as the title screen leaves it, with the head-up line a first game left
// behind: player one's 1230 (the high score), player two's 800.
struct GameStart {
    GameStart() {
        resetMouse(g);
        saveKeyVector(g);
        g.highScore = 1230;
        Display& d = pc.display;
        d.setTextColor(g.colors.scoreColor);
        d.locate(1, 7);
        d.printNumberField(1230);
        d.locate(1, 35);
        d.printNumberField(800);
    }
    // The attract screen with `key` pressed a second in, then the game's start.
    void start(std::uint8_t key) {
        Script script(pc);
        script.key(ms(1000), key);
        runAttractScreen(g);
        ASSERT_EQ(g.startRequested, 1);
        startGame(g);
    }

    Rig rig;
    Game& g = rig.g;
    Pc& pc = rig.pc;
    Watcher watcher{pc, ms(120'000)};
};

bool formationInFrameA(const Game& g) {
    for (int c = 1; c <= kColumns; ++c) {
        for (int r = 1; r <= kRows; ++r) {
            const auto [x, y] = testing::play::invaderPlace(g, c, r);
            if (!showsImage(g.pc.display, x, y, invaderImage(g, r, true))) return false;
        }
    }
    return true;
}

// Both score fields are blank until the first points, or until a two-player
// turn start flashes player one's score; the high score stays as it was.
TEST(GameStart, BlanksBothScoreFieldsAndMarchesFromFrameA) {
    struct Case {
        const char* name;
        std::uint8_t key;
        const char* playerOneField;
    };
    for (const Case& c : {Case{"one player", scan::One, "      "}, Case{"two players", scan::Two, "     0"}}) {
        GameStart s;
        s.start(c.key);
        const Display& d = s.pc.display;
        EXPECT_EQ(screenText(d, 1, 1, 6), "SCORE=") << c.name;
        EXPECT_EQ(screenText(d, 1, 7, 6), c.playerOneField) << c.name;
        EXPECT_EQ(screenText(d, 1, 29, 6), "SCORE=") << c.name;
        EXPECT_EQ(screenText(d, 1, 35, 6), "      ") << c.name;
        EXPECT_EQ(screenText(d, 1, 15, 11), "HIGH=  1230") << c.name;
        EXPECT_EQ(s.g.formation.originX, 30) << c.name;
        EXPECT_EQ(s.g.formation.originY, 45) << c.name;
        EXPECT_TRUE(formationInFrameA(s.g)) << c.name;
        EXPECT_EQ(s.g.marchPhase, 1) << c.name << ": the first sweep erases frame A";
        EXPECT_TRUE(showsImage(d, 10, 176, s.g.images.BaseImage)) << c.name;
        EXPECT_TRUE(s.pc.timerEnabled()) << c.name;
        EXPECT_EQ(s.g.lives, 3) << c.name;
    }
}

// Everything a game starts from, screen below the head-up line included.
struct StartState {
    Formation formation;
    i16 lives, bonusAwarded, invadersKilled, shotReady, marchPhase, mysteryActive, baseX, prevBaseX;
    std::int32_t score;
    float shotsFired;
    std::array<i16, kColumns + 1> bombActive;
    std::vector<int> field;
    bool timerOn;
};

StartState startState(const Game& g) {
    StartState s{g.formation,   g.lives, g.bonusAwarded, g.invadersKilled, g.shotReady, g.marchPhase,
                 g.mysteryActive, g.baseX, g.prevBaseX,  g.score,          g.shotsFired, g.bombActive,
                 {},            g.pc.timerEnabled()};
    for (int y = 8; y < Display::kHeight; ++y) {
        for (int x = 0; x < Display::kWidth; ++x) s.field.push_back(g.pc.display.pixel(x, y));
    }
    return s;
}

void expectSameStart(const StartState& a, const StartState& b) {
    EXPECT_EQ(a.formation.alive, b.formation.alive);
    EXPECT_EQ(a.formation.columnCount, b.formation.columnCount);
    EXPECT_EQ(a.formation.rowCount, b.formation.rowCount);
    EXPECT_EQ(a.formation.originX, b.formation.originX);
    EXPECT_EQ(a.formation.originY, b.formation.originY);
    EXPECT_EQ(a.formation.waveStartY, b.formation.waveStartY);
    EXPECT_EQ(a.formation.marchStep, b.formation.marchStep);
    EXPECT_EQ(a.formation.leftColumn, b.formation.leftColumn);
    EXPECT_EQ(a.formation.rightColumn, b.formation.rightColumn);
    EXPECT_EQ(a.formation.topRow, b.formation.topRow);
    EXPECT_EQ(a.formation.bottomRow, b.formation.bottomRow);
    EXPECT_EQ(a.lives, b.lives);
    EXPECT_EQ(a.score, b.score);
    EXPECT_EQ(a.bonusAwarded, b.bonusAwarded);
    EXPECT_EQ(a.invadersKilled, b.invadersKilled);
    EXPECT_EQ(a.shotsFired, b.shotsFired);
    EXPECT_EQ(a.shotReady, b.shotReady);
    EXPECT_EQ(a.marchPhase, b.marchPhase);
    EXPECT_EQ(a.mysteryActive, b.mysteryActive);
    EXPECT_EQ(a.baseX, b.baseX);
    EXPECT_EQ(a.prevBaseX, b.prevBaseX);
    EXPECT_EQ(a.bombActive, b.bombActive);
    EXPECT_EQ(a.timerOn, b.timerOn);
    EXPECT_TRUE(a.field == b.field) << "the play field as the first game found it";
}

// A first game that clears a wave, earns the bonus base, moves the Base and
// then ends by the quit key: the second game starts exactly as the first did.
TEST(GameStart, TheSecondGameStartsFromTheSameStateAsTheFirst) {
    GameStart s;
    Game& g = s.g;
    g.soundOn = 0;
    g.savedSoundOn = 0;
    s.start(scan::One);
    const StartState first = startState(g);

    for (int c = 1; c <= kColumns; ++c) {
        for (int r = 1; r <= kRows; ++r) hitInvader(g, c, r);
    }
    ASSERT_EQ(g.formation.waveStartY, 60) << "a second wave";
    for (int i = 0; i < 3; ++i) marchSweep(g);
    hitInvader(g, 11, 1);
    addPoints(g, 1500);
    showScore(g);
    ASSERT_EQ(g.bonusAwarded, 1);
    g.baseX = 120;
    keyRoutine(g, testing::play::kQ);
    pollInput(g);
    ASSERT_EQ(g.lives, 0);
    endGame(g);

    s.start(scan::One);
    expectSameStart(startState(g), first);
    EXPECT_EQ(screenText(s.pc.display, 1, 7, 6), "      ");
}

}  // namespace
}  // namespace glorpak
