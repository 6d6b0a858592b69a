#include "combat/bombs.h"

#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <utility>

#include "support/fight_fixture.h"
#include "support/rig.h"

namespace glorpak {
namespace {

using testing::Rig;
using namespace testing::fight;

// VGA medium: bombStep 2, bombsPerStep 5, aimedBombRange 40. The field is empty
// and no missile flies unless a test says otherwise.
class Bombs : public ::testing::Test {
  protected:
    Bombs() {
        placeFormation(g, 30, 45);
        playerOneInPlay(g);
        g.baseX = 200;
    }
    // One pass of stepBombs on `column` alone.
    void visitOnly(int column) {
        g.bombsPerStep = 1;
        g.bombCursor = static_cast<i16>(column - 1);
        stepBombs(g);
    }

    Rig rig{2, "m"};
    Game& g = rig.g;
    Display& d = rig.pc.display;
};

// A seed whose first draw gives 1 on the aimed range of 40 but not on 800, and
// one whose first draw gives 1 on 800.
std::uint64_t aimedOnlySeed() {
    return seedWhere(1, [](const std::vector<float>& u) {
        return std::nearbyint(u[0] * 40.0f) == 1 && std::nearbyint(u[0] * 800.0f) != 1;
    });
}
std::uint64_t unaimedSeed() {
    return seedWhere(
        1, [](const std::vector<float>& u) { return std::nearbyint(u[0] * 800.0f) == 1; });
}

TEST_F(Bombs, DropsFromTheLowestLiveInvaderOfTheColumn) {
    g.formation.alive[3][5] = 0;  // column 3's lowest live invader is in row 4
    g.pc.random.reseed(unaimedSeed());
    visitOnly(3);

    // Column 3's left edge is 30 + 37 = 67; row 4 stands at 45 + 49.
    ASSERT_EQ(g.bombActive[3], 1);
    EXPECT_EQ(g.bombX[3], 67 + 6);
    EXPECT_EQ(g.bombY[3], 45 + 49 + 10);
    EXPECT_TRUE(showsImage(d, 73, 104, g.images.BombImage));
    EXPECT_EQ(g.bombCursor, 3);
}

TEST_F(Bombs, AColumnIsAboveTheBaseStrictlyWithin15Pixels) {
    // Column 1's left edge is at 31; the draw is 1 only on the aimed range.
    const std::pair<int, bool> cases[] = {
        {16, false}, {17, true}, {31, true}, {45, true}, {46, false}};
    for (const auto& [baseX, drops] : cases) {
        SCOPED_TRACE(baseX);
        Rig fresh{2, "m"};
        Game& h = fresh.g;
        placeFormation(h, 30, 45);
        playerOneInPlay(h);
        h.baseX = static_cast<i16>(baseX);
        h.bombsPerStep = 1;
        h.pc.random.reseed(aimedOnlySeed());
        stepBombs(h);
        EXPECT_EQ(h.bombActive[1], drops ? 1 : 0);
    }
}

TEST_F(Bombs, NoDropWhoseTipWouldReachTheBaseLineAndTheDrawIsSpent) {
    // Row 5's drop point is originY + 75: y + 2 must stay below 176.
    const std::pair<int, bool> cases[] = {{98, true}, {99, false}};
    for (const auto& [originY, drops] : cases) {
        SCOPED_TRACE(originY);
        Rig fresh{2, "m"};
        Game& h = fresh.g;
        placeFormation(h, 30, originY);
        playerOneInPlay(h);
        h.baseX = 200;
        h.bombsPerStep = 1;
        const std::uint64_t seed = unaimedSeed();
        h.pc.random.reseed(seed);
        stepBombs(h);
        EXPECT_EQ(h.bombActive[1], drops ? 1 : 0);
        if (drops) {
            EXPECT_EQ(h.bombY[1], 173);
        }
        // Exactly one draw was made: the next one is the sequence's second.
        EXPECT_EQ(h.pc.random.randomUnit(), firstDraws(seed, 2)[1]);
    }
}

TEST_F(Bombs, TheSearchStopsAtTheLowestLiveInvaderEvenWhenItIsTooLow) {
    // Row 5 is too low to drop; row 4 above it could, but is never asked.
    placeFormation(g, 30, 99);
    g.pc.random.reseed(unaimedSeed());
    visitOnly(1);
    EXPECT_EQ(g.bombActive[1], 0);
    EXPECT_TRUE(screenBlank(d));
}

TEST_F(Bombs, AColumnWithoutLiveInvadersDropsNothingButSpendsItsDraw) {
    for (int r = 1; r <= kRows; ++r) g.formation.alive[2][r] = 0;
    const std::uint64_t seed = unaimedSeed();
    g.pc.random.reseed(seed);
    visitOnly(2);
    EXPECT_EQ(g.bombActive[2], 0);
    EXPECT_EQ(g.pc.random.randomUnit(), firstDraws(seed, 2)[1]);
}

TEST_F(Bombs, WithAllElevenFallingAStepOnlyMovesBombs) {
    for (int c = 1; c <= kColumns; ++c) placeBomb(g, c, 20 * c, 60);
    g.bombCursor = 10;
    const std::uint64_t before = g.pc.random.state();
    stepBombs(g);  // five passes: slots 11, 1, 2, 3, 4

    EXPECT_EQ(g.pc.random.state(), before);  // no draw: no column may drop a second bomb
    EXPECT_EQ(g.bombCursor, 4);
    for (int c = 1; c <= kColumns; ++c) {
        SCOPED_TRACE(c);
        const bool visited = c == 11 || c <= 4;
        EXPECT_EQ(g.bombActive[c], 1);
        EXPECT_EQ(g.bombY[c], visited ? 62 : 60);
        EXPECT_TRUE(showsImage(d, 20 * c, g.bombY[c], g.images.BombImage));
    }
}

TEST_F(Bombs, AfterClearBombsTheNextPassVisitsSlotOneFirst) {
    placeBomb(g, 2, 100, 60);
    placeBomb(g, 7, 140, 80);
    g.bombCursor = 6;
    clearBombs(g);

    EXPECT_EQ(g.bombCursor, 0);
    EXPECT_EQ(g.bombActive[2], 0);
    EXPECT_EQ(g.bombActive[7], 0);
    EXPECT_TRUE(screenBlank(d));

    placeBomb(g, 1, 60, 60);
    g.bombsPerStep = 1;
    stepBombs(g);
    EXPECT_EQ(g.bombCursor, 1);
    EXPECT_EQ(g.bombY[1], 62);
}

TEST_F(Bombs, ClearBombsErasesOnlyTheBombs) {
    d.fillBox(90, 70, 110, 90, 5);  // a shield-coloured block under one bomb
    placeBomb(g, 4, 100, 75);
    placeBomb(g, 9, 200, 120);
    clearBombs(g);
    for (int y = 70; y <= 90; ++y) {
        for (int x = 90; x <= 110; ++x) ASSERT_EQ(d.pixel(x, y), 5) << x << "," << y;
    }
    EXPECT_EQ(d.pixel(200, 120), 0);
}

TEST_F(Bombs, ABombAt176FallsOnceMoreAndThenVanishes) {
    placeBomb(g, 5, 120, 174);
    moveBomb(g, 5);
    EXPECT_EQ(g.bombY[5], 176);
    moveBomb(g, 5);
    ASSERT_EQ(g.bombActive[5], 1);
    EXPECT_EQ(g.bombY[5], 176 + g.bombStep);
    EXPECT_TRUE(showsImage(d, 120, 178, g.images.BombImage));
    moveBomb(g, 5);
    EXPECT_EQ(g.bombActive[5], 0);
    EXPECT_TRUE(screenBlank(d));
}

// The pixels a bomb's hole clears when it stops at (x, y): the 2 x 3 box from
// (x, y + 4), and the circles of radius 1 and 2 around (x, y + 6).
std::set<std::pair<int, int>> holePixels(int x, int y) {
    std::set<std::pair<int, int>> hole;
    for (int i = 0; i <= 1; ++i) {
        for (int k = 4; k <= 6; ++k) hole.insert({x + i, y + k});
    }
    const int cy = y + 6;
    for (auto [dx, dy] : {std::pair{1, 0}, {-1, 0}, {0, 1}, {0, -1}})
        hole.insert({x + dx, cy + dy});
    for (int s : {-1, 1}) {
        for (int t : {-1, 1}) {
            hole.insert({x + 2 * s, cy + t});
            hole.insert({x + s, cy + 2 * t});
        }
        hole.insert({x + 2 * s, cy});
        hole.insert({x, cy + 2 * s});
    }
    return hole;
}

TEST_F(Bombs, AShieldPixelUnderEitherProbeCutsAHole) {
    // The probes are (x, y + 4) and (x, y + 6); pixels beside them are not seen.
    struct Case {
        int dx, dy;
        bool struck;
    };
    const Case cases[] = {{0, 4, true}, {0, 6, true}, {0, 5, false}, {1, 4, false}, {0, 7, false}};
    for (const Case& k : cases) {
        SCOPED_TRACE(::testing::Message() << k.dx << "," << k.dy);
        Rig fresh{2, "m"};
        Game& h = fresh.g;
        Display& e = fresh.pc.display;
        playerOneInPlay(h);
        const int x = 100, y = 130;
        e.plot(x + k.dx, y + k.dy, 7);
        placeBomb(h, 6, x, y);
        moveBomb(h, 6);
        EXPECT_EQ(h.bombActive[6], k.struck ? 0 : 1);
        EXPECT_EQ(e.pixel(x + k.dx, y + k.dy), k.struck ? 0 : 7);
        if (!k.struck) {
            EXPECT_EQ(h.bombY[6], y + 2);
        }
    }
}

TEST_F(Bombs, BothProbesAreReadWhicheverMeetsTheShield) {
    // A shield pixel at the upper probe costs the fall the same PC operations
    // as one at the lower probe: both pixels below the bomb are always read.
    std::vector<std::uint64_t> operations;
    for (int dy : {4, 6}) {
        Rig fresh{2, "m"};
        Game& h = fresh.g;
        playerOneInPlay(h);
        fresh.pc.display.plot(100, 130 + dy, 7);
        placeBomb(h, 6, 100, 130);
        const std::uint64_t before = fresh.pc.boundaryCount();
        moveBomb(h, 6);
        operations.push_back(fresh.pc.boundaryCount() - before);
        EXPECT_EQ(h.bombActive[6], 0) << dy;
    }
    EXPECT_EQ(operations[0], operations[1]);
}

TEST_F(Bombs, TheHoleIsTheBoxAndTwoCircles) {
    const int x = 100, y = 140;
    d.fillBox(80, 144, 120, 165, 7);  // a solid shield below the bomb
    placeBomb(g, 6, x, y);
    moveBomb(g, 6);

    const auto hole = holePixels(x, y);
    EXPECT_EQ(hole.size(), 6u + 4u + 12u - 4u);  // the box shares four pixels with the circles
    for (int py = 135; py <= 170; ++py) {
        for (int px = 80; px <= 120; ++px) {
            const bool inShield = py >= 144 && py <= 165;
            const int expected = inShield && !hole.count({px, py}) ? 7 : 0;
            ASSERT_EQ(d.pixel(px, py), expected) << px << "," << py;
        }
    }
    EXPECT_EQ(g.bombActive[6], 0);
    EXPECT_EQ(g.lives, 3);
}

TEST_F(Bombs, AStrikeAtOrBelowTheBaseLineIsTheBase) {
    // y + 6 = 175 is still a shield; 176 is the Base.
    const std::pair<int, bool> cases[] = {{169, false}, {170, true}};
    for (const auto& [y, base] : cases) {
        SCOPED_TRACE(y);
        Rig fresh{2, "m"};
        Game& h = fresh.g;
        placeFormation(h, 30, 45, false);
        playerOneInPlay(h);
        h.baseX = 150;
        fresh.pc.display.plot(156, y + 6, 7);
        placeBomb(h, 8, 156, y);
        moveBomb(h, 8);
        EXPECT_EQ(h.bombActive[8], 0);
        EXPECT_EQ(h.lives, base ? 2 : 3);
    }
}

TEST_F(Bombs, ABombOnTheBaseDestroysItAndIsNotDrawnBack) {
    g.baseX = 150;
    d.putImage(150, 176, g.images.BaseImage, PutAction::Xor);
    placeBomb(g, 8, 156, 170);  // its lower probe meets the Base's top at (156, 176)
    moveBomb(g, 8);

    EXPECT_EQ(g.lives, 2);
    EXPECT_EQ(g.bombActive[8], 0);
    for (int y = 160; y <= 186; ++y) {
        for (int x = 140; x <= 175; ++x) ASSERT_EQ(d.pixel(x, y), 0) << x << "," << y;
    }
}

TEST_F(Bombs, TheMissileIsMetByDistanceAlone) {
    // Less than 3 pixels sideways and less than 9 vertically, whether or not
    // the images touch.
    struct Case {
        int dx, dy;
        bool met;
    };
    const Case cases[] = {{0, 0, true},  {2, 8, true},   {-2, -8, true}, {2, -8, true},
                          {3, 0, false}, {-3, 0, false}, {0, 9, false},  {0, -9, false}};
    for (const Case& k : cases) {
        SCOPED_TRACE(::testing::Message() << k.dx << "," << k.dy);
        Rig fresh{2, "m"};
        Game& h = fresh.g;
        Display& e = fresh.pc.display;
        const int shotX = 150, shotY = 100;
        placeMissile(h, shotX, shotY);
        placeBomb(h, 4, shotX + k.dx, shotY + k.dy);
        const std::uint64_t mark = fresh.pc.speaker.toneCount();
        moveBomb(h, 4);

        EXPECT_EQ(h.bombActive[4], k.met ? 0 : 1);
        EXPECT_EQ(h.shotReady, k.met ? 1 : 0);
        const auto tones = tonesSince(fresh.pc.speaker, mark);
        if (k.met) {
            EXPECT_TRUE(screenBlank(e));  // both gone, and the burst too
            ASSERT_EQ(tones.size(), 1u);
            EXPECT_EQ(tones[0].frequency, 4000);
            EXPECT_TRUE(lastsTicks(tones[0], 0.2));
        } else {
            EXPECT_TRUE(showsImage(e, shotX, shotY, h.images.ShotImage));
            EXPECT_TRUE(tones.empty());
        }
    }
}

TEST_F(Bombs, NoMeetingWithoutAMissileInFlight) {
    g.shotReady = 1;
    g.shotX = 150;
    g.shotY = 100;
    placeBomb(g, 4, 150, 100);
    moveBomb(g, 4);
    EXPECT_EQ(g.bombActive[4], 1);
    EXPECT_EQ(g.bombY[4], 102);
}

TEST_F(Bombs, WhenTwoBombsQualifyTheLowerColumnMeetsTheMissile) {
    placeFormation(g, 30, 45, false);  // nothing can drop
    placeMissile(g, 150, 100);
    placeBomb(g, 3, 151, 96);
    placeBomb(g, 4, 149, 104);
    g.bombCursor = 2;
    stepBombs(g);

    EXPECT_EQ(g.bombActive[3], 0);
    EXPECT_EQ(g.shotReady, 1);
    ASSERT_EQ(g.bombActive[4], 1);  // the missile is gone: column 4's bomb falls on
    EXPECT_EQ(g.bombY[4], 106);
    EXPECT_TRUE(showsImage(d, 149, 106, g.images.BombImage));
}

TEST_F(Bombs, ShootDownFlashesTheBurstBesideTheBombWhileItWaits) {
    g.bombActive[5] = 1;
    g.bombX[5] = 120;
    g.bombY[5] = 90;
    g.shotReady = 0;
    bool burstSeen = false;
    // Start just after a clock tick, so the wait runs to the next one.
    rig.pc.waitUntil(Clock::tickStart(Clock::tickAt(g.pc.clock.now()) + 1));
    const std::int64_t start = g.pc.clock.now();
    {
        ScreenWatch watch(rig.pc, [&](const Display& e) {
            if (showsImage(e, 117, 90, g.images.ImpactImage)) burstSeen = true;
        });
        g.soundOn = 0;
        const std::uint64_t mark = rig.pc.speaker.toneCount();
        shootDownBomb(g, 5);
        EXPECT_TRUE(tonesSince(rig.pc.speaker, mark).empty());
    }
    EXPECT_TRUE(burstSeen);
    EXPECT_TRUE(screenBlank(d));
    EXPECT_EQ(g.bombActive[5], 0);
    EXPECT_EQ(g.shotReady, 1);
    // waitSeconds(0.04) begun just after a tick lasts until the next one.
    EXPECT_GE(g.pc.clock.now() - start, 40'000'000);
    EXPECT_LE(g.pc.clock.now() - start, Clock::kNsPerSecond / 18 + 5'000'000);
}

// With a fixed seed, the share of visits that drop a bomb from a free slot.
double dropRate(bool aboveBase, int visits) {
    Rig rig{2, "f"};  // VGA fast: aimedBombRange 30
    Game& g = rig.g;
    placeFormation(g, 30, 45);
    playerOneInPlay(g);
    g.baseX = aboveBase ? 31 : 200;
    g.bombsPerStep = 1;
    int drops = 0;
    for (int i = 0; i < visits; ++i) {
        g.bombCursor = 0;
        stepBombs(g);
        if (g.bombActive[1] == 1) {
            ++drops;
            clearBombs(g);
        }
    }
    return static_cast<double>(drops) / visits;
}

TEST(BombDrawRange, DropsOneVisitIn800OrOneInAimedBombRangeAboveTheBase) {
    // Five standard deviations either side: a correct range passes with
    // overwhelming probability; half or double the range is far outside.
    const int farVisits = 400'000;
    const double far = dropRate(false, farVisits);
    const double farSigma = std::sqrt((1.0 / 800) * (1 - 1.0 / 800) / farVisits);
    EXPECT_NEAR(far, 1.0 / 800, 5 * farSigma);

    const int aimedVisits = 30'000;
    const double aimed = dropRate(true, aimedVisits);
    const double aimedSigma = std::sqrt((1.0 / 30) * (1 - 1.0 / 30) / aimedVisits);
    EXPECT_NEAR(aimed, 1.0 / 30, 5 * aimedSigma);
}

}  // namespace
}  // namespace glorpak
