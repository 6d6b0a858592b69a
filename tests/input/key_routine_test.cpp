// The game's keyboard routine: scan codes to the five KeyFlags bytes, and how
// it is put in and taken out of the keyboard interrupt.
#include "input/key_routine.h"

#include <gtest/gtest.h>

#include <vector>

#include "support/play_fixture.h"
#include "support/rig.h"

namespace glorpak {
namespace {

using testing::Rig;
using namespace testing::play;

// Stand-ins in a key sequence for the game acting on a request, as pollInput does.
constexpr int kGameTakesFire = -1;
constexpr int kGameTakesSound = -2;

struct FlagsCase {
    const char* name;
    std::vector<int> events;  // scan codes, or one of the kGameTakes... actions
    KeyFlags expected;        // arrowsHeld, fireRequest, soundRequest, quitRequest, spaceLatch
};

void play(Game& g, const std::vector<int>& events) {
    for (int e : events) {
        if (e == kGameTakesFire) {
            g.keyFlags.fireRequest = 0;
        } else if (e == kGameTakesSound) {
            g.keyFlags.soundRequest = 0;
        } else {
            keyRoutine(g, static_cast<std::uint8_t>(e));
        }
    }
}

TEST(KeyRoutine, ScanCodesChangeTheFlagsAsTheTableSays) {
    const std::vector<FlagsCase> cases = {
        {"space press", {kSpace}, {0, 1, 0, 0, 1}},
        {"space press and release between polls", {kSpace, kSpaceUp}, {0, 1, 0, 0, 0}},
        {"auto-repeat while held: one request", {kSpace, kSpace, kSpace}, {0, 1, 0, 0, 1}},
        {"held after the game took it: no new one",
         {kSpace, kGameTakesFire, kSpace, kSpace},
         {0, 0, 0, 0, 1}},
        {"release and new press: a new request",
         {kSpace, kGameTakesFire, kSpaceUp, kSpace},
         {0, 1, 0, 0, 1}},
        {"S press", {kS}, {0, 0, 1, 0, 0}},
        {"S auto-repeat requests again", {kS, kGameTakesSound, kS}, {0, 0, 1, 0, 0}},
        {"S release does nothing", {0x9F}, {0, 0, 0, 0, 0}},
        {"ESC press", {kEsc}, {0, 0, 0, 1, 0}},
        {"Q press", {kQ}, {0, 0, 0, 1, 0}},
        {"ESC and Q releases do nothing", {0x81, 0x90}, {0, 0, 0, 0, 0}},
        {"right held", {kRight}, {1, 0, 0, 0, 0}},
        {"left held", {kLeft}, {2, 0, 0, 0, 0}},
        {"both held", {kRight, kLeft}, {3, 0, 0, 0, 0}},
        {"both, right released", {kRight, kLeft, kRightUp}, {2, 0, 0, 0, 0}},
        {"both, left released", {kLeft, kRight, kLeftUp}, {1, 0, 0, 0, 0}},
        {"right pressed and released between polls", {kRight, kRightUp}, {0, 0, 0, 0, 0}},
        {"right auto-repeat", {kRight, kRight, kRight}, {1, 0, 0, 0, 0}},
        {"release of an arrow never held", {kLeftUp}, {0, 0, 0, 0, 0}},
        {"cursor key with its prefix", {0xE0, kRight}, {1, 0, 0, 0, 0}},
        {"cursor key press and release", {0xE0, kLeft, 0xE0, kLeftUp}, {0, 0, 0, 0, 0}},
        {"the prefix alone", {0xE0}, {0, 0, 0, 0, 0}},
        {"other keys: A, its release, shift, enter", {0x1E, 0x9E, 0x2A, 0x1C}, {0, 0, 0, 0, 0}},
    };
    for (const FlagsCase& c : cases) {
        Rig rig;
        play(rig.g, c.events);
        const KeyFlags& k = rig.g.keyFlags;
        EXPECT_EQ(k.arrowsHeld, c.expected.arrowsHeld) << c.name;
        EXPECT_EQ(k.fireRequest, c.expected.fireRequest) << c.name;
        EXPECT_EQ(k.soundRequest, c.expected.soundRequest) << c.name;
        EXPECT_EQ(k.quitRequest, c.expected.quitRequest) << c.name;
        EXPECT_EQ(k.spaceLatch, c.expected.spaceLatch) << c.name;
    }
}

TEST(KeyRoutine, ClearingTheFlagsWhileSpaceIsHeldLetsTheNextRepeatFire) {
    Rig rig;
    Game& g = rig.g;
    play(g, {kSpace, kRight, kS, kEsc});
    clearKeyFlags(g);
    const KeyFlags& k = g.keyFlags;
    EXPECT_EQ(k.arrowsHeld + k.fireRequest + k.soundRequest + k.quitRequest + k.spaceLatch, 0);
    keyRoutine(g, kSpace);  // the space bar is still down: its next auto-repeat code
    EXPECT_EQ(k.fireRequest, 1);
    EXPECT_EQ(k.spaceLatch, 1);
}

TEST(KeyRoutine, InstalledItTakesEveryKeyAndTheBiosSeesNone) {
    Rig rig;
    Game& g = rig.g;
    saveKeyVector(g);
    g.keyFlags.quitRequest = 1;
    installKeyRoutine(g);
    EXPECT_EQ(g.keyFlags.quitRequest, 0) << "installing clears the flags";
    EXPECT_FALSE(g.pc.keyboard.biosHandlerInForce());

    keyAt(g, 0.01, kSpace);
    keyAt(g, 0.02, kRight, true);
    keyAt(g, 0.03, 0x1E);  // A
    // Keys do not cut the pause short while the routine is in force.
    const auto before = g.pc.clock.now();
    g.pc.sleepSeconds(3);
    EXPECT_GE(g.pc.clock.now() - before, 3 * Clock::kNsPerSecond);
    EXPECT_EQ(g.keyFlags.fireRequest, 1);
    EXPECT_EQ(g.keyFlags.arrowsHeld, 1);
    EXPECT_EQ(g.pc.keyboard.bufferedKeys(), 0);
    EXPECT_EQ(g.pc.keyboard.readKey(), "");
}

TEST(KeyRoutine, RemovingItLeavesAnEmptyBufferNoShiftStateAndTheOldHandler) {
    Rig rig;
    Game& g = rig.g;
    saveKeyVector(g);
    const KeyVector bios = g.savedKeyVector;
    // Keys typed and Caps Lock and Shift pressed while the BIOS handler was in force.
    g.pc.keyboard.deliver(0x3A);
    g.pc.keyboard.deliver(0x2A);
    g.pc.keyboard.deliver(0x1E);
    ASSERT_GT(g.pc.keyboard.bufferedKeys(), 0);
    ASSERT_NE(g.pc.keyboard.shiftState(), 0);

    installKeyRoutine(g);
    removeKeyRoutine(g);
    EXPECT_EQ(g.pc.keyboard.bufferedKeys(), 0);
    EXPECT_EQ(g.pc.keyboard.shiftState(), 0);
    EXPECT_EQ(g.pc.keyboard.getVector(), bios);

    // Keys reach the BIOS again, not the flags.
    g.pc.keyboard.deliver(kSpace);
    EXPECT_EQ(g.keyFlags.fireRequest, 0);
    EXPECT_EQ(g.pc.keyboard.readKey(), " ");

    // Removing it when it is not installed does no harm.
    removeKeyRoutine(g);
    EXPECT_EQ(g.pc.keyboard.getVector(), bios);
}

}  // namespace
}  // namespace glorpak
