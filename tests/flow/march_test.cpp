// The invader march: the order of a sweep's cells, the redraw, the turns and
// drops at the sides, the sweep shrinking with its outer columns and rows,
// landing, and the sweep ended early by a cleared wave or a change of player.
#include "flow/march.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "combat/base_missile.h"
#include "flow/waves.h"
#include "host/common/png_writer.h"
#include "host/common/screen_image.h"
#include "support/fight_fixture.h"
#include "support/play_fixture.h"
#include "support/rig.h"

namespace glorpak {
namespace {

using testing::Rig;
using testing::fight::lastsTicks;
using testing::fight::showsImage;
using testing::fight::tonesSince;
using namespace testing::play;

using Cells = std::vector<std::pair<int, int>>;

bool formationShows(const Game& g, bool frameA) {
    for (int c = 1; c <= kColumns; ++c) {
        for (int r = 1; r <= kRows; ++r) {
            if (g.formation.alive[c][r] == 0) continue;
            const auto [x, y] = invaderPlace(g, c, r);
            if (!showsImage(g.pc.display, x, y, invaderImage(g, r, frameA))) return false;
        }
    }
    return true;
}

// A one-player game with its first wave just set up (VGA medium: waveStep 3).
struct MarchRig : Rig {
    MarchRig() { startGame(g, 1); }
};

TEST(MarchSweep, VisitsEveryCellBottomRowFirstAndRedrawsEachInTheOtherFrame) {
    MarchRig rig;
    Game& g = rig.g;
    CellLog log(g);
    const auto mark = g.pc.speaker.toneCount();
    EXPECT_EQ(loggedSweep(g, log), sweepOrder(1, 11, 1, 5));
    EXPECT_EQ(g.formation.prevOriginX, 30);
    EXPECT_EQ(g.formation.originX, 33);
    EXPECT_TRUE(formationShows(g, false)) << "frame B at the new place";
    EXPECT_EQ(g.marchPhase, -1);
    const std::vector<Tone> tones = tonesSince(g.pc.speaker, mark);
    ASSERT_EQ(tones.size(), 2u);
    EXPECT_EQ(tones[0].frequency, 150);
    EXPECT_EQ(tones[1].frequency, 40);
    EXPECT_TRUE(lastsTicks(tones[0], 0.05));
    EXPECT_TRUE(lastsTicks(tones[1], 0.05));

    marchSweep(g);
    EXPECT_EQ(g.formation.originX, 36);
    EXPECT_TRUE(formationShows(g, true)) << "and frame A again on the next sweep";
    EXPECT_EQ(g.marchPhase, 1);
}

TEST(MarchSweep, IsSilentWithSoundOff) {
    MarchRig rig;
    Game& g = rig.g;
    g.soundOn = 0;
    const auto mark = g.pc.speaker.toneCount();
    marchSweep(g);
    EXPECT_EQ(g.pc.speaker.toneCount(), mark);
}

TEST(MarchSweep, TurnsAtASideMovingByTheOldStepAndDropping7) {
    struct Case {
        const char* name;
        int originX, marchStep, leftColumn, rightColumn;
        int newOriginX, drop, newMarchStep;
    };
    const std::vector<Case> cases = {
        {"right side, full grid", 80, 3, 1, 11, 83, 7, -3},
        {"just short of the right side", 79, 3, 1, 11, 82, 0, 3},
        {"left side, full grid", 19, -3, 1, 11, 16, 7, 3},
        {"just short of the left side", 20, -3, 1, 11, 17, 0, -3},
        {"right side, columns 1 to 5", 188, 3, 1, 5, 191, 7, -3},
        {"left side, columns 3 to 11", -17, -3, 3, 11, -20, 7, 3},
    };
    for (const Case& c : cases) {
        Rig rig;
        Game& g = rig.g;
        g.lives = 3;
        g.marchPhase = 1;
        g.bombsPerStep = 0;
        testing::fight::placeFormation(g, c.originX, 45);
        Formation& f = g.formation;
        for (int col = 1; col <= kColumns; ++col) {
            if (col >= c.leftColumn && col <= c.rightColumn) continue;
            for (int r = 1; r <= kRows; ++r) f.alive[col][r] = 0;
            f.columnCount[col] = 0;
        }
        f.leftColumn = static_cast<i16>(c.leftColumn);
        f.rightColumn = static_cast<i16>(c.rightColumn);
        f.marchStep = static_cast<i16>(c.marchStep);
        f.rightwardStep = 3;
        f.leftwardStep = -3;
        CellLog log(g);
        const Cells cells = loggedSweep(g, log);
        EXPECT_EQ(f.originX, c.newOriginX) << c.name;
        EXPECT_EQ(f.originY, 45 + c.drop) << c.name;
        EXPECT_EQ(f.marchStep, c.newMarchStep) << c.name;
        EXPECT_EQ(cells, sweepOrder(c.leftColumn, c.rightColumn, 1, 5)) << c.name;
        EXPECT_TRUE(formationShows(g, false)) << c.name << ": drawn at the turned place";
    }
}

// The missile is put over an invader so that the sweep's first cell hits it.
struct ShrinkCase {
    const char* name;
    Cells deadBefore;
    std::pair<int, int> hit;
    int cellsThisSweep, cellsNextSweep;
};

TEST(MarchSweep, ShrinksAfterAnOuterColumnOrRowFallsButNotAnInteriorOne) {
    Cells column11Almost;
    for (int r = 1; r <= 4; ++r) column11Almost.emplace_back(11, r);
    Cells row5Almost, row1Almost;
    for (int c = 1; c <= 10; ++c) {
        row5Almost.emplace_back(c, 5);
        row1Almost.emplace_back(c, 1);
    }
    const std::vector<ShrinkCase> cases = {
        // Columns shrink from the next row on, rows from the next sweep on.
        {"outer column 11", column11Almost, {11, 5}, 11 + 4 * 10, 10 * 5},
        {"outer row 5", row5Almost, {11, 5}, 55, 11 * 4},
        {"outer row 1", row1Almost, {11, 1}, 55, 11 * 4},
        {"interior invader", {}, {6, 3}, 55, 55},
        {"interior column 6", {{6, 1}, {6, 2}, {6, 4}, {6, 5}}, {6, 3}, 55, 55},
    };
    for (const ShrinkCase& c : cases) {
        MarchRig rig;
        Game& g = rig.g;
        g.soundOn = 0;
        for (const auto& [col, row] : c.deadBefore) removeInvader(g, col, row);
        const auto [x, y] = invaderPlace(g, c.hit.first, c.hit.second);
        aimMissileAt(g, invaderImage(g, c.hit.second, true), x, y);
        CellLog log(g);
        const Cells thisSweep = loggedSweep(g, log);
        EXPECT_EQ(g.formation.alive[c.hit.first][c.hit.second], 0) << c.name << ": the missile hit";
        EXPECT_EQ(static_cast<int>(thisSweep.size()), c.cellsThisSweep) << c.name;
        EXPECT_EQ(static_cast<int>(loggedSweep(g, log).size()), c.cellsNextSweep) << c.name;
    }
}

TEST(MarchSweep, OneInvaderLeftMovesOneStepForEveryCell) {
    MarchRig rig;
    Game& g = rig.g;
    for (int c = 1; c <= 11; ++c) {
        for (int r = 1; r <= 5; ++r) {
            if (c != 6 || r != 3) removeInvader(g, c, r);
        }
    }
    CellLog log(g);
    for (int sweep = 1; sweep <= 3; ++sweep) {
        EXPECT_EQ(loggedSweep(g, log), (Cells{{6, 3}}));
        EXPECT_EQ(g.formation.originX, 30 + 3 * sweep);
    }
}

TEST(MarchSweep, LandingEndsTheGameWithBasesLeftWithItsTonesAndPause) {
    for (int soundOn : {1, 0}) {
        MarchRig rig;
        Game& g = rig.g;
        g.soundOn = static_cast<i16>(soundOn);
        ASSERT_EQ(g.lives, 3);
        g.formation.originX = 80;  // turns at the right side on this sweep...
        g.formation.originY = 95;  // ...and the bottom row's top edge comes down to y 167
        CellLog log(g);
        const auto mark = g.pc.speaker.toneCount();
        const auto before = g.pc.clock.now();
        marchSweep(g);
        EXPECT_EQ(g.lives, 0);
        // A wait of 1.1 s on the 18.2 Hz clock, read in single precision at
        // noon, ends at its 20th tick: it lasts a little more than 19 ticks.
        EXPECT_GE(g.pc.clock.now() - before, 19 * Clock::kNsPerSecond * 10 / 182)
            << "the 1.1-second pause";
        EXPECT_TRUE(log.cells().empty()) << "no cell is visited";
        EXPECT_EQ(g.marchPhase, -1);
        EXPECT_FALSE(g.pc.timerEnabled());
        for (int c = 1; c <= 11; ++c) {
            for (int r = 1; r <= 5; ++r) EXPECT_EQ(g.formation.alive[c][r], 0);
        }
        const std::vector<Tone> tones = tonesSince(g.pc.speaker, mark);
        if (soundOn == 0) {
            EXPECT_TRUE(tones.empty());
            continue;
        }
        // The march's 150 Hz, the landing's fall from 900 to 200 Hz and its
        // low 146 Hz; no closing 40 Hz.
        ASSERT_EQ(tones.size(), 1u + 176u + 1u);
        EXPECT_EQ(tones[0].frequency, 150);
        for (int i = 0; i < 176; ++i) {
            EXPECT_EQ(tones[static_cast<std::size_t>(1 + i)].frequency, 900 - 4 * i);
            EXPECT_TRUE(lastsTicks(tones[static_cast<std::size_t>(1 + i)], 0.2));
        }
        EXPECT_EQ(tones.back().frequency, 146);
        EXPECT_TRUE(lastsTicks(tones.back(), 1.0));
    }
}

TEST(MarchSweep, NoLandingAboveTheLineOrWithoutADrop) {
    struct Case {
        const char* name;
        int originX, originY;
    };
    for (const Case c : {Case{"a drop to y 166", 80, 94}, Case{"low but not turning", 50, 110}}) {
        MarchRig rig;
        Game& g = rig.g;
        g.formation.originX = static_cast<i16>(c.originX);
        g.formation.originY = static_cast<i16>(c.originY);
        CellLog log(g);
        EXPECT_EQ(loggedSweep(g, log).size(), 55u) << c.name;
        EXPECT_EQ(g.lives, 3) << c.name;
    }
}

// The last two invaders fall in one sweep: the 54th to a missile at the first
// cell, the 55th to a second missile fired in the same cell. The cleared wave
// ends the sweep after its cell: that cell's remaining steps still run, no
// further cell is visited, and the next sweep starts on the new Formation.
TEST(MarchSweep, AClearedWaveEndsTheSweepAfterItsCell) {
    MarchRig rig;
    Game& g = rig.g;
    Display& d = g.pc.display;
    Formation& f = g.formation;
    g.soundOn = 0;
    g.shotStep = 4;
    // Everything down but (6, 4) and (11, 5), the Formation low enough for a
    // missile from the Base to reach row 5 within a few cells.
    d.fillBox(0, 7, 319, 149, 0);
    f.originY = 85;
    for (int c = 1; c <= 11; ++c) {
        for (int r = 1; r <= 5; ++r) {
            if ((c == 6 && r == 4) || (c == 11 && r == 5)) continue;
            removeInvader(g, c, r);
        }
    }
    for (const auto& [c, r] : Cells{{6, 4}, {11, 5}}) {
        const auto [x, y] = invaderPlace(g, c, r);
        d.putImage(x, y, invaderImage(g, r, true), PutAction::Pset);
    }
    ASSERT_EQ(g.invadersKilled, 53);
    // The first missile over (6, 4); the Base under (11, 5) where the second
    // missile's probe at y 155 and 156 will meet it once redrawn in frame B.
    const auto [x6, y6] = invaderPlace(g, 6, 4);
    aimMissileAt(g, invaderImage(g, 4, true), x6, y6);
    const Image& b = g.images.Invader10B;
    int k = 3;
    while (k < 16 && b.pixel(k - 3, 5) == 0 && b.pixel(k - 3, 6) == 0) ++k;
    d.putImage(10, 176, g.images.BaseImage, PutAction::Xor);
    g.baseX = g.prevBaseX = static_cast<i16>(30 + 181 + k - 6);
    d.putImage(g.baseX, 176, g.images.BaseImage, PutAction::Xor);
    keyRoutine(g, kSpace);
    keyRoutine(g, kSpaceUp);
    keyRoutine(g, kRight);  // held: every later poll walks the Base one step

    CellLog log(g);
    const Cells cells = loggedSweep(g, log);
    // Cells (6..11, 5); (11, 4) would have come next. After the clearing cell
    // the log sees only setupWave's own loop over the grid, from (1, 5).
    ASSERT_GE(cells.size(), 6u);
    EXPECT_EQ(Cells(cells.begin(), cells.begin() + 6), sweepOrder(6, 11, 5, 5));
    if (cells.size() > 6) {
        EXPECT_EQ(cells[6], std::make_pair(1, 5)) << "no cell after the one that cleared the wave";
    }
    EXPECT_EQ(g.score, 10 + 10);
    EXPECT_EQ(f.originY, 60) << "the next wave";
    EXPECT_EQ(g.baseX, 11) << "the clearing cell's poll ran once after the new Base was placed";
    EXPECT_EQ(g.marchPhase, 1);
    EXPECT_TRUE(formationShows(g, true)) << "the new wave untouched by the old sweep";
    for (int c = 1; c <= 11; ++c) {
        for (int r = 1; r <= 5; ++r) EXPECT_EQ(f.alive[c][r], 1);
    }

    EXPECT_EQ(loggedSweep(g, log), sweepOrder(1, 11, 1, 5))
        << "the new wave's first sweep from its first cell";
    EXPECT_TRUE(formationShows(g, false));
}

// A Base lost in the middle of a sweep in a two-player game (as the bombs do
// it, after the cell's redraw: one life less, then startTurn) hands over to
// the other player, whose redrawn Formation ends the sweep. Both players keep
// only their four corner invaders, and a long busy-wait per cell makes the
// loss fall in the wait of an empty cell, where no redraw follows either way.
TEST(MarchSweep, AChangeOfPlayerEndsTheSweepAfterItsCell) {
    Rig rig;
    Game& g = rig.g;
    startGame(g, 2);
    PlayerSlot& other = g.playerSlot;
    for (int c = 1; c <= 11; ++c) {
        for (int r = 1; r <= 5; ++r) {
            if ((c == 1 || c == 11) && (r == 1 || r == 5)) continue;
            removeInvader(g, c, r);
            other.alive[c][r] = 0;
        }
    }
    other.columnCount = g.formation.columnCount;
    other.rowCount = g.formation.rowCount;
    other.invadersKilled = g.invadersKilled;
    g.marchDelay = 2000;

    CellLog log(g);
    std::pair<int, int> cellOfLoss{};
    bool lossInEmptyCell = false;
    g.pc.setTimerHandler([&] {
        const Formation& f = g.formation;
        cellOfLoss = {f.sweepColumn, f.sweepRow};
        lossInEmptyCell = f.alive[f.sweepColumn][f.sweepRow] == 0;
        log.pause();
        g.lives = static_cast<i16>(g.lives - 1);
        startTurn(g);
        log.resume();
    });
    g.pc.armTimer(Clock::kNsPerSecond * 3 / 10);
    const auto mark = g.pc.speaker.toneCount();
    marchSweep(g);
    log.sweepEnded();
    g.pc.setTimerHandler({});
    ASSERT_EQ(g.currentPlayer, 2);
    ASSERT_TRUE(lossInEmptyCell);
    ASSERT_FALSE(log.cells().empty());
    EXPECT_LT(log.cells().size(), 55u);
    EXPECT_EQ(log.cells().back(), cellOfLoss) << "no cell after the one where the Base was lost";
    const Cells full = sweepOrder(1, 11, 1, 5);
    EXPECT_TRUE(std::equal(log.cells().begin(), log.cells().end(), full.begin()));
    EXPECT_EQ(g.marchPhase, 1) << "the next sweep erases the frame A just drawn";
    EXPECT_TRUE(formationShows(g, true));
    EXPECT_EQ(tonesSince(g.pc.speaker, mark).back().frequency, 40) << "the sweep still closes";
}

// A one-player game played from the keyboard: the Base moves, fires, cuts a
// shield and scores. Leaves a screenshot for a person to look at.
TEST(OnePlayerGame, TheBaseMovesFiresAndScores) {
    MarchRig rig;
    Game& g = rig.g;
    auto hold = [&](double from, double to, std::uint8_t press, std::uint8_t release) {
        keyAt(g, from, press, true);
        keyAt(g, to, release, true);
    };
    auto tap = [&](double at) {
        keyAt(g, at, kSpace);
        keyAt(g, at + 0.05, kSpaceUp);
    };
    hold(0.05, 0.20, kRight, kRightUp);
    tap(0.25);
    hold(1.50, 2.10, kRight, kRightUp);
    tap(2.15);
    hold(3.20, 3.40, kLeft, kLeftUp);
    tap(3.45);
    tap(4.80);
    const auto end = g.pc.clock.now() + 6 * Clock::kNsPerSecond;
    while (g.lives > 0 && g.pc.clock.now() < end) marchSweep(g);

    EXPECT_EQ(g.lives, 3);
    EXPECT_NE(g.baseX, 10);
    EXPECT_GE(g.shotsFired, -6 + 3);
    EXPECT_GT(g.score, 0);
    EXPECT_GT(g.invadersKilled, 0);
    std::string error;
    const std::string path = ::testing::TempDir() + "glorpak_one_player_game.png";
    ASSERT_TRUE(writePng(path, renderScreen(g.pc.display), error)) << error;
    std::printf("screenshot: %s (base %d, score %d, shots %g)\n", path.c_str(), g.baseX,
                static_cast<int>(g.score), static_cast<double>(g.shotsFired + 6));
}

}  // namespace
}  // namespace glorpak
