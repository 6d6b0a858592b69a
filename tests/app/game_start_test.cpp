// The spine of the program: start-up, which fills the constant tables before
// anything reads them, and the start of every game as the main loop runs it
// after the attract screen (both score fields blanked, the first wave, the
// first turn, the first sweep's frame), the same for the second game as for
// the first.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/startup.h"
#include "combat/base_missile.h"
#include "config/pc_script.h"
#include "config/store_fixture.h"
#include "flow/march.h"
#include "flow/score_display.h"
#include "flow/waves.h"
#include "input/key_routine.h"
#include "input/mouse_input.h"
#include "input/polling.h"
#include "platform/illegal_call.h"
#include "present/attract_screen.h"
#include "support/fight_fixture.h"
#include "support/play_fixture.h"
#include "support/record_printers.h"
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

// The program as it starts, on a fresh PC with no store yet and the run's
// HardwareConfig given (VGA, medium), so that no menu comes up.
struct ProgramStart {
    ProgramStart() {
        g.storePath = folder.path("glorpak.sav");
        g.hardwareOverride.adapter = 2;
        g.hardwareOverride.speedLetter = "m";
    }
    testing::TempFolder folder;
    Pc pc;
    Game g{pc};
    Watcher watcher{pc, ms(120'000)};
};

// Start-up fills the constant tables before the title screen and the first
// game read them: ESC ends the program on the title screen, and a game started
// after it has three bases for each player and scores 30 points for the top
// row and 10 for the bottom one.
TEST(StartUp, FillsTheConstantTablesBeforeAnythingReadsThem) {
    {
        ProgramStart p;
        Script script(p.pc);
        script.key(ms(1000), scan::kEsc);
        try {
            startUp(p.g);
            ADD_FAILURE() << "ESC on the title screen ends the program";
        } catch (const ProgramExit& exit) {
            EXPECT_EQ(exit.exitCode, 0);
        }
    }
    ProgramStart p;
    Game& g = p.g;
    Script script(p.pc);
    script.key(ms(1000), scan::kSpace);
    startUp(g);
    script.restart();
    script.key(ms(1000), scan::kTwo);
    runAttractScreen(g);
    ASSERT_EQ(g.startRequested, 1);
    startGame(g);
    EXPECT_EQ(g.lives, 3);
    EXPECT_EQ(g.playerSlot.lives, 3);
    hitInvader(g, 6, 1);
    EXPECT_EQ(g.score, 30);
    hitInvader(g, 6, 5);
    EXPECT_EQ(g.score, 40);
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
    for (const Case& c :
         {Case{"one player", scan::kOne, "      "}, Case{"two players", scan::kTwo, "     0"}}) {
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
    i16 lives = 0, bonusAwarded = 0, invadersKilled = 0, shotReady = 0, marchPhase = 0;
    i16 mysteryActive = 0, baseX = 0, prevBaseX = 0;
    std::int32_t score = 0;
    float shotsFired = 0;
    std::array<i16, kColumns + 1> bombActive{};
    std::vector<int> field;
    bool timerOn = false;

    bool operator==(const StartState&) const = default;
};

StartState startState(const Game& g) {
    StartState s{.formation = g.formation,
                 .lives = g.lives,
                 .bonusAwarded = g.bonusAwarded,
                 .invadersKilled = g.invadersKilled,
                 .shotReady = g.shotReady,
                 .marchPhase = g.marchPhase,
                 .mysteryActive = g.mysteryActive,
                 .baseX = g.baseX,
                 .prevBaseX = g.prevBaseX,
                 .score = g.score,
                 .shotsFired = g.shotsFired,
                 .bombActive = g.bombActive,
                 .field = {},
                 .timerOn = g.pc.timerEnabled()};
    // The Formation's previous place is whatever the last sweep of the last
    // game left: the first sweep sets it before anything reads it.
    s.formation.prevOriginX = 0;
    s.formation.prevOriginY = 0;
    for (int y = 8; y < Display::kHeight; ++y) {
        for (int x = 0; x < Display::kWidth; ++x) s.field.push_back(g.pc.display.pixel(x, y));
    }
    return s;
}

// The play field is shown by the number of its lit pixels and a hash of all.
void PrintTo(const StartState& s, std::ostream* os) {
    *os << "{formation=";
    PrintTo(s.formation, os);
    *os << " lives=" << s.lives << " bonusAwarded=" << s.bonusAwarded
        << " invadersKilled=" << s.invadersKilled << " shotReady=" << s.shotReady
        << " marchPhase=" << s.marchPhase << " mysteryActive=" << s.mysteryActive
        << " baseX=" << s.baseX << " prevBaseX=" << s.prevBaseX << " score=" << s.score
        << " shotsFired=" << s.shotsFired << " ";
    printing::table(*os, "bombActive", s.bombActive);
    *os << "timerOn=" << s.timerOn;
    int lit = 0;
    std::uint64_t hash = 14695981039346656037u;  // FNV-1a
    for (const int pixel : s.field) {
        if (pixel != 0) ++lit;
        hash = (hash ^ static_cast<std::uint8_t>(pixel)) * 1099511628211u;
    }
    *os << " field: " << lit << " lit pixels, hash " << std::hex << hash << std::dec << "}";
}

// A first game that clears a wave, earns the bonus base, moves the Base and
// then ends by the quit key: the second game starts exactly as the first did.
TEST(GameStart, TheSecondGameStartsFromTheSameStateAsTheFirst) {
    GameStart s;
    Game& g = s.g;
    g.soundOn = 0;
    g.savedSoundOn = 0;
    s.start(scan::kOne);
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

    s.start(scan::kOne);
    EXPECT_EQ(startState(g), first);
    EXPECT_EQ(screenText(s.pc.display, 1, 7, 6), "      ");
}

}  // namespace
}  // namespace glorpak
