// Waves and turns: the wave set-up and its heights, the shields, the start of
// a turn, the two-player exchange through the PlayerSlot, the turn state
// table, and the end of a game.
#include "flow/waves.h"

#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <string>
#include <vector>

#include "combat/base_missile.h"
#include "flow/march.h"
#include "input/key_routine.h"
#include "input/polling.h"
#include "support/fight_fixture.h"
#include "support/play_fixture.h"
#include "support/rig.h"

namespace glorpak {
namespace {

using testing::Rig;
using testing::fight::showsImage;
using namespace testing::play;

// The left edges of the four shields. Each is drawn at y 150, and current() reads each one as 17
// by 16 pixels.
constexpr std::array<int, 4> kShieldXs = {32, 102, 172, 242};

// Checks every cell, dead ones included: a dead cell must show BlankImage, so leftovers of a
// fallen invader also fail.
bool formationDrawnInFrameA(const Game& g) {
    const Formation& f = g.formation;
    const Image& blank = g.images.BlankImage;
    for (int c = 1; c <= kColumns; ++c) {
        for (int r = 1; r <= kRows; ++r) {
            const auto [x, y] = invaderPlace(g, c, r);
            const Image& expected = f.alive[c][r] ? invaderImage(g, r, true) : blank;
            if (!showsImage(g.pc.display, x, y, expected)) return false;
        }
    }
    return true;
}

bool shieldsIntact(const Game& g) {
    for (int x : kShieldXs) {
        if (!showsImage(g.pc.display, x, 150, g.images.ShieldImage)) return false;
    }
    return true;
}

// --- setting up a wave ---

TEST(SetupWave, WavesStartAt45Then60Then75ThenAgain45) {
    struct Case {
        int before, after;
    };
    // The start height rises by 15 while the old one is at most 70 and returns to 45 above that:
    // 70 gives 85, but 71 and 75 give 45.
    for (const Case c :
         {Case{30, 45}, Case{45, 60}, Case{60, 75}, Case{75, 45}, Case{70, 85}, Case{71, 45}}) {
        Rig rig;
        Game& g = rig.g;
        g.playerCount = 1;
        g.formation.waveStartY = static_cast<i16>(c.before);
        setupWave(g);
        EXPECT_EQ(g.formation.waveStartY, c.after) << c.before;
        EXPECT_EQ(g.formation.originY, c.after) << c.before;
    }
}

TEST(SetupWave, OnePlayerGetsAClearedFieldTheFormationShieldsAndGroundLine) {
    Rig rig;
    Game& g = rig.g;
    Display& d = g.pc.display;
    // Colour 7 everywhere stands for whatever the last wave left on the screen.
    d.fillBox(0, 0, 319, 199, 7);  // whatever the last wave left
    g.playerCount = 1;
    g.firstTurn = 0;
    g.formation.waveStartY = 30;
    g.invadersKilled = 40;
    g.shotReady = 0;
    g.shotsFired = 12;
    g.marchPhase = 1;
    g.flashScore = 1;
    // All bomb flags are set beforehand so the test can see setupWave clear each column's flag.
    g.bombActive.fill(1);
    g.pc.display.setTextColor(0);
    setupWave(g);

    const Formation& f = g.formation;
    EXPECT_EQ(f.originX, 30);
    EXPECT_EQ(f.originY, 45);
    for (int c = 1; c <= 11; ++c) {
        // Columns are 18 pixels apart from 1, so column 11 is at 181. Rows are 16 apart from 1, so
        // row 5 is at 65.
        EXPECT_EQ(f.columnX[c], 1 + 18 * (c - 1));
        EXPECT_EQ(f.columnCount[c], 5);
        EXPECT_EQ(g.bombActive[c], 0);
    }
    for (int r = 1; r <= 5; ++r) {
        EXPECT_EQ(f.rowY[r], 1 + 16 * (r - 1));
        EXPECT_EQ(f.rowCount[r], 11);
    }
    EXPECT_EQ(f.leftColumn, 1);
    EXPECT_EQ(f.rightColumn, 11);
    EXPECT_EQ(f.topRow, 1);
    EXPECT_EQ(f.bottomRow, 5);
    EXPECT_EQ(g.invadersKilled, 0);
    EXPECT_EQ(g.shotReady, 1);
    // A new wave's shot counter starts at -6, not zero.
    EXPECT_EQ(g.shotsFired, -6);
    EXPECT_EQ(g.marchPhase, -1) << "so that the first sweep erases frame A";
    EXPECT_EQ(g.flashScore, 0);
    EXPECT_EQ(f.marchStep, 3);
    EXPECT_EQ(f.rightwardStep, 3);
    EXPECT_EQ(f.leftwardStep, -3);

    EXPECT_TRUE(formationDrawnInFrameA(g));
    EXPECT_TRUE(shieldsIntact(g));
    // The ground line from x 1 to 290, y 187 to 189, in colour 1.
    for (int y = 187; y <= 189; ++y) {
        EXPECT_EQ(d.pixel(0, y), 0);
        EXPECT_EQ(d.pixel(1, y), 1);
        EXPECT_EQ(d.pixel(290, y), 1);
        EXPECT_EQ(d.pixel(291, y), 0);
    }
    // The score line stays; below it only what was just drawn.
    EXPECT_EQ(d.pixel(100, 6), 7);
    EXPECT_EQ(d.pixel(300, 7), 0);
    EXPECT_EQ(d.pixel(5, 100), 0);
}

TEST(SetupWave, AtTheStartOfATwoPlayerGameItDrawsOnlyTheGroundAndFillsBothPlayers) {
    Rig rig;
    Game& g = rig.g;
    g.playerCount = 2;
    g.firstTurn = 1;
    g.formation.waveStartY = 30;
    setupWave(g);
    const Display& d = g.pc.display;
    // At a two-player start nothing is drawn between the score line and the ground. The Formation
    // and shields come with the first turn.
    for (int y = 7; y <= 186; ++y) {
        for (int x = 0; x < 320; ++x) ASSERT_EQ(d.pixel(x, y), 0) << x << "," << y;
    }
    EXPECT_EQ(d.pixel(100, 188), 1);
    const PlayerSlot& s = g.playerSlot;
    // The second player's fresh wave is written into the PlayerSlot with the same start height of
    // 45, raised from 30.
    EXPECT_EQ(s.waveStartY, 45);
    EXPECT_EQ(s.originX, 30);
    EXPECT_EQ(s.originY, 45);
    EXPECT_EQ(s.shotsFired, -6);
    EXPECT_EQ(s.invadersKilled, 0);
    EXPECT_EQ(s.marchStep, 3);
    EXPECT_EQ(s.leftwardStep, -3);
    EXPECT_EQ(s.leftColumn, 1);
    EXPECT_EQ(s.rightColumn, 11);
    EXPECT_EQ(s.topRow, 1);
    EXPECT_EQ(s.bottomRow, 5);
    for (int c = 1; c <= 11; ++c) {
        EXPECT_EQ(s.columnCount[c], 5);
        for (int r = 1; r <= 5; ++r) EXPECT_EQ(s.alive[c][r], 1);
    }
    for (int r = 1; r <= 5; ++r) EXPECT_EQ(s.rowCount[r], 11);
}

// --- starting a turn ---

TEST(StartTurn, OnePlayerPlacesABaseAndArmsTheTimerWithoutMessageOrPause) {
    Rig rig;
    Game& g = rig.g;
    startGame(g, 1);
    g.baseX = 150;
    g.keyFlags.fireRequest = 1;
    g.lives = 2;
    MessageWatch watch(g.pc);
    const auto before = g.pc.clock.now();
    startTurn(g);
    // Under a tenth of a second, so no pause was made.
    EXPECT_LT(g.pc.clock.now() - before, Clock::kNsPerSecond / 10);
    EXPECT_TRUE(watch.seen().empty());
    EXPECT_EQ(g.baseX, 10);
    EXPECT_EQ(g.prevBaseX, 10);
    EXPECT_TRUE(g.pc.timerEnabled());
    // The timer is armed 30 seconds ahead of the turn start.
    EXPECT_EQ(g.pc.timerDue(), g.pc.clock.now() + 30 * Clock::kNsPerSecond);
    EXPECT_EQ(g.firstTurn, 0);
    // One player: pending key requests such as fire survive the turn start.
    EXPECT_EQ(g.keyFlags.fireRequest, 1) << "a one-player turn start keeps the requests";
    EXPECT_TRUE(formationDrawnInFrameA(g)) << "the Formation stays as it is";
}

TEST(StartTurn, WithNoBasesLeftItEmptiesTheFormationAndLeavesTheTimerOff) {
    Rig rig;
    Game& g = rig.g;
    startGame(g, 1);
    g.lives = 0;
    startTurn(g);
    EXPECT_FALSE(g.pc.timerEnabled());
    for (int c = 1; c <= 11; ++c) {
        for (int r = 1; r <= 5; ++r) EXPECT_EQ(g.formation.alive[c][r], 0);
    }
}

TEST(StartTurn, TheFirstTurnOfTwoPlayersShowsReadyPlayerOneAndSavesBothPlayersShields) {
    Rig rig;
    Game& g = rig.g;
    MessageWatch watch(g.pc);
    const auto before = g.pc.clock.now();
    startGame(g, 2);
    // At least 3 s of pauses around the message.
    EXPECT_GE(g.pc.clock.now() - before, 3 * Clock::kNsPerSecond);
    EXPECT_EQ(watch.seen(), std::vector<std::string>{"Ready Player One"});
    EXPECT_FALSE(watch.timerSeenOn()) << "no MysteryShip during the pauses";
    EXPECT_TRUE(g.pc.timerEnabled());
    // The message is erased: the Formation now covers most of text row 11,
    // but not the cells' lowest two pixel rows, where the letters end.
    for (int y = 86; y <= 87; ++y) {
        // Eighteen character cells of 8 pixels from x 88, over the two pixel rows the Formation
        // leaves uncovered.
        for (int x = 88; x < 88 + 18 * 8; ++x)
            EXPECT_EQ(g.pc.display.pixel(x, y), 0) << x << "," << y;
    }
    EXPECT_EQ(g.currentPlayer, 1);
    EXPECT_EQ(g.firstTurn, 0);
    EXPECT_EQ(g.mysteryActive, 0);
    EXPECT_TRUE(formationDrawnInFrameA(g));
    EXPECT_TRUE(shieldsIntact(g));
    for (int player : {1, 2}) {
        for (int k = 1; k <= 4; ++k) {
            // Each player's four shields are saved as 17 by 16 images that match the shields now
            // on screen.
            const Image& saved = g.images.playerShields[player][k];
            EXPECT_EQ(saved.width(), 17);
            EXPECT_EQ(saved.height(), 16);
            EXPECT_TRUE(
                showsImage(g.pc.display, kShieldXs[static_cast<std::size_t>(k - 1)], 150, saved));
        }
    }
    // The first Base is placed at x 10, y 176.
    EXPECT_TRUE(showsImage(g.pc.display, 10, 176, g.images.BaseImage));
}

// Everything that belongs to one player, as the exchange keeps it.
struct PlayerState {
    decltype(Formation::alive) alive{};
    std::array<i16, kColumns + 1> columnCount{};
    std::array<i16, kRows + 1> rowCount{};
    // Ten of the eleven slots hold Formation fields, in the order current() fills them. The last
    // is always 0.
    std::array<i16, 11> fields{};  // extents, origin, wave height, steps
    std::int32_t score = 0;
    i16 invadersKilled = 0, bonusAwarded = 0;
    // float, matching how shotsFired is compared and printed elsewhere.
    float shotsFired = 0;
    // The shields' pixels, four shields of 16 rows by 17 columns: 1088 values.
    std::vector<int> shieldPixels;
    // The defaulted comparison checks every member, so one changed pixel or counter breaks the
    // equality.
    bool operator==(const PlayerState&) const = default;
};

// Takes a snapshot of the current player's state from the live Game and screen.
PlayerState current(const Game& g) {
    const Formation& f = g.formation;
    PlayerState p;
    p.alive = f.alive;
    p.columnCount = f.columnCount;
    p.rowCount = f.rowCount;
    p.fields = {f.topRow,     f.bottomRow, f.leftColumn,    f.rightColumn,  f.originX, f.originY,
                f.waveStartY, f.marchStep, f.rightwardStep, f.leftwardStep, 0};
    p.score = g.score;
    p.invadersKilled = g.invadersKilled;
    p.bonusAwarded = g.bonusAwarded;
    p.shotsFired = g.shotsFired;
    for (int x : kShieldXs) {
        for (int y = 150; y <= 165; ++y) {
            for (int dx = 0; dx <= 16; ++dx)
                p.shieldPixels.push_back(g.pc.display.pixel(x + dx, y));
        }
    }
    return p;
}

// Lowers lives before startTurn, as the bombs do, so startTurn acts on the new count: a count of 0
// ends that player's game.
void loseBase(Game& g) {
    g.lives = static_cast<i16>(g.lives - 1);
    startTurn(g);
}

// Hits every live invader in turn. The last hit clears the wave, which sets up the next one.
void clearWave(Game& g) {
    for (int c = 1; c <= 11; ++c) {
        for (int r = 1; r <= 5; ++r) {
            if (g.formation.alive[c][r]) hitInvader(g, c, r);
        }
    }
}

TEST(StartTurn, EachPlayerFindsTheirFormationShieldsScoreAndWaveHeightAsLeft) {
    Rig rig;
    Game& g = rig.g;
    g.soundOn = 0;
    startGame(g, 2);

    // Player 1 plays: the Formation marches, two invaders fall, a shield is cut.
    for (int i = 0; i < 25; ++i) marchSweep(g);
    // Two invaders fall for 30 points in all, as asserted below.
    hitInvader(g, 11, 2);
    hitInvader(g, 1, 5);
    // The shot is placed inside the first shield, at x 32 to 48 and y 150 to 165, so
    // hitBombOrShield cuts it.
    g.shotX = 40;
    g.shotY = 155;
    hitBombOrShield(g);
    // shotsFired and bonusAwarded are changed so that the exchange must save and restore them too.
    g.shotsFired = 4;
    g.bonusAwarded = 1;
    const PlayerState one = current(g);
    // fields[4] is originX, which starts at 30.
    ASSERT_NE(one.fields[4], 30) << "the Formation has moved";
    ASSERT_EQ(one.score, 30);

    MessageWatch watch(g.pc);
    loseBase(g);
    EXPECT_EQ(watch.seen(), std::vector<std::string>{"Ready Player Two"});
    EXPECT_EQ(g.currentPlayer, 2);
    EXPECT_EQ(g.lives, 3);
    // Player two starts from their own fresh state, not from player one's.
    EXPECT_EQ(g.score, 0);
    EXPECT_EQ(g.bonusAwarded, 0);
    EXPECT_EQ(g.shotsFired, -6);
    EXPECT_EQ(g.formation.originX, 30);
    EXPECT_EQ(g.formation.originY, 45);
    EXPECT_TRUE(formationDrawnInFrameA(g));
    EXPECT_TRUE(shieldsIntact(g));

    // Player 2 clears a wave: a new one, 15 pixels lower, for player 2 alone.
    clearWave(g);
    EXPECT_EQ(g.currentPlayer, 2);
    EXPECT_EQ(g.formation.waveStartY, 60);
    // fields[6] is waveStartY. Player one's saved height in the PlayerSlot is untouched by player
    // two's new wave.
    EXPECT_EQ(g.playerSlot.waveStartY, one.fields[6]);
    EXPECT_TRUE(shieldsIntact(g));
    const PlayerState two = current(g);

    loseBase(g);
    EXPECT_EQ(g.currentPlayer, 1);
    EXPECT_EQ(g.lives, 2);
    // Equality covers the shields' pixels as well, so player one's cut shield must come back
    // exactly as it was.
    EXPECT_TRUE(current(g) == one) << "player one's Formation, shields, score and wave as left";
    EXPECT_TRUE(formationDrawnInFrameA(g));

    loseBase(g);
    EXPECT_EQ(g.currentPlayer, 2);
    EXPECT_EQ(g.lives, 2);
    EXPECT_TRUE(current(g) == two) << "player two's new wave, untouched by player one";
    EXPECT_EQ(g.formation.originY, 60);
}

// --- the turn state table ---

enum class Event { BaseLost, Landing, WaveCleared, QuitKey, DemoKey };

void happen(Game& g, Event e) {
    switch (e) {
        case Event::BaseLost:
            loseBase(g);
            break;
        case Event::Landing:
            // Same set-up as the landing test: the sweep turns at the right side and its drop
            // brings the bottom row down to land.
            g.formation.originX = 80;  // this sweep turns at the right side and lands
            g.formation.originY = 95;
            marchSweep(g);
            break;
        case Event::WaveCleared:
            clearWave(g);
            break;
        case Event::QuitKey:
            keyRoutine(g, kQ);
            pollInput(g);
            break;
        case Event::DemoKey:
            // A raw key event is queued for now and read by pollInput, with no key routine to take
            // it.
            g.pc.queueInputAt(g.pc.clock.now(), InputEvent::key(0x1E));
            pollInput(g);
            break;
    }
}

struct TableRow {
    const char* name;
    int players;  // 2: Alternating(1); 1: Single(1)
    int lives;    // player one's bases before the event
    bool demo;
    Event event;
    std::vector<std::string> messages;
    // The expected player count and current player after the event. over means the game has ended
    // with lives at 0.
    int playerCount, currentPlayer;
    bool over;
};

TEST(Turns, FollowTheStateTableRowByRow) {
    // Alternating rows: a lost last Base or a landing takes player one out and passes play to
    // player two alone, with messages. A cleared wave keeps the same player. Single rows end only
    // on the last Base, a landing or the quit key.
    const std::vector<TableRow> rows = {
        {"Alternating, Base lost, bases left",
         2,
         3,
         false,
         Event::BaseLost,
         {"Ready Player Two"},
         2,
         2,
         false},
        {"Alternating, last Base lost",
         2,
         1,
         false,
         Event::BaseLost,
         {"Game Over", "Player One", "Ready Player Two"},
         1,
         2,
         false},
        {"Alternating, landing with bases left",
         2,
         3,
         false,
         Event::Landing,
         {"Game Over", "Player One", "Ready Player Two"},
         1,
         2,
         false},
        {"Alternating, wave cleared", 2, 3, false, Event::WaveCleared, {}, 2, 1, false},
        {"Alternating, quit key", 2, 3, false, Event::QuitKey, {}, 1, 1, true},
        {"Single, Base lost, bases left", 1, 3, false, Event::BaseLost, {}, 1, 1, false},
        {"Single, wave cleared", 1, 3, false, Event::WaveCleared, {}, 1, 1, false},
        {"Single, last Base lost", 1, 1, false, Event::BaseLost, {}, 1, 1, true},
        {"Single, landing with bases left", 1, 3, false, Event::Landing, {}, 1, 1, true},
        {"Single, quit key", 1, 3, false, Event::QuitKey, {}, 1, 1, true},
        {"demonstration, any key", 1, 1, true, Event::DemoKey, {}, 1, 1, true},
    };
    for (const TableRow& row : rows) {
        Rig rig;
        Game& g = rig.g;
        g.soundOn = 0;
        startGame(g, row.players);
        g.lives = static_cast<i16>(row.lives);
        if (row.demo) {
            // The key routine is removed before demo mode is set, so the queued key reaches the
            // game only through pollInput.
            removeKeyRoutine(g);
            g.demoMode = 1;
        }
        MessageWatch watch(g.pc);
        happen(g, row.event);
        EXPECT_EQ(watch.seen(), row.messages) << row.name;
        EXPECT_EQ(g.playerCount, row.playerCount) << row.name;
        EXPECT_EQ(g.currentPlayer, row.currentPlayer) << row.name;
        // The game counts as over exactly when no lives remain.
        EXPECT_EQ(g.lives == 0, row.over) << row.name;
        if (row.event == Event::WaveCleared) {
            EXPECT_EQ(g.formation.waveStartY, 60) << row.name;
        }
    }
}

TEST(Turns, OncePlayerOneIsOutPlayerTwoLosesBasesWithoutMessagesOrPauses) {
    Rig rig;
    Game& g = rig.g;
    g.soundOn = 0;
    startGame(g, 2);
    g.lives = 1;
    loseBase(g);
    ASSERT_EQ(g.playerCount, 1);
    ASSERT_EQ(g.currentPlayer, 2);
    MessageWatch watch(g.pc);
    const auto before = g.pc.clock.now();
    loseBase(g);
    EXPECT_TRUE(watch.seen().empty());
    // Under a tenth of a second: with player one out, no message or pause comes between player
    // two's bases.
    EXPECT_LT(g.pc.clock.now() - before, Clock::kNsPerSecond / 10);
    EXPECT_EQ(g.currentPlayer, 2);
    EXPECT_EQ(g.lives, 2);
}

// --- the end of a game ---

TEST(EndGame, ARealGameShowsGameOverForTwoSecondsAndKeepsTheSoundChoice) {
    Rig rig;
    Game& g = rig.g;
    startGame(g, 1);
    g.lives = 0;
    g.mysteryActive = 1;
    g.soundOn = 0;
    g.savedSoundOn = 1;
    g.pc.display.plot(0, 100, 5);
    MessageWatch watch(g.pc);
    const auto before = g.pc.clock.now();
    endGame(g);
    EXPECT_GE(g.pc.clock.now() - before, 2 * Clock::kNsPerSecond);
    EXPECT_EQ(watch.seen(), std::vector<std::string>{"Game Over"});
    // The nine characters at text row 12 from column 15 are blank again, so "Game Over" was erased
    // after its two seconds.
    EXPECT_EQ(testing::fight::screenText(g.pc.display, 12, 15, 9), std::string(9, ' '));
    // The sound choice in force at the end is kept as the saved one.
    EXPECT_EQ(g.savedSoundOn, 0);
    EXPECT_EQ(g.mysteryActive, 0);
    EXPECT_FALSE(g.pc.timerEnabled());
    // x 0 keeps its colour while x 10 is cleared, so the field is cleared from x 1.
    EXPECT_EQ(g.pc.display.pixel(0, 100), 5) << "the field is cleared from x 1";
    EXPECT_EQ(g.pc.display.pixel(10, 180), 0);
}

TEST(EndGame, TheDemonstrationGameEndsSilentlyAndLeavesTheSoundChoice) {
    Rig rig;
    Game& g = rig.g;
    startGame(g, 1);
    g.demoMode = 1;
    g.lives = 0;
    g.soundOn = 0;
    g.savedSoundOn = 1;
    MessageWatch watch(g.pc);
    const auto before = g.pc.clock.now();
    endGame(g);
    // Under half a second: the demonstration game ends without the two-second message.
    EXPECT_LT(g.pc.clock.now() - before, Clock::kNsPerSecond / 2);
    EXPECT_TRUE(watch.seen().empty());
    EXPECT_EQ(g.savedSoundOn, 1);
    EXPECT_FALSE(g.pc.timerEnabled());
}

}  // namespace
}  // namespace glorpak
