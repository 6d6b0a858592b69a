#include "combat/base_destruction.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <utility>

#include "support/fight_fixture.h"
#include "support/rig.h"

namespace glorpak {
namespace {

using testing::Rig;
using namespace testing::fight;

using Pixel = std::pair<int, int>;

// The debris pixels of a frame with jitter j, both groups, as (x offset, y).
std::set<Pixel> debrisAt(int baseX, int j) {
    const int first[15][2] = {{4, 174}, {7, 175},      {3, 177 + j}, {6, 177},     {8, 177},
                              {5, 179}, {9, 179},      {8, 180},     {6, 179},     {4, 181},
                              {8, 181}, {10, 181 + j}, {1, 182},     {5, 182 + j}, {2, 182 + j}};
    std::set<Pixel> pixels;
    for (const auto& p : first) pixels.insert({baseX + j + p[0], p[1]});
    pixels.insert({baseX + j + 0, 182});
    pixels.insert({baseX + j + 12, 182});
    return pixels;
}

struct Box {
    int left = 1000, top = 1000, right = -1, bottom = -1;
    void add(int x, int y) {
        left = std::min(left, x);
        right = std::max(right, x);
        top = std::min(top, y);
        bottom = std::max(bottom, y);
    }
};

TEST(Explosion, EverythingItTouchesLiesWithinThreeLeftToFifteenRightAnd174To185) {
    // Every pixel the explosion touches ends in colour 0 (the circles, the
    // boxes and the erasing passes all draw 0), so on a screen filled with 7
    // the zeros afterwards are exactly what it touched.
    for (int baseX : {10, 100, 265}) {
        SCOPED_TRACE(baseX);
        Rig rig{2, "m"};
        rig.g.soundOn = 0;
        rig.g.baseX = static_cast<i16>(baseX);
        rig.pc.display.fillBox(0, 0, 319, 199, 7);
        explodeBase(rig.g);
        Box touched;
        for (int y = 0; y < Display::kHeight; ++y) {
            for (int x = 0; x < Display::kWidth; ++x) {
                if (rig.pc.display.pixel(x, y) == 0) touched.add(x, y);
            }
        }
        EXPECT_EQ(touched.left, baseX - 3);
        EXPECT_EQ(touched.right, baseX + 15);
        EXPECT_EQ(touched.top, 174);
        EXPECT_EQ(touched.bottom, 185);
        // The final clear takes the whole 15 x 10 Base area.
        for (int y = 176; y <= 185; ++y) {
            for (int x = baseX; x <= baseX + 14; ++x) ASSERT_EQ(rig.pc.display.pixel(x, y), 0);
        }
    }
}

// Watches an explosion on an empty screen: every debris pixel seen lit.
struct DebrisSeen {
    std::set<Pixel> lit;
    std::set<Pixel> firstLit;  // the first picture with any debris in it
    int highestColour = 0;
};

DebrisSeen watchDebris(Rig& rig, int baseX) {
    DebrisSeen seen;
    rig.g.baseX = static_cast<i16>(baseX);
    ScreenWatch watch(rig.pc, [&](const Display& d) {
        std::set<Pixel> now;
        for (int y = 170; y <= 190; ++y) {
            for (int x = baseX - 5; x <= baseX + 20; ++x) {
                if (d.pixel(x, y) != 0) {
                    now.insert({x, y});
                    seen.highestColour = std::max(seen.highestColour, d.pixel(x, y));
                }
            }
        }
        if (seen.lit.empty()) seen.firstLit = now;
        seen.lit.insert(now.begin(), now.end());
    });
    explodeBase(rig.g);
    watch.finish();
    return seen;
}

TEST(Explosion, DebrisOfABaseAt265ReachesX278) {
    Rig rig{2, "m"};
    const DebrisSeen seen = watchDebris(rig, 265);

    std::set<Pixel> possible = debrisAt(265, 0);
    const std::set<Pixel> shifted = debrisAt(265, 1);
    possible.insert(shifted.begin(), shifted.end());
    Box box;
    for (const Pixel& p : seen.lit) {
        EXPECT_TRUE(possible.count(p)) << p.first << "," << p.second;
        box.add(p.first, p.second);
    }
    EXPECT_EQ(box.left, 265);   // pixel 16 with j = 0
    EXPECT_EQ(box.right, 278);  // pixel 17 with j = 1
    EXPECT_EQ(box.top, 174);
    EXPECT_EQ(box.bottom, 183);  // pixels 14 and 15 with j = 1
}

TEST(Explosion, TheFirstFrameIsShiftedByOneAndTheJitterEndsWhereItBegan) {
    Rig rig{2, "m"};
    ASSERT_EQ(rig.g.debrisJitter, 0);
    const DebrisSeen seen = watchDebris(rig, 100);
    ASSERT_FALSE(seen.firstLit.empty());
    const std::set<Pixel> shifted = debrisAt(100, 1);
    for (const Pixel& p : seen.firstLit)
        EXPECT_TRUE(shifted.count(p)) << p.first << "," << p.second;
    EXPECT_EQ(rig.g.debrisJitter, 0);  // flipped 40 times
}

TEST(Explosion, DebrisColoursRunUpToTheAdaptersRange) {
    // 0..3 on CGA, 0..16 on EGA (16 is drawn as 15, white), 0..100 on VGA.
    struct Case {
        int adapter;
        int lowestMax, highestMax;
    };
    for (const Case& k : {Case{0, 3, 3}, Case{1, 15, 15}, Case{2, 90, 100}}) {
        SCOPED_TRACE(k.adapter);
        Rig rig{k.adapter, "m"};
        const DebrisSeen seen = watchDebris(rig, 120);
        EXPECT_GE(seen.highestColour, k.lowestMax);
        EXPECT_LE(seen.highestColour, k.highestMax);
    }
}

TEST(Explosion, TonesFallFrom2000AndTheDebrisToneFrom595To200) {
    Rig rig{2, "m"};
    rig.g.baseX = 100;
    const std::uint64_t mark = rig.pc.speaker.toneCount();
    explodeBase(rig.g);
    const auto tones = tonesSince(rig.pc.speaker, mark);

    std::vector<int> expected;
    for (int f = 2000; f >= 800; f -= 50) expected.push_back(f);
    for (int pass = 1; pass <= 80; ++pass) {
        expected.push_back(600 - 5 * pass);
        expected.push_back(600 - 5 * pass - 100);
    }
    ASSERT_EQ(tones.size(), expected.size());
    for (std::size_t i = 0; i < tones.size(); ++i) {
        EXPECT_EQ(tones[i].frequency, expected[i]) << i;
        EXPECT_TRUE(lastsTicks(tones[i], 0.1)) << i;
    }
    // The running tone: 595 on the first pass, 200 on the last.
    EXPECT_EQ(tones[25].frequency, 595);
    EXPECT_EQ(tones[tones.size() - 2].frequency, 200);
}

TEST(Explosion, WithSoundOffItIdlesInsteadAndStillWaitsAtTheEnd) {
    Rig rig{2, "m"};
    rig.g.soundOn = 0;
    rig.g.baseX = 100;
    const std::uint64_t mark = rig.pc.speaker.toneCount();
    const std::uint64_t seed = 77;
    rig.pc.random.reseed(seed);
    const std::int64_t start = rig.pc.clock.now();
    std::int64_t lastChange = start;
    {
        ScreenWatch watch(rig.pc, [&](const Display&) { lastChange = rig.pc.clock.now(); });
        explodeBase(rig.g);
    }
    const std::int64_t end = rig.pc.clock.now();

    EXPECT_TRUE(tonesSince(rig.pc.speaker, mark).empty());
    // 500 idle iterations once per pass, 80 passes, on top of the draws and plots.
    const CostModel& costs = rig.pc.costs;
    EXPECT_GE(lastChange - start,
              80 * 500 * costs.idleIteration + 17 * 2 * 40 * (costs.randomUnit + costs.plot));
    // After the final clear, waitSeconds(0.3): at least 0.3 s less one clock tick.
    EXPECT_GE(end - lastChange, 300'000'000 - Clock::kNsPerSecond / 18);
    EXPECT_LE(end - lastChange, 300'000'000 + Clock::kNsPerSecond / 18);

    // A draw for every debris pixel on both passes: 17 x 2 x 40.
    Pc scratch;
    scratch.random.reseed(seed);
    for (int i = 0; i < 17 * 2 * 40; ++i) scratch.random.randomUnit();
    EXPECT_EQ(rig.pc.random.state(), scratch.random.state());
}

// A one-player game at the moment a bomb has struck the Base at x 100 (the
// bomb step has already freed the striking bomb's slot).
class DestroyBase : public ::testing::Test {
  protected:
    DestroyBase() {
        placeFormation(g, 30, 45);
        playerOneInPlay(g);
        g.firstTurn = 0;
        g.baseX = g.prevBaseX = 100;
        d.putImage(100, 176, g.images.BaseImage, PutAction::Xor);
        d.fillBox(240, 150, 256, 165, 7);  // a shield under one of the falling bombs
        placeBomb(g, 2, 60, 100);
        placeBomb(g, 9, 245, 152);
        g.bombCursor = 5;
        placeMissile(g, 150, 120);
        rig.pc.armTimer(30 * Clock::kNsPerSecond);
    }

    Rig rig{2, "m"};
    Game& g = rig.g;
    Display& d = rig.pc.display;
};

TEST_F(DestroyBase, WithLivesLeftTheHiddenMissileIsShownAgainAndFliesOn) {
    destroyBase(g);

    EXPECT_EQ(g.lives, 2);
    EXPECT_EQ(g.shotReady, 0);
    EXPECT_EQ(g.shotX, 150);
    EXPECT_EQ(g.shotY, 120);
    EXPECT_TRUE(showsImage(d, 150, 120, g.images.ShotImage));
    // Every other bomb erased without effect; the shield under one is whole.
    for (int c = 1; c <= kColumns; ++c) EXPECT_EQ(g.bombActive[c], 0);
    EXPECT_EQ(g.bombCursor, 0);
    EXPECT_EQ(d.pixel(60, 100), 0);
    for (int y = 150; y <= 165; ++y) {
        for (int x = 240; x <= 256; ++x) ASSERT_EQ(d.pixel(x, y), 7);
    }
    // The Base at 100 is gone; the lives display shows the loss.
    for (int y = 176; y <= 185; ++y) {
        for (int x = 97; x <= 115; ++x) ASSERT_EQ(d.pixel(x, y), 0);
    }
    EXPECT_EQ(screenText(d, 25, 1, 3), " 2 ");
    EXPECT_TRUE(showsImage(d, 26, 191, g.images.BaseImage));
}

TEST_F(DestroyBase, OnTheLastLifeTheMissileIsNotShownAgain) {
    g.lives = 1;
    destroyBase(g);

    EXPECT_EQ(g.lives, 0);
    EXPECT_EQ(g.shotReady, 1);
    for (int y = 120; y <= 123; ++y) EXPECT_EQ(d.pixel(150, y), 0);
    EXPECT_EQ(screenText(d, 25, 1, 3), " 0 ");
}

TEST_F(DestroyBase, AMysteryShipInFlightFliesOnInAOnePlayerGame) {
    placeShip(g, 50);
    destroyBase(g);
    EXPECT_EQ(g.mysteryActive, 1);
    EXPECT_EQ(g.mysteryX, 50);
    EXPECT_TRUE(showsImage(d, 50, 15, g.images.MysteryImage));
}

TEST_F(DestroyBase, NoMysteryShipIsLaunchedWhileTheBaseExplodes) {
    int launches = 0;
    rig.pc.setTimerHandler([&] { ++launches; });
    rig.pc.armTimer(Clock::kNsPerSecond / 2);  // would fall due during the explosion
    destroyBase(g);
    EXPECT_EQ(launches, 0);
}

// Needs startTurn and the mystery timer steps of the turn sequence: the next
// turn's Base stands at 10 and the timer runs again only while lives are left.
TEST_F(DestroyBase, TheNextTurnPlacesANewBaseAtTenAndRearmsTheTimerOnlyWithLivesLeft) {
    g.lives = 2;
    destroyBase(g);
    EXPECT_EQ(g.baseX, 10);
    EXPECT_TRUE(showsImage(d, 10, 176, g.images.BaseImage));
    EXPECT_TRUE(rig.pc.timerEnabled());

    g.lives = 1;
    destroyBase(g);
    EXPECT_FALSE(rig.pc.timerEnabled());
}

}  // namespace
}  // namespace glorpak
