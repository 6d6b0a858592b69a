// The one place where the player's input reaches the march: once for every
// formation cell visited, so input is sampled many times per sweep and at the
// march's own pace. In the demonstration game the autopilot plays instead.
#include "input/polling.h"

#include "app/random_draws.h"
#include "combat/base_missile.h"
#include "input/mouse_input.h"

namespace glorpak {

namespace {

// The autopilot only drifts back from near the edges: left of kDriftRightBelow
// or right of kDriftLeftAbove. In the middle it walks a cycle of 151 polls:
// right at counts 0 to 60, left at 61 to 150, with a jump to 140 once in 100.
constexpr int kDriftRightBelow = 50, kDriftLeftAbove = 240;
constexpr int kRightwardUntil = 60, kCycleEnd = 150;
constexpr int kJumpChance = 100, kJumpTo = 140;

}  // namespace

void pollInput(Game& g) {
    // In the demonstration game the autopilot plays.
    if (g.demoMode == 1) {
        autopilotStep(g);
        return;
    }
    pollMouse(g);
    // At most one keyboard flag per poll. Both arrows held (3) moves
    // nothing and lets the checks below run; a waiting sound or quit request
    // stays until no single arrow is held and no fire request is pending.
    KeyFlags& k = g.keyFlags;
    if (k.fireRequest == 1) {
        fireMissile(g);
        k.fireRequest = 0;  // used up even when no missile could be launched
    } else if (k.arrowsHeld == 1) {
        moveBaseRight(g);
    } else if (k.arrowsHeld == 2) {
        moveBaseLeft(g);
    } else if (k.soundRequest == 1) {
        toggleSound(g);
        k.soundRequest = 0;
    } else if (k.quitRequest == 1) {
        g.lives = 0;
        g.playerCount = 1;  // the game ends instead of passing to the other player
        k.quitRequest = 0;
    }
}

void toggleSound(Game& g) {
    g.soundOn = g.soundOn == 1 ? 0 : 1;
}

void autopilotStep(Game& g) {
    // Any key ends the demonstration.
    g.pendingKey = g.pc.keyboard.readKey();
    if (!g.pendingKey.empty()) g.lives = 0;
    if (g.lives == 0) return;

    if (g.baseX < kDriftRightBelow) {
        // Near the left edge it only drifts back, one poll in four.
        if (wholeDraw(g, 4) == 1) {
            moveBaseRight(g);
            return;
        }
    } else if (g.baseX > kDriftLeftAbove) {
        // Likewise near the right edge.
        if (wholeDraw(g, 4) == 1) {
            moveBaseLeft(g);
            return;
        }
    } else {
        // In the middle it walks its cycle.
        g.wanderCount = static_cast<i16>(g.wanderCount + 1);
        if (wholeDraw(g, kJumpChance) == 1) g.wanderCount = kJumpTo;
        if (g.wanderCount > kCycleEnd) g.wanderCount = 0;
        if (g.wanderCount > kRightwardUntil) {
            moveBaseLeft(g);
        } else {
            moveBaseRight(g);
        }
    }
    // It fires one poll in three at random, but not after a drift back from
    // an edge.
    if (wholeDraw(g, 3) == 1) fireMissile(g);
}

}  // namespace glorpak
