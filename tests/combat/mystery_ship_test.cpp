/*
 * Tests the mystery ship's launch, flight and hit scoring by calling launchMysteryShip,
 * stepMysteryShip and hitMysteryShip directly on a medium-speed rig, and by firing launches from a
 * timer handler. Each check follows launch state, x position and direction, the tones on the
 * speaker, and what the display shows frame by frame. Seeds picked with seedWhere fix the first
 * random draw, which chooses the side a ship starts from and the drawn points of a hit. hitShipAt
 * places a ship, runs a hit under a ScreenWatch, and returns when the points text appeared and
 * when it was erased.
 */
#include "combat/mystery_ship.h"

#include <gtest/gtest.h>

#include <cmath>

#include "flow/waves.h"
#include "support/fight_fixture.h"
#include "support/rig.h"

namespace glorpak {
namespace {

using testing::Rig;
using namespace testing::fight;

// A first draw below one half makes the ship start at the left edge; rightSeed covers the other
// half of the range.
std::uint64_t leftSeed() {
    return seedWhere(1, [](const std::vector<float>& u) { return u[0] < 0.5f; });
}
std::uint64_t rightSeed() {
    return seedWhere(1, [](const std::vector<float>& u) { return u[0] >= 0.5f; });
}

// A player in the middle of a wave, sound on, no ship yet.
void prepare(Game& g) {
    playerOneInPlay(g);
    // Ten kills keeps the Formation below the 40-kill limit at which launches are refused.
    g.invadersKilled = 10;
    g.shotsFired = 3;
}

// The launch rule is checked on both sides of each limit: 39 kills launches, 40 does not, and any
// ship already flying blocks a new one.
TEST(MysteryLaunch, IsRefusedWhileAShipFliesOrOnce40InvadersAreDown) {
    struct Case {
        int active, killed;
        bool launches;
    };
    for (const Case& k :
         {Case{1, 0, false}, Case{0, 40, false}, Case{0, 55, false}, Case{0, 39, true}}) {
        SCOPED_TRACE(::testing::Message() << k.active << " " << k.killed);
        Rig rig{2, "m"};
        Game& g = rig.g;
        prepare(g);
        g.mysteryActive = static_cast<i16>(k.active);
        g.invadersKilled = static_cast<i16>(k.killed);
        g.mysteryX = 123;
        const std::uint64_t before = rig.pc.random.state();
        launchMysteryShip(g);
        // A refused launch with active 1 leaves the ship flying, so active stays 1 in that case
        // too.
        EXPECT_EQ(g.mysteryActive, k.launches || k.active ? 1 : 0);
        if (k.launches) {
            EXPECT_NE(g.mysteryX, 123);
        } else {
            EXPECT_EQ(g.mysteryX, 123);
            // A refused launch makes no draw, so the random state still matches the one read
            // before the call.
            EXPECT_EQ(rig.pc.random.state(), before);  // no draw
            EXPECT_TRUE(screenBlank(rig.pc.display));
        }
    }
}

TEST(MysteryLaunch, StartsAtTenMovingRightOrAt265MovingLeft) {
    struct Case {
        std::uint64_t seed;
        const char* speed;
        int x, dx;
    };
    // The side comes from the seed and the speed letter sets the step: 2 pixels per move at "m", 1
    // at "s".
    const Case cases[] = {{leftSeed(), "m", 10, 2},
                          {rightSeed(), "m", 265, -2},
                          {leftSeed(), "s", 10, 1},
                          {rightSeed(), "s", 265, -1}};
    for (const Case& k : cases) {
        SCOPED_TRACE(::testing::Message() << k.speed << " " << k.x);
        Rig rig{2, k.speed};
        Game& g = rig.g;
        prepare(g);
        rig.pc.random.reseed(k.seed);
        launchMysteryShip(g);
        EXPECT_EQ(g.mysteryActive, 1);
        // mysteryMoveDue starts at 1, so the first step after a launch moves the ship.
        EXPECT_EQ(g.mysteryMoveDue, 1);
        EXPECT_EQ(g.mysteryX, k.x);
        EXPECT_EQ(g.mysteryDX, k.dx);
        EXPECT_TRUE(showsImage(rig.pc.display, k.x, 15, g.images.MysteryImage));
    }
}

TEST(MysteryLaunch, ARefusedTimerEventIsNotRemembered) {
    Rig rig{2, "m"};
    Game& g = rig.g;
    prepare(g);
    rig.pc.setTimerHandler([&g] { launchMysteryShip(g); });
    const std::int64_t start = rig.pc.clock.now();
    armMysteryTimer(g);
    // The first timer event, before 31 s, finds a ship and is refused; the next launch only comes
    // between 59 and 61 s.
    g.mysteryActive = 1;  // a ship is flying when the first event comes
    rig.pc.waitUntil(start + 31 * Clock::kNsPerSecond);
    g.mysteryActive = 0;  // it has left
    // A refused event is not remembered, so the ship's leaving at 31 s launches nothing.
    rig.pc.waitUntil(start + 59 * Clock::kNsPerSecond);
    EXPECT_EQ(g.mysteryActive, 0);
    rig.pc.waitUntil(start + 61 * Clock::kNsPerSecond);
    EXPECT_EQ(g.mysteryActive, 1);
}

TEST(MysteryFlight, MovesOnEverySecondCallWithAThreeToneWarble) {
    Rig rig{2, "m"};
    Game& g = rig.g;
    prepare(g);
    rig.pc.random.reseed(leftSeed());
    launchMysteryShip(g);

    // Moves alternate with skipped calls: from x 10 at dx 2, calls 0, 2 and 4 move the ship to 12,
    // 14 and 16.
    const int expectedX[] = {12, 12, 14, 14, 16};
    for (int call = 0; call < 5; ++call) {
        SCOPED_TRACE(call);
        const std::uint64_t mark = rig.pc.speaker.toneCount();
        stepMysteryShip(g);
        EXPECT_EQ(g.mysteryX, expectedX[call]);
        const auto tones = tonesSince(rig.pc.speaker, mark);
        if (call % 2 == 0) {  // the first call after the launch moves
            ASSERT_EQ(tones.size(), 3u);
            EXPECT_EQ(tones[0].frequency, 1000);
            EXPECT_EQ(tones[1].frequency, 2000);
            EXPECT_EQ(tones[2].frequency, 3000);
            for (const Tone& t : tones) EXPECT_TRUE(lastsTicks(t, 0.035));
        } else {
            EXPECT_TRUE(tones.empty());
        }
        // Only the ship at its new place is on the screen.
        EXPECT_TRUE(showsImage(rig.pc.display, g.mysteryX, 15, g.images.MysteryImage));
        // Erasing the ship by XOR must leave a blank screen, which proves no earlier copy was left
        // behind; the second XOR draws it back for the next call.
        rig.pc.display.putImage(g.mysteryX, 15, g.images.MysteryImage, PutAction::Xor);
        EXPECT_TRUE(screenBlank(rig.pc.display));
        rig.pc.display.putImage(g.mysteryX, 15, g.images.MysteryImage, PutAction::Xor);
    }
}

TEST(MysteryFlight, IsSilentWithSoundOff) {
    Rig rig{2, "m"};
    Game& g = rig.g;
    prepare(g);
    g.soundOn = 0;
    launchMysteryShip(g);
    const std::uint64_t mark = rig.pc.speaker.toneCount();
    for (int i = 0; i < 6; ++i) stepMysteryShip(g);
    EXPECT_TRUE(tonesSince(rig.pc.speaker, mark).empty());
}

TEST(MysteryFlight, LeavesTheFieldPastTenOr265) {
    struct Case {
        const char* speed;
        bool fromLeft;
        int lastDrawn, exitX;
    };
    // From the left at "m" the ship is drawn at 10, 12, ..., 264 and leaves on reaching 266 past
    // 265; from the right it leaves on reaching 9 below 10.
    const Case cases[] = {
        {"m", true, 264, 266}, {"m", false, 11, 9}, {"s", true, 265, 266}, {"s", false, 10, 9}};
    for (const Case& k : cases) {
        SCOPED_TRACE(::testing::Message()
                     << k.speed << (k.fromLeft ? " from the left" : " from the right"));
        Rig rig{2, k.speed};
        Game& g = rig.g;
        prepare(g);
        rig.pc.random.reseed(k.fromLeft ? leftSeed() : rightSeed());
        launchMysteryShip(g);
        int lastDrawn = g.mysteryX;
        int calls = 0;
        // The 1000-call cap stops the loop if a ship never leaves the field.
        while (g.mysteryActive == 1 && calls < 1000) {
            stepMysteryShip(g);
            ++calls;
            if (g.mysteryActive == 1) lastDrawn = g.mysteryX;
        }
        EXPECT_EQ(lastDrawn, k.lastDrawn);
        EXPECT_EQ(g.mysteryX, k.exitX);
        // Only every second call moves and the first call moves, so n moves take 2n - 1 calls; at
        // "m" from the left, (266 - 10) / 2 = 128 moves take 255 calls.
        const int moves = (k.exitX - (k.fromLeft ? 10 : 265)) / g.mysteryDX;
        EXPECT_EQ(calls, 2 * moves - 1);
        EXPECT_TRUE(screenBlank(rig.pc.display));
    }
}

// What a hit showed and did.
struct HitSeen {
    bool pointsShown = false;
    // Clock readings in nanoseconds, -1 while that moment has not been seen.
    std::int64_t shownAt = -1, erasedAt = -1;
};

// A ship at `x` struck by the missile; watches the points text at row 3.
HitSeen hitShipAt(Rig& rig, int x, const std::string& points) {
    Game& g = rig.g;
    placeShip(g, x);
    // With shotReady at 0 the missile counts as spent, so the test can check that the hit gives it
    // back.
    g.shotReady = 0;  // stepMissile has already taken the missile off
    // Text cells are 8 pixels wide and counted from 1, so x 100 gives column 13 and x 265 gives 33
    // + 1 = 34.
    const int column = x / 8 + 1;
    HitSeen seen;
    {
        ScreenWatch watch(rig.pc, [&](const Display& d) {
            const bool shown = screenText(d, 3, column, static_cast<int>(points.size())) == points;
            // The first frame showing the points sets shownAt, and the first later frame without
            // them sets erasedAt.
            if (shown && !seen.pointsShown) seen.shownAt = rig.pc.clock.now();
            if (!shown && seen.pointsShown && seen.erasedAt < 0) seen.erasedAt = rig.pc.clock.now();
            seen.pointsShown = seen.pointsShown || shown;
        });
        hitMysteryShip(g);
        watch.finish();
    }
    return seen;
}

// A seed whose first draw gives the value index 1..4 (draw times 3, plus 1, rounded).
std::uint64_t indexSeed(int index) {
    // The draw u lies in [0, 1), so u * 3 + 1 rounds to an index from 1 to 4.
    return seedWhere(1, [index](const std::vector<float>& u) {
        return static_cast<int>(std::nearbyint(u[0] * 3.0f + 1.0f)) == index;
    });
}

TEST(MysteryHit, ScoresADrawnValueOr300OnTheWaves6th25th44thMissile) {
    struct Case {
        float shotsFired;
        int index;
        int value;
    };
    // The draw maps indexes 1 to 4 to 50, 100, 150 and 125; counters 0, 19 and 38 score 300
    // whatever the index, while -1, -6, 18 and 20 take the drawn value.
    const Case cases[] = {
        {-1, 1, 50},  {-1, 2, 100}, {-1, 3, 150}, {-1, 4, 125},  // the 5th missile: drawn
        {0, 1, 300},  {0, 4, 300},  {19, 2, 300}, {38, 3, 300},  // the 6th, 25th, 44th
        {-6, 2, 100}, {18, 2, 100}, {20, 3, 150},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(::testing::Message() << "shotsFired " << k.shotsFired << " index " << k.index);
        Rig rig{2, "m"};
        Game& g = rig.g;
        prepare(g);
        g.soundOn = 0;
        g.shotsFired = k.shotsFired;
        g.score = 1000;
        g.highScore = 5000;
        rig.pc.random.reseed(indexSeed(k.index));
        const std::string points = " " + std::to_string(k.value) + " ";
        const HitSeen seen = hitShipAt(rig, 100, points);

        EXPECT_TRUE(seen.pointsShown);
        EXPECT_EQ(g.score, 1000 + k.value);
        // The score line shows six characters from column 7 of row 1, right-aligned, so 1100
        // appears as "  1100".
        EXPECT_EQ(screenText(rig.pc.display, 1, 7, 6), "  " + std::to_string(1000 + k.value));
    }
}

TEST(MysteryHit, ShowsThePointsAtRowThreeFromColumnXOver8PlusOneThenErasesThem) {
    struct Case {
        int x, column;
    };
    // The x values cover both launch points and one mid-field position, with columns worked out as
    // in hitShipAt.
    for (const Case& k : {Case{10, 2}, Case{265, 34}, Case{100, 13}}) {
        SCOPED_TRACE(k.x);
        Rig rig{2, "m"};
        Game& g = rig.g;
        prepare(g);
        g.shotsFired = 0;  // a lucky shot, so the points are always 300
        const HitSeen seen = hitShipAt(rig, k.x, " 300 ");
        const Display& d = rig.pc.display;

        EXPECT_TRUE(seen.pointsShown);
        EXPECT_GE(seen.erasedAt, 0);
        EXPECT_EQ(screenText(d, 3, k.column, 4), "    ");
        EXPECT_EQ(g.mysteryActive, 0);
        EXPECT_EQ(g.shotReady, 1);
        // The ship is gone and nothing else was left in its band.
        for (int y = 8; y < 30; ++y) {
            for (int x = 0; x < Display::kWidth; ++x) ASSERT_EQ(d.pixel(x, y), 0) << x << "," << y;
        }
    }
}

TEST(MysteryHit, PointsAreInTheScoreColour) {
    Rig rig{1, "m"};  // EGA: yellow
    Game& g = rig.g;
    prepare(g);
    g.shotsFired = 0;
    placeShip(g, 100);
    std::vector<int> colours;
    {
        ScreenWatch watch(rig.pc, [&](const Display& d) {
            // " 300 " begins at column 13 for x 100, so column 14 holds the '3' whose ink is
            // sampled.
            if (colours.empty() && screenText(d, 3, 13, 5) == " 300 ")
                colours = inkColours(d, 3, 14);
        });
        hitMysteryShip(g);
    }
    ASSERT_FALSE(colours.empty());
    // On the EGA rig the score colour is 14, and every ink pixel of the digit must use it.
    for (int c : colours) EXPECT_EQ(c, 14);
}

TEST(MysteryHit, BuzzesWith240TonesOrPausesFourTenthsOfASecond) {
    {
        Rig rig{2, "m"};
        prepare(rig.g);
        const std::uint64_t mark = rig.pc.speaker.toneCount();
        hitShipAt(rig, 100, " 100 ");
        const auto tones = tonesSince(rig.pc.speaker, mark);
        // Then showScore adds nothing: no bonus at these scores.
        ASSERT_EQ(tones.size(), 240u);
        for (std::size_t i = 0; i < tones.size(); ++i) {
            // The buzz alternates 900 and 100, beginning with 900, and every tone has the same
            // length.
            EXPECT_EQ(tones[i].frequency, i % 2 == 0 ? 900 : 100) << i;
            EXPECT_TRUE(lastsTicks(tones[i], 0.1)) << i;
        }
    }
    {
        Rig rig{2, "m"};
        prepare(rig.g);
        rig.g.soundOn = 0;
        rig.g.shotsFired = 0;
        const std::uint64_t mark = rig.pc.speaker.toneCount();
        const HitSeen seen = hitShipAt(rig, 100, " 300 ");
        EXPECT_TRUE(tonesSince(rig.pc.speaker, mark).empty());
        // Shown, then waitSeconds(0.4), the score, and the blanks.
        const std::int64_t shown = seen.erasedAt - seen.shownAt;
        // The points stay up about 0.4 s; the window allows one clock tick (1/18 s) either way,
        // plus 20 ms for drawing the score and the blanks.
        EXPECT_GE(shown, 400'000'000 - Clock::kNsPerSecond / 18);
        EXPECT_LE(shown, 400'000'000 + Clock::kNsPerSecond / 18 + 20'000'000);
    }
}

TEST(MysteryHit, ATimerEventDuringTheBuzzLaunchesNothing) {
    // The ship stays active until the buzz has ended, so the events that fall
    // due while the tones hold the game are refused.
    Rig rig{2, "m"};
    Game& g = rig.g;
    prepare(g);
    placeShip(g, 100);
    rig.pc.setTimerHandler([&g] { launchMysteryShip(g); });
    const std::int64_t start = rig.pc.clock.now();
    // An event due 0.3 s after start falls inside the buzz, which lasts at least 0.5 s.
    rig.pc.armTimer(Clock::kNsPerSecond * 3 / 10);
    hitMysteryShip(g);
    // The 240 tones held the game past at least one event.
    ASSERT_GE(rig.pc.clock.now() - start, Clock::kNsPerSecond / 2);
    EXPECT_EQ(g.mysteryActive, 0);
}

TEST(MysteryHit, TheScoreStopsAt999999) {
    Rig rig{2, "m"};
    Game& g = rig.g;
    prepare(g);
    g.soundOn = 0;
    g.shotsFired = 0;
    // 999900 + 300 would pass six digits, so the score is held at 999999.
    g.score = 999'900;
    g.bonusAwarded = 1;
    hitShipAt(rig, 100, " 300 ");
    EXPECT_EQ(g.score, 999'999);
    EXPECT_EQ(screenText(rig.pc.display, 1, 7, 6), "999999");
}

}  // namespace
}  // namespace glorpak
