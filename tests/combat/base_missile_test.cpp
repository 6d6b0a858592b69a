// The Base and its missile: moving with the clamp, firing with the chirp, the
// climb, and what the missile strikes (an invader, a bomb or a shield, the
// MysteryShip's band, the top), down to the 55th hit that clears the wave.
#include "combat/base_missile.h"

#include <gtest/gtest.h>

#include <set>
#include <utility>
#include <vector>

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

// Colour of a drawn missile pixel on the default rig's screen; a missile drawn with Xor over a lit
// pixel of colour 9 leaves 9 ^ this value there, as the mid-field test checks.
constexpr int kVgaShotColor = 68;

// True only when every pixel of the inclusive rectangle is 0, stopping at the first lit one; an
// empty range, such as x2 < x1 when c.to - 1 falls left of 0, checks nothing and returns true.
bool blankRect(const Display& d, int x1, int y1, int x2, int y2) {
    for (int y = y1; y <= y2; ++y) {
        for (int x = x1; x <= x2; ++x) {
            if (d.pixel(x, y) != 0) return false;
        }
    }
    return true;
}

// --- moving the Base ---

TEST(MoveBase, MovesByBaseStepAndIsClampedTo10And265) {
    // One move: the start place, the baseStep, the direction and the place the clamp should give.
    struct Case {
        int from;
        int step;
        bool right;
        int to;
    };
    // Worked clamps: 12 - 3 = 9 falls below 10 and is held at 10; 264 + 2 = 266 passes 265 and is
    // held at 265; a Base already at an edge stays there.
    const std::vector<Case> cases = {
        {100, 1, true, 101}, {100, 3, false, 97}, {10, 1, false, 10},  {12, 3, false, 10},
        {265, 1, true, 265}, {263, 3, true, 265}, {264, 2, true, 265}, {11, 2, false, 10},
    };
    for (const Case& c : cases) {
        // A fresh rig per case, so no place or image carries over from the case before.
        Rig rig;
        Game& g = rig.g;
        Display& d = g.pc.display;
        g.baseStep = static_cast<i16>(c.step);
        g.baseX = g.prevBaseX = static_cast<i16>(c.from);
        // The Base is drawn at its start place first, so the screen matches baseX and prevBaseX
        // before the move and the old image can be taken off.
        d.putImage(c.from, 176, g.images.BaseImage, PutAction::Xor);
        if (c.right) {
            moveBaseRight(g);
        } else {
            moveBaseLeft(g);
        }
        EXPECT_EQ(g.baseX, c.to) << c.from << (c.right ? " right " : " left ") << c.step;
        // A move keeps the start place in prevBaseX, whether or not the clamp changed baseX.
        EXPECT_EQ(g.prevBaseX, c.from);
        // One Base, at its new place, and nothing left of the old one.
        EXPECT_TRUE(showsImage(d, c.to, 176, g.images.BaseImage)) << c.from;
        // Left and right of the Base image the band from y 170 to 190 must be empty, so the old
        // image was fully removed.
        EXPECT_TRUE(blankRect(d, 0, 170, c.to - 1, 190)) << c.from;
        EXPECT_TRUE(blankRect(d, c.to + g.images.BaseImage.width(), 170, 319, 190)) << c.from;
    }
}

// With baseX equal to prevBaseX the redraw must leave the display's version counter unchanged,
// that is, draw nothing at all.
TEST(MoveBase, NoChangeDrawsNothing) {
    Rig rig;
    Game& g = rig.g;
    g.baseX = g.prevBaseX = 50;
    const auto version = g.pc.display.version();
    redrawBase(g);
    EXPECT_EQ(g.pc.display.version(), version);
}

// --- firing ---

TEST(FireMissile, ChirpsAndLaunchesFromSixPixelsRightOfTheBase) {
    // The two clamp limits and a middle place; the launch column is always baseX + 6.
    for (int baseX : {10, 100, 265}) {
        Rig rig;
        Game& g = rig.g;
        g.lives = 3;
        g.shotReady = 1;
        // Starting the counter at -6 shows that firing adds one to whatever value shotsFired
        // holds.
        g.shotsFired = -6;
        g.baseX = static_cast<i16>(baseX);
        const auto mark = g.pc.speaker.toneCount();
        fireMissile(g);
        EXPECT_EQ(g.shotReady, 0);
        EXPECT_EQ(g.shotsFired, -5);
        EXPECT_EQ(g.shotX, baseX + 6);  // 16 for a Base at 10, 271 at 265
        EXPECT_EQ(g.shotY, 171);
        // The missile stands four pixels tall in one column, from y 171 to 174.
        for (int y = 171; y <= 174; ++y) EXPECT_EQ(g.pc.display.pixel(baseX + 6, y), kVgaShotColor);
        const std::vector<Tone> tones = tonesSince(g.pc.speaker, mark);
        // Six chirp tones, starting at 900 and falling by 35 each, each lasting 0.2 ticks.
        const std::vector<int> chirp = {900, 865, 830, 795, 760, 725};
        ASSERT_EQ(tones.size(), chirp.size());
        for (std::size_t i = 0; i < tones.size(); ++i) {
            EXPECT_EQ(tones[i].frequency, chirp[i]);
            EXPECT_TRUE(lastsTicks(tones[i], 0.2));
        }
    }
}

TEST(FireMissile, DoesNothingWhileOneFliesOrWithoutLivesAndIsSilentWithSoundOff) {
    struct Case {
        const char* name;
        int shotReady, lives, soundOn;
        bool launches;
    };
    // A launch needs shotReady 1 and lives above 0; soundOn only decides whether the chirp plays,
    // so the sound-off case launches silently.
    for (const Case c : {Case{"in flight", 0, 3, 1, false}, Case{"no lives", 1, 0, 1, false},
                         Case{"sound off", 1, 3, 0, true}}) {
        Rig rig;
        Game& g = rig.g;
        g.shotReady = static_cast<i16>(c.shotReady);
        g.lives = static_cast<i16>(c.lives);
        g.soundOn = static_cast<i16>(c.soundOn);
        g.baseX = 100;
        const auto mark = g.pc.speaker.toneCount();
        const auto version = g.pc.display.version();
        fireMissile(g);
        EXPECT_EQ(g.pc.speaker.toneCount(), mark) << c.name;
        // A fresh rig starts shotsFired at 0, so a launch leaves it at 1 and a refused one at 0.
        EXPECT_EQ(g.shotsFired, c.launches ? 1 : 0) << c.name;
        // The display version changes exactly when a missile was launched.
        EXPECT_EQ(g.pc.display.version() != version, c.launches) << c.name;
    }
}

// --- the climb ---

TEST(StepMissile, StrikingNothingItClimbsFortyTimesFrom171ThenImpactsAtTheTop) {
    Rig rig;
    Game& g = rig.g;
    Display& d = g.pc.display;
    g.lives = 1;
    g.shotReady = 1;
    g.shotStep = 4;
    g.baseX = 100;
    fireMissile(g);
    int climbs = 0;
    // With shotStep 4 from 171 the loop stops once shotY drops below 13: 171 - 4 * 40 = 11, so 40
    // climbs; the cap of 100 ends the loop if shotY never falls.
    while (g.shotY >= 13 && climbs < 100) {
        stepMissile(g);
        ++climbs;
        EXPECT_EQ(g.shotY, 171 - 4 * climbs);
    }
    EXPECT_EQ(climbs, 40);
    EXPECT_EQ(g.shotY, 11);
    // At 11 the missile is still in flight; the next step makes the impact.
    EXPECT_EQ(g.shotReady, 0);
    for (int y = 11; y <= 14; ++y) EXPECT_EQ(d.pixel(106, y), kVgaShotColor);
    // Every climb took the previous image off, so below y 15 nothing remains.
    EXPECT_TRUE(blankRect(d, 0, 15, 319, 199)) << "only the missile's last place is drawn";

    bool impactSeen = false;
    const auto mark = g.pc.speaker.toneCount();
    {
        // The impact is drawn and taken off again within the one step, so only a watcher that sees
        // each intermediate picture can catch it.
        testing::fight::ScreenWatch watch(g.pc, [&](const Display& screen) {
            impactSeen = impactSeen || showsImage(screen, 106, 11, g.images.ImpactImage);
        });
        stepMissile(g);
        watch.finish();
    }
    EXPECT_TRUE(impactSeen);
    EXPECT_EQ(g.shotReady, 1);
    EXPECT_TRUE(blankRect(d, 0, 0, 319, 199)) << "the impact is taken off again";
    const std::vector<Tone> tones = tonesSince(g.pc.speaker, mark);
    // Thirteen impact tones: 3000 falling by 40 to 2520, lasting 0.4 ticks falling by 0.02 to
    // 0.16.
    ASSERT_EQ(tones.size(), 13u);
    for (std::size_t i = 0; i < tones.size(); ++i) {
        EXPECT_EQ(tones[i].frequency, 3000 - 40 * static_cast<int>(i));
        EXPECT_TRUE(lastsTicks(tones[i], 0.4 - 0.02 * static_cast<double>(i))) << i;
    }
}

// shotReady 1 means no missile is in flight, so the step must neither draw nor move shotY.
TEST(StepMissile, DoesNothingWhenNoMissileFlies) {
    Rig rig;
    Game& g = rig.g;
    g.shotReady = 1;
    g.shotX = 100;
    g.shotY = 100;
    const auto version = g.pc.display.version();
    stepMissile(g);
    EXPECT_EQ(g.pc.display.version(), version);
    EXPECT_EQ(g.shotY, 100);
}

// Above y 30 with no MysteryShip the step takes the missile's image off, keeps shotY at 20 and
// does not redraw it, leaving the lit pixel at y 21 as it was.
TEST(StepMissile, AboveY30WithoutAMysteryShipItStaysWhereItIsUndrawn) {
    Rig rig;
    Game& g = rig.g;
    Display& d = g.pc.display;
    g.mysteryActive = 0;
    g.shotStep = 1;
    d.plot(100, 21, 9);
    aimMissileAt(g, g.images.ShotImage, 100, 20);
    stepMissile(g);
    EXPECT_EQ(g.shotReady, 0) << "still in flight";
    EXPECT_EQ(g.shotY, 20);
    EXPECT_EQ(d.pixel(100, 20), 0);
    EXPECT_EQ(d.pixel(100, 21), 9);
    EXPECT_EQ(d.pixel(100, 22), 0) << "not drawn on this step";
}

// The pixel at 101 is lit but belongs to no live invader, so the missile moves on by shotStep from
// 100 to 98.
TEST(StepMissile, MidFieldAPixelThatIsNoLiveInvaderIsFlownPast) {
    Rig rig;
    Game& g = rig.g;
    Display& d = g.pc.display;
    g.shotStep = 2;
    d.plot(100, 101, 9);  // no Formation stands here
    aimMissileAt(g, g.images.ShotImage, 100, 100);
    stepMissile(g);
    EXPECT_EQ(g.shotReady, 0);
    EXPECT_EQ(g.shotY, 98);
    EXPECT_EQ(d.pixel(100, 98), kVgaShotColor);
    // The missile at 98 covers rows 98 to 101, so its Xor leaves 9 ^ the shot colour at 101.
    EXPECT_EQ(d.pixel(100, 101), 9 ^ kVgaShotColor) << "drawn over it with Xor";
}

TEST(StepMissile, ReadsBothPixelsAtItsTipWhicheverIsLit) {
    // The two probe pixels are always both read: a lit tip costs the step the
    // same PC operations as a lit pixel below it, or none lit at all.
    std::vector<std::uint64_t> operations;
    // litY 0 lights nothing, 100 lights the tip and 101 the pixel just below it; each case counts
    // the PC operations of one step.
    for (int litY : {0, 100, 101}) {
        Rig rig;
        Game& g = rig.g;
        g.shotStep = 2;
        if (litY != 0) g.pc.display.plot(100, litY, 9);  // no Formation stands here
        aimMissileAt(g, g.images.ShotImage, 100, 100);
        const std::uint64_t before = g.pc.boundaryCount();
        stepMissile(g);
        operations.push_back(g.pc.boundaryCount() - before);
        EXPECT_EQ(g.shotY, 98) << litY;
    }
    EXPECT_EQ(operations[1], operations[0]) << "tip lit";
    EXPECT_EQ(operations[2], operations[0]) << "pixel below the tip lit";
}

// --- striking invaders ---

// A one-player game, its first wave standing at (30, 45) as the first sweep found it.
struct WaveRig : Rig {
    WaveRig() {
        startGame(g, 1);
        Formation& f = g.formation;
        f.prevOriginX = f.originX;
        f.prevOriginY = f.originY;
    }
    // Aims the missile at invader (c, r) using that row's frame-A image to place it, then runs a
    // single step, which strikes the invader.
    void shootAt(int c, int r) {
        const auto [x, y] = invaderPlace(g, c, r);
        aimMissileAt(g, invaderImage(g, r, true), x, y);
        stepMissile(g);
    }
};

TEST(HitInvader, EachRowScoresItsPoints) {
    // Indexed by row; slot 0 is unused, rows 1 to 5 score 30, 20, 20, 10, 10.
    const int points[] = {0, 30, 20, 20, 10, 10};
    for (int r = 1; r <= 5; ++r) {
        WaveRig rig;
        Game& g = rig.g;
        rig.shootAt(6, r);
        EXPECT_EQ(g.formation.alive[6][r], 0) << "row " << r;
        EXPECT_EQ(g.score, points[r]) << "row " << r;
        EXPECT_EQ(g.invadersKilled, 1);
        EXPECT_EQ(g.shotReady, 1);
        const auto [x, y] = invaderPlace(g, 6, r);
        // The invader's 14 by 8 place must be blank after the hit.
        EXPECT_TRUE(blankRect(g.pc.display, x, y, x + 13, y + 7)) << "row " << r;
    }
}

TEST(HitInvader, BlanksBothPlacesShowsTheBlastDuringItsTonesAndRemovesIt) {
    WaveRig rig;
    Game& g = rig.g;
    Display& d = g.pc.display;
    Formation& f = g.formation;
    // Mid-sweep: the invader has not been redrawn yet and still stands one step back.
    f.prevOriginX = 27;
    d.putImage(27 + f.columnX[4], f.originY + f.rowY[2], g.images.Invader20B, PutAction::Pset);
    const int x = f.originX + f.columnX[4];
    const int y = f.originY + f.rowY[2];
    bool blastSeen = false;
    const auto mark = g.pc.speaker.toneCount();
    {
        testing::fight::ScreenWatch watch(g.pc, [&](const Display& screen) {
            blastSeen = blastSeen || showsImage(screen, x + 1, y, g.images.InvaderBlastImage);
        });
        hitInvader(g, 4, 2);
        watch.finish();
    }
    EXPECT_TRUE(blastSeen);
    // The checked rectangle runs from the old place to x + 14 and down to y + 8, covering the old
    // place, the new place and the blast drawn one pixel right.
    EXPECT_TRUE(blankRect(d, 27 + f.columnX[4], y, x + 14, y + 8)) << "old place, new place, blast";
    const std::vector<Tone> tones = tonesSince(g.pc.speaker, mark);
    // Forty-one tones from 800 falling by 15 to 200, each 0.07 ticks long.
    ASSERT_EQ(tones.size(), 41u);
    for (std::size_t i = 0; i < tones.size(); ++i) {
        EXPECT_EQ(tones[i].frequency, 800 - 15 * static_cast<int>(i));
        EXPECT_TRUE(lastsTicks(tones[i], 0.07));
    }
}

TEST(HitInvader, TheLiveRectangleShrinksOnlyWhenAnOuterColumnOrRowEmpties) {
    struct Case {
        const char* name;
        // A 0 in a pair means every column or every row, so {1, 0} kills all of column 1.
        std::vector<std::pair<int, int>> kills;  // columns 0 or rows 0 mean the whole row or column
        int left, right, top, bottom;
    };
    const std::vector<Case> cases = {
        {"one invader", {{1, 1}}, 1, 11, 1, 5},
        {"column 1", {{1, 0}}, 2, 11, 1, 5},
        {"column 2, then column 1", {{2, 0}, {1, 0}}, 3, 11, 1, 5},
        {"column 11", {{11, 0}}, 1, 10, 1, 5},
        {"interior column 6", {{6, 0}}, 1, 11, 1, 5},
        {"row 1", {{0, 1}}, 1, 11, 2, 5},
        {"row 5", {{0, 5}}, 1, 11, 1, 4},
        {"row 4, then row 5", {{0, 4}, {0, 5}}, 1, 11, 1, 3},
        {"interior row 3", {{0, 3}}, 1, 11, 1, 5},
    };
    for (const Case& c : cases) {
        WaveRig rig;
        Game& g = rig.g;
        g.soundOn = 0;
        // Only still-alive invaders are hit, so overlapping kills never hit one twice; after
        // column 2 and then column 1 empty, leftColumn jumps from 1 to 3, passing the already
        // empty column 2.
        for (const auto& [column, row] : c.kills) {
            for (int cc = 1; cc <= 11; ++cc) {
                for (int rr = 1; rr <= 5; ++rr) {
                    if ((column == 0 || column == cc) && (row == 0 || row == rr) &&
                        g.formation.alive[cc][rr]) {
                        hitInvader(g, cc, rr);
                    }
                }
            }
        }
        const Formation& f = g.formation;
        EXPECT_EQ(f.leftColumn, c.left) << c.name;
        EXPECT_EQ(f.rightColumn, c.right) << c.name;
        EXPECT_EQ(f.topRow, c.top) << c.name;
        EXPECT_EQ(f.bottomRow, c.bottom) << c.name;
    }
}

// Column 3 loses two of its five invaders, leaving 3; rows 2 and 4 each drop from 11 to 10; the
// score is 20 for row 2 plus 10 for row 4.
TEST(HitInvader, CountsPerColumnAndRowDropByOne) {
    WaveRig rig;
    Game& g = rig.g;
    g.soundOn = 0;
    hitInvader(g, 3, 2);
    hitInvader(g, 3, 4);
    EXPECT_EQ(g.formation.columnCount[3], 3);
    EXPECT_EQ(g.formation.rowCount[2], 10);
    EXPECT_EQ(g.formation.rowCount[4], 10);
    EXPECT_EQ(g.invadersKilled, 2);
    EXPECT_EQ(g.score, 30);
}

TEST(StepMissile, AnInvaderInTheLowZoneIsScoredNotTakenForAShield) {
    Rig rig;
    Game& g = rig.g;
    g.score = 0;
    g.shotStep = 1;
    // With the origin at y 90 row 5 lies among shield heights, so the step must check for a live
    // invader before treating the lit pixel as shield.
    testing::fight::placeFormation(g, 30, 90);  // row 5 now covers y 155 to 162
    const auto [x, y] = invaderPlace(g, 6, 5);
    g.pc.display.putImage(x, y, g.images.Invader10A, PutAction::Pset);
    aimMissileAt(g, g.images.Invader10A, x, y);
    // This guard keeps the test meaningful: the missile must really start below y 148.
    ASSERT_GT(g.shotY, 148);
    stepMissile(g);
    EXPECT_EQ(g.formation.alive[6][5], 0);
    EXPECT_EQ(g.score, 10);
    EXPECT_TRUE(blankRect(g.pc.display, 0, 7, 319, 199))
        << "the invader is gone and no hole was cut";
}

// --- bombs and shields ---

TEST(HitBombOrShield, AShieldLosesABlockAndTwoCirclesOfPixels) {
    Rig rig;
    Game& g = rig.g;
    Display& d = g.pc.display;
    g.formation.originX = 30;
    g.formation.originY = 45;
    d.fillBox(60, 140, 100, 175, 5);  // solid "shield"
    // The missile is aimed inside the solid box, so its first probe meets shield pixels.
    aimMissileAt(g, g.images.ShotImage, 80, 155);
    stepMissile(g);
    EXPECT_EQ(g.shotReady, 1);
    // The block (x..x+1, y-1..y+1) and the circles of radius 1 and 2 centred at (x, y+2).
    std::set<std::pair<int, int>> hole;
    for (int x = 80; x <= 81; ++x) {
        for (int y = 154; y <= 156; ++y) hole.insert({x, y});
    }
    for (const auto& [dx, dy] : std::vector<std::pair<int, int>>{{1, 0},
                                                                 {-1, 0},
                                                                 {0, 1},
                                                                 {0, -1},  // radius 1
                                                                 {2, 0},
                                                                 {-2, 0},
                                                                 {0, 2},
                                                                 {0, -2},
                                                                 {2, 1},
                                                                 {2, -1},
                                                                 {-2, 1},
                                                                 {-2, -1},  // radius 2
                                                                 {1, 2},
                                                                 {1, -2},
                                                                 {-1, 2},
                                                                 {-1, -2}}) {
        hole.insert({80 + dx, 157 + dy});
    }
    for (int y = 140; y <= 175; ++y) {
        for (int x = 60; x <= 100; ++x) {
            // Every box pixel outside the hole must keep colour 5, so nothing else was cut.
            EXPECT_EQ(d.pixel(x, y), hole.count({x, y}) ? 0 : 5) << x << "," << y;
        }
    }
}

TEST(HitBombOrShield, ABombCloseEnoughIsShotDownTheLowestColumnFirst) {
    struct Bomb {
        int column, dx, dy;
    };
    struct Case {
        const char* name;
        std::vector<Bomb> bombs;
        // A bomb qualifies when it lies within 2 pixels sideways and 8 vertically of the missile;
        // among several the lowest column number wins.
        int taken;  // the column whose bomb is removed; 0: none, a hole is cut
    };
    const std::vector<Case> cases = {
        {"within 2 and 8", {{5, 2, 8}}, 5},
        {"within -2 and -8", {{5, -2, -8}}, 5},
        {"3 to the side", {{5, 3, 0}}, 0},
        {"9 below", {{5, 0, 9}}, 0},
        {"two qualify: the lower column", {{7, 1, 6}, {3, -1, -7}}, 3},
        {"only the second qualifies", {{2, 3, 0}, {9, 0, -8}}, 9},
    };
    for (const Case& c : cases) {
        Rig rig;
        Game& g = rig.g;
        Display& d = g.pc.display;
        g.soundOn = 0;
        g.shotX = 100;
        g.shotY = 160;
        g.shotReady = 0;
        // The box gives the probe a lit pixel at (100, 160); no bomb image overlaps it, so only a
        // cut hole can clear that pixel.
        d.fillBox(98, 159, 102, 164, 5);  // what the probe met; no bomb overlaps it
        for (const Bomb& b : c.bombs) {
            g.bombActive[b.column] = 1;
            g.bombX[b.column] = static_cast<i16>(100 + b.dx);
            g.bombY[b.column] = static_cast<i16>(160 + b.dy);
            d.putImage(g.bombX[b.column], g.bombY[b.column], g.images.BombImage, PutAction::Xor);
        }
        hitBombOrShield(g);
        EXPECT_EQ(g.shotReady, 1) << c.name;
        for (const Bomb& b : c.bombs) {
            const int x = 100 + b.dx;
            const int y = 160 + b.dy;
            if (b.column == c.taken) {
                // A removed bomb leaves its 2 by 5 place blank; a kept one is still drawn.
                EXPECT_TRUE(blankRect(d, x, y, x + 1, y + 4))
                    << c.name << ": bomb " << b.column << " removed";
            } else {
                EXPECT_TRUE(showsImage(d, x, y, g.images.BombImage))
                    << c.name << ": bomb " << b.column << " stays";
            }
        }
        // When a bomb is taken no hole is cut, so (100, 160) stays lit.
        EXPECT_EQ(d.pixel(100, 160) == 0, c.taken == 0)
            << c.name << ": a hole only when no bomb was taken";
    }
}

// --- the last invader ---

TEST(HitInvader, The55thHitClearsTheWaveAndSetsUpTheNextOne) {
    WaveRig rig;
    Game& g = rig.g;
    Display& d = g.pc.display;
    Formation& f = g.formation;
    g.soundOn = 0;
    g.mysteryActive = 1;
    g.bombActive[4] = 1;  // a bomb still falling
    g.bombX[4] = 80;
    g.bombY[4] = 120;
    d.putImage(80, 120, g.images.BombImage, PutAction::Xor);
    for (int c = 1; c <= 11; ++c) {
        for (int r = 1; r <= 5; ++r) {
            // Every invader but (6, 3) is removed without scoring, leaving 54 counted as killed.
            if (c != 6 || r != 3) {
                removeInvader(g, c, r);
                const auto [x, y] = invaderPlace(g, c, r);
                // Removing an invader only changes the game state, so its image is blanked by hand
                // to keep the screen in step.
                d.putImage(x, y, g.images.BlankImage, PutAction::Pset);
            }
        }
    }
    g.score = 1000;
    g.baseX = g.prevBaseX = 200;
    d.putImage(10, 176, g.images.BaseImage, PutAction::Xor);
    d.putImage(200, 176, g.images.BaseImage, PutAction::Xor);
    ASSERT_EQ(g.invadersKilled, 54);

    // A MysteryShip event falls due a second into the pause: it must not come.
    int timerEvents = 0;
    // A timer due one second in, inside the 2-second pause; its handler must never run.
    g.pc.setTimerHandler([&timerEvents] { ++timerEvents; });
    g.pc.armTimer(Clock::kNsPerSecond);
    const auto before = g.pc.clock.now();
    rig.shootAt(6, 3);
    EXPECT_GE(g.pc.clock.now() - before, 2 * Clock::kNsPerSecond) << "the 2-second pause";
    EXPECT_EQ(timerEvents, 0) << "no MysteryShip can start during the pause";
    EXPECT_TRUE(g.pc.timerEnabled());
    // The timer is rearmed after the pause, so it falls due exactly 30 seconds from the clock's
    // final reading.
    EXPECT_EQ(g.pc.timerDue(), g.pc.clock.now() + 30 * Clock::kNsPerSecond)
        << "a fresh 30-second period";

    // The last invader, in row 3, adds 20 to the 1000 already scored.
    EXPECT_EQ(g.score, 1020);
    EXPECT_EQ(g.mysteryActive, 0);
    EXPECT_EQ(g.nextWave, 0);
    EXPECT_EQ(g.invadersKilled, 0);
    // The new wave resets shotsFired to -6 and invadersKilled to 0.
    EXPECT_EQ(g.shotsFired, -6);
    EXPECT_EQ(g.bombActive[4], 0);
    // The new wave, 15 pixels lower, drawn in frame A.
    EXPECT_EQ(f.waveStartY, 60);
    EXPECT_EQ(f.originX, 30);
    EXPECT_EQ(f.originY, 60);
    for (int c = 1; c <= 11; ++c) {
        for (int r = 1; r <= 5; ++r) {
            EXPECT_EQ(f.alive[c][r], 1);
            const auto [x, y] = invaderPlace(g, c, r);
            EXPECT_TRUE(showsImage(d, x, y, invaderImage(g, r, true))) << c << "," << r;
        }
    }
    // A new Base at 10, four fresh shields, and the sweep position at the end.
    EXPECT_EQ(g.baseX, 10);
    EXPECT_EQ(g.prevBaseX, 10);
    EXPECT_TRUE(showsImage(d, 10, 176, g.images.BaseImage));
    EXPECT_TRUE(blankRect(d, 200, 176, 220, 185)) << "the old Base went with the old field";
    for (int x : {32, 102, 172, 242}) EXPECT_TRUE(showsImage(d, x, 150, g.images.ShieldImage)) << x;
    // The sweep starts again at the top row and the rightmost live column, which with a full
    // formation are row 1 and column 11.
    EXPECT_EQ(f.sweepRow, f.topRow);
    EXPECT_EQ(f.sweepColumn, f.rightColumn);
    EXPECT_EQ(f.sweepRow, 1);
    EXPECT_EQ(f.sweepColumn, 11);
}

}  // namespace
}  // namespace glorpak
