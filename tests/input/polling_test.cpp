// Per-cell input polling: at most one keyboard flag per poll in its order of
// priority, the sound switch, quitting, and the demonstration's autopilot.
#include "input/polling.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "combat/base_missile.h"
#include "input/key_routine.h"
#include "input/mouse_input.h"
#include "support/play_fixture.h"
#include "support/rig.h"

namespace glorpak {
namespace {

using testing::Rig;
using namespace testing::play;

// A real two-player game in play, Base at 100, missile ready, no mouse.
// (VGA medium: baseStep 1.)
struct PollRig : Rig {
    // Xor-draws the Base at row 176 so the screen matches baseX = 100 before any poll. The
    // platform key vector is saved before the game's key routine is put in its place.
    PollRig() {
        g.demoMode = 0;
        g.lives = 3;
        g.playerCount = 2;
        g.soundOn = 1;
        g.shotReady = 1;
        g.baseX = g.prevBaseX = 100;
        g.pc.display.putImage(100, 176, g.images.BaseImage, PutAction::Xor);
        saveKeyVector(g);
        installKeyRoutine(g);
    }
};

// The single effect whatHappened reports for one poll.
enum class Acted { Nothing, Fired, Right, Left, Sound, Quit };

// Effects are checked in the priority order under test, and the first difference wins. A poll that
// both fired and moved would report only Fired. Quitting is seen as lives falling to 0.
Acted whatHappened(const Game& g, int baseBefore, float shotsBefore, int soundBefore) {
    if (g.shotsFired != shotsBefore) return Acted::Fired;
    if (g.baseX > baseBefore) return Acted::Right;
    if (g.baseX < baseBefore) return Acted::Left;
    if (g.soundOn != soundBefore) return Acted::Sound;
    if (g.lives == 0) return Acted::Quit;
    return Acted::Nothing;
}

// One table row: flags is the KeyFlags state before the poll, after is the state expected
// afterwards, and acted is the one visible effect.
struct PriorityCase {
    const char* name;
    KeyFlags flags;  // arrowsHeld, fireRequest, soundRequest, quitRequest, spaceLatch
    bool inFlight;   // a missile already flies
    Acted acted;
    KeyFlags after;
};

// arrowsHeld describes held keys, so a poll never clears it: 1 walks right, 2 walks left, and 3
// holds both, which cancel and let lower flags through. Only the request acted on is cleared. For
// example, "sound before quit" starts at {0,0,1,1,0}, toggles sound and ends at {0,0,0,1,0}. A
// fire clears fireRequest but leaves spaceLatch set.
TEST(PollInput, ActsOnAtMostOneKeyboardFlagInItsOrder) {
    const std::vector<PriorityCase> cases = {
        {"nothing", {0, 0, 0, 0, 0}, false, Acted::Nothing, {0, 0, 0, 0, 0}},
        {"fire", {0, 1, 0, 0, 1}, false, Acted::Fired, {0, 0, 0, 0, 1}},
        {"fire wins over a held arrow", {1, 1, 0, 0, 1}, false, Acted::Fired, {1, 0, 0, 0, 1}},
        {"fire while a missile flies is used up",
         {0, 1, 0, 0, 1},
         true,
         Acted::Nothing,
         {0, 0, 0, 0, 1}},
        {"right", {1, 0, 0, 0, 0}, false, Acted::Right, {1, 0, 0, 0, 0}},
        {"left", {2, 0, 0, 0, 0}, false, Acted::Left, {2, 0, 0, 0, 0}},
        {"right before sound", {1, 0, 1, 0, 0}, false, Acted::Right, {1, 0, 1, 0, 0}},
        {"left before quit", {2, 0, 0, 1, 0}, false, Acted::Left, {2, 0, 0, 1, 0}},
        {"both arrows let sound through", {3, 0, 1, 0, 0}, false, Acted::Sound, {3, 0, 0, 0, 0}},
        {"both arrows let quit through", {3, 0, 0, 1, 0}, false, Acted::Quit, {3, 0, 0, 0, 0}},
        {"sound before quit", {0, 0, 1, 1, 0}, false, Acted::Sound, {0, 0, 0, 1, 0}},
        {"quit", {0, 0, 0, 1, 0}, false, Acted::Quit, {0, 0, 0, 0, 0}},
    };
    for (const PriorityCase& c : cases) {
        // A fresh rig per case keeps shots, position and sound from carrying over between rows.
        PollRig rig;
        Game& g = rig.g;
        // With a missile already flying, the fire request is used up, yet shotsFired stays put, so
        // the poll reports Nothing.
        if (c.inFlight) fireMissile(g);
        g.keyFlags = c.flags;
        const int base = g.baseX;
        const float shots = g.shotsFired;
        const int sound = g.soundOn;
        pollInput(g);
        EXPECT_EQ(whatHappened(g, base, shots, sound), c.acted) << c.name;
        const KeyFlags& k = g.keyFlags;
        EXPECT_EQ(k.arrowsHeld, c.after.arrowsHeld) << c.name;
        EXPECT_EQ(k.fireRequest, c.after.fireRequest) << c.name;
        EXPECT_EQ(k.soundRequest, c.after.soundRequest) << c.name;
        EXPECT_EQ(k.quitRequest, c.after.quitRequest) << c.name;
        EXPECT_EQ(k.spaceLatch, c.after.spaceLatch) << c.name;
        // Quitting sets lives to 0 and playerCount to 1, so the game ends instead of passing to
        // the second player.
        if (c.acted == Acted::Quit) {
            EXPECT_EQ(g.playerCount, 1) << c.name << ": the game ends instead of changing player";
        } else {
            EXPECT_EQ(g.lives, 3) << c.name;
            EXPECT_EQ(g.playerCount, 2) << c.name;
        }
    }
}

TEST(PollInput, FireAndArrowTogetherFireFirstThenMove) {
    PollRig rig;
    Game& g = rig.g;
    // Right is pressed before Space, yet the first poll fires and does not move. The arrow is
    // still held, so the next two polls each move by baseStep 1, reaching 102.
    keyRoutine(g, kRight);
    keyRoutine(g, kSpace);
    pollInput(g);
    EXPECT_EQ(g.shotReady, 0);
    EXPECT_EQ(g.baseX, 100);
    pollInput(g);
    pollInput(g);
    EXPECT_EQ(g.baseX, 102);
}

TEST(PollInput, QuitWaitsForTheHeldArrowThenEndsTheGame) {
    PollRig rig;
    Game& g = rig.g;
    keyRoutine(g, kLeft);
    keyRoutine(g, kEsc);
    // The held left arrow outranks the Esc request for five polls: 100 − 5 = 95, and lives stay at
    // 3.
    for (int i = 0; i < 5; ++i) pollInput(g);
    EXPECT_EQ(g.lives, 3);
    EXPECT_EQ(g.baseX, 95);
    // Releasing left clears arrowsHeld, so the very next poll takes the waiting quit.
    keyRoutine(g, kLeftUp);
    pollInput(g);
    EXPECT_EQ(g.lives, 0);
    EXPECT_EQ(g.playerCount, 1);
}

TEST(ToggleSound, FlipsBetweenOneAndZero) {
    PollRig rig;
    Game& g = rig.g;
    toggleSound(g);
    EXPECT_EQ(g.soundOn, 0);
    toggleSound(g);
    EXPECT_EQ(g.soundOn, 1);
}

TEST(PollInput, TheMouseActsFirstAndTheKeyboardFlagAsWell) {
    PollRig rig;
    Game& g = rig.g;
    // resetMouse must find the rig's mouse before motion counts. The motion queued at the current
    // instant is handed over during this poll.
    resetMouse(g);
    ASSERT_EQ(g.mousePresent, 1);
    g.pc.queueInputAt(g.pc.clock.now(), InputEvent::motion(40, 0));
    keyRoutine(g, kS);
    pollInput(g);
    // The Base moves by mouseSteps × baseStep from the mouse, and the keyboard's sound request is
    // still acted on in the same poll.
    EXPECT_EQ(g.baseX, 100 + g.mouseSteps * g.baseStep) << "the mouse moved the Base";
    EXPECT_EQ(g.soundOn, 0) << "and the sound request was acted on in the same poll";
}

TEST(PollInput, TheDemonstrationLooksAtNoFlags) {
    PollRig rig;
    Game& g = rig.g;
    // The game's routine is removed so that the platform handler is in force, as in a real
    // demonstration. The flags are then set by hand.
    removeKeyRoutine(g);
    g.demoMode = 1;
    g.wanderCount = 0;
    g.keyFlags.quitRequest = 1;
    g.keyFlags.fireRequest = 1;
    // The demonstration ignores both flags and leaves them set. wanderCount going from 0 to 1
    // shows the autopilot ran.
    pollInput(g);
    EXPECT_EQ(g.lives, 3);
    EXPECT_EQ(g.keyFlags.quitRequest, 1);
    EXPECT_EQ(g.keyFlags.fireRequest, 1);
    EXPECT_EQ(g.wanderCount, 1) << "the autopilot played instead";
}

// --- the autopilot ---

// The demonstration game in play: the platform's keyboard handler in force,
// one base, the missile kept busy unless a test frees it.
struct DemoRig : Rig {
    // The seed makes the random draws repeatable, so the autopilot tests can predict each poll.
    explicit DemoRig(std::uint64_t seed = 7) : Rig(2, "m", PcSetup{.seed = seed}) {
        g.demoMode = 1;
        g.lives = 1;
        g.playerCount = 1;
        g.soundOn = 0;
        g.shotReady = 1;
        g.baseX = g.prevBaseX = 100;
    }
};

TEST(Autopilot, AnyKeyEndsTheDemonstrationWithoutAMoveOrShot) {
    DemoRig rig;
    Game& g = rig.g;
    // Scan code 0x1E is queued for the current instant so the poll sees it at once.
    g.pc.queueInputAt(g.pc.clock.now(), InputEvent::key(0x1E));  // A
    const auto randomBefore = g.pc.random.state();
    pollInput(g);
    EXPECT_EQ(g.lives, 0);
    // The key ends the demonstration before any autopilot step: it reaches pendingKey, no move or
    // shot happens and the random state is untouched.
    EXPECT_EQ(g.pendingKey, "a");
    EXPECT_EQ(g.baseX, 100);
    EXPECT_EQ(g.shotReady, 1);
    EXPECT_EQ(g.pc.random.state(), randomBefore) << "no draw is made";
}

// Near an edge the autopilot drifts back one poll in four and never shoots in
// a poll in which it moved; otherwise it shoots one poll in three. One draw
// per test reached, in order.
TEST(Autopilot, NearAnEdgeItDriftsBackAndShootsOnlyWhenItDidNotMove) {
    struct Edge {
        int baseX;
        int direction;
    };
    // Positions 10 and 49 lie below 50 and drift right. Positions 241 and 265 lie above 240 and
    // drift left.
    for (const Edge edge : {Edge{10, +1}, Edge{49, +1}, Edge{241, -1}, Edge{265, -1}}) {
        const std::uint64_t seed = 11;
        DemoRig rig(seed);
        Game& g = rig.g;
        // Replays the draws the seeded rig will make, so next tracks which draw each poll uses.
        const std::vector<float> draws = testing::fight::firstDraws(seed, 2000);
        std::size_t next = 0;
        int moves = 0;
        int shots = 0;
        const int polls = 400;
        for (int poll = 0; poll < polls; ++poll) {
            // Resetting position and readiness makes every poll start from the same edge state.
            g.baseX = g.prevBaseX = static_cast<i16>(edge.baseX);
            g.shotReady = 1;
            const float shotsBefore = g.shotsFired;
            pollInput(g);
            const bool moved = g.baseX != edge.baseX;
            const bool shot = g.shotsFired != shotsBefore;
            if (shot) g.pc.display.putImage(g.shotX, g.shotY, g.images.ShotImage, PutAction::Xor);
            // What the rules make of the draws.
            const bool expectMove = static_cast<int>(draws[next++] * 4.0f) == 1;
            // The && skips the shot draw after a move, matching code that makes no second draw
            // then. A shot needs a draw in [1/3, 2/3): for example, 0.5 × 3 = 1.5.
            const bool expectShot = !expectMove && static_cast<int>(draws[next++] * 3.0f) == 1;
            ASSERT_EQ(moved, expectMove) << "baseX " << edge.baseX << ", poll " << poll;
            ASSERT_EQ(shot, expectShot) << "baseX " << edge.baseX << ", poll " << poll;
            if (moved) {
                EXPECT_EQ(g.baseX, edge.baseX + edge.direction * g.baseStep)
                    << "baseX " << edge.baseX;
            }
            moves += moved;
            shots += shot;
            EXPECT_EQ(g.wanderCount, 0) << "the edge rule leaves the wander count alone";
        }
        // The tolerance of 40 is set around the expected 100 moves in 400 polls and about 100
        // shots among the rest.
        EXPECT_NEAR(moves, polls / 4.0, 40) << "baseX " << edge.baseX;
        EXPECT_NEAR(shots, (polls - moves) / 3.0, 40) << "baseX " << edge.baseX;
    }
}

TEST(Autopilot, AtFiftyAndTwoHundredFortyItWanders) {
    // At exactly 50 and 240 the edge rule does not apply, so the wander cycle runs. Count 11 lies
    // within 0 to 60 and walks right by one.
    for (int x : {50, 240}) {
        DemoRig rig;
        Game& g = rig.g;
        g.baseX = g.prevBaseX = static_cast<i16>(x);
        g.wanderCount = 10;
        pollInput(g);
        EXPECT_NE(g.wanderCount, 10) << "baseX " << x;
        EXPECT_EQ(g.baseX, x + 1) << "count 11 walks right";
    }
}

// In the middle the autopilot walks a cycle of 151 polls: right while the
// count is 0 to 60, left while it is 61 to 150, with a rare jump to 140.
TEST(Autopilot, InTheMiddleItWalksACycleOf151Polls) {
    // Seed 3 fixes the jump draws. Resetting baseX to 145 each poll keeps the Base in the middle.
    DemoRig rig(3);
    Game& g = rig.g;
    g.wanderCount = 0;  // as at program start
    g.shotReady = 0;    // a missile flies: the shot draw is made but nothing is fired
    std::vector<int> counts;
    int jumps = 0;
    for (int poll = 0; poll < 3000; ++poll) {
        g.baseX = g.prevBaseX = 145;
        const int before = g.wanderCount;
        pollInput(g);
        const int count = g.wanderCount;
        if (poll == 0) {
            EXPECT_EQ(count, 1) << "the very first cycle begins at count 1";
        }
        // A jump is reaching 140 from anything but 139.
        const bool jumped = count == 140 && before != 139;
        jumps += jumped;
        if (!jumped) {
            // Without a jump the count rises by one and wraps from 150 to 0, which gives 151
            // values.
            EXPECT_EQ(count, before == 150 ? 0 : before + 1) << "poll " << poll;
        }
        // The count checked is the one after the poll: above 60 the Base ends at 144, otherwise at
        // 146.
        EXPECT_EQ(g.baseX, count > 60 ? 144 : 146) << "count " << count;
        counts.push_back(count);
    }
    // Between two returns to 0 without a jump there are exactly 151 polls.
    int fullCycles = 0;
    int lastZero = -1;
    bool jumpSinceZero = false;
    // A second pass measures the spacing of zeros, skipping any stretch that contains a jump.
    for (int i = 0; i < static_cast<int>(counts.size()); ++i) {
        if (counts[static_cast<std::size_t>(i)] == 140 && i > 0 &&
            counts[static_cast<std::size_t>(i - 1)] != 139) {
            jumpSinceZero = true;
        }
        if (counts[static_cast<std::size_t>(i)] == 0) {
            if (lastZero >= 0 && !jumpSinceZero) {
                EXPECT_EQ(i - lastZero, 151);
                ++fullCycles;
            }
            lastZero = i;
            jumpSinceZero = false;
        }
    }
    EXPECT_GT(fullCycles, 0);
    // At one poll in a hundred, 3000 polls give about 30 jumps. The bounds are set wide around
    // that.
    EXPECT_GT(jumps, 5) << "about one poll in a hundred jumps";
    EXPECT_LT(jumps, 60);
}

}  // namespace
}  // namespace glorpak
