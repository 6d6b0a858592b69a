/*
 * Tests the mouse routines against the Pc's simulated mouse driver. MouseGame builds a Rig with a
 * game in play, with the Base at x 100 and the missile ready. Each test then sets motion counters
 * or button states on pc.mouse and calls one routine. The routines covered are pollMouse, which
 * moves or fires, mousePlayerChoice, which turns a click into a pendingKey of "1" or "2", and
 * waitMouseRelease. Tests that wait on a release script the release at a set time and check the Pc
 * clock against it.
 */
#include <gtest/gtest.h>

#include <string>

#include "config/pc_script.h"
#include "input/mouse_input.h"
#include "support/rig.h"

namespace glorpak {
namespace {

using testing::ms;
using testing::Rig;
using testing::Script;
using testing::Watcher;

// A game in play: the Base at x 100, the missile ready.
struct MouseGame {
    // resetMouse runs first so mousePresent reflects the driver. baseX and prevBaseX start equal,
    // so no movement is pending.
    explicit MouseGame(int adapter = 2, const std::string& speed = "m") : rig(adapter, speed) {
        resetMouse(g);
        g.lives = 3;
        g.shotReady = 1;
        g.baseX = g.prevBaseX = 100;
    }
    Rig rig;
    Game& g = rig.g;
    Pc& pc = rig.pc;
};

TEST(MouseReset, PresentOnlyWhenTheDriverAnswers) {
    Pc withMouse;
    Game a(withMouse);
    resetMouse(a);
    EXPECT_EQ(a.mousePresent, 1);

    Pc withoutMouse(PcSetup{.mousePresent = false});
    Game b(withoutMouse);
    resetMouse(b);
    EXPECT_EQ(b.mousePresent, 0);
}

// Any sideways motion between two polls gives exactly mouseSteps moves of
// baseStep pixels, whatever its size.
TEST(PollMouse, AnySidewaysMotionMovesTheBaseMouseStepsTimes) {
    struct Case {
        int adapter;
        const char* speed;
        int dx;
        int expectedX;  // from 100
    };
    // The size of dx never matters, only its sign. Adapter 2 at medium always moves 3 pixels, and
    // -32768 checks the most negative counter value.
    const Case cases[] = {
        {2, "m", 1, 103}, {2, "m", 500, 103},   {2, "m", -1, 97}, {2, "m", -500, 97},
        {1, "m", 7, 104}, {1, "m", -7, 96},      // EGA medium: 2 moves of 2 pixels
        {1, "f", 1, 103}, {1, "f", -32768, 97},  // EGA fast: 1 move of 3 pixels
    };
    for (const Case& c : cases) {
        MouseGame m(c.adapter, c.speed);
        // The vertical motion of 40 is given on every case and never shows in baseX.
        m.pc.mouse.applyMotion(c.dx, 40);
        pollMouse(m.g);
        EXPECT_EQ(m.g.baseX, c.expectedX) << "adapter " << c.adapter << c.speed << " dx " << c.dx;
        EXPECT_EQ(m.pc.mouse.motionX(), 0) << "the counters restart at every poll";
        EXPECT_EQ(m.pc.mouse.motionY(), 0);
    }
}

// The Base stays between 10 and 265. A move of 3 from 264 stops at 265, and from 11 stops at 10.
TEST(PollMouse, AtTheEdgesTheBaseStaysWithinItsRange) {
    MouseGame m;
    m.g.baseX = m.g.prevBaseX = 264;
    m.pc.mouse.applyMotion(5, 0);
    pollMouse(m.g);
    EXPECT_EQ(m.g.baseX, 265);

    m.g.baseX = m.g.prevBaseX = 11;
    m.pc.mouse.applyMotion(-5, 0);
    pollMouse(m.g);
    EXPECT_EQ(m.g.baseX, 10);
}

// A button held during a poll with sideways motion only moves the Base. Firing waits for a poll
// without sideways motion.
TEST(PollMouse, AHeldButtonFiresOnlyInAPollWithoutSidewaysMotion) {
    MouseGame m;
    m.pc.mouse.applyButton(Mouse::kLeft, true);
    m.pc.mouse.applyMotion(3, 0);
    pollMouse(m.g);
    EXPECT_EQ(m.g.shotReady, 1) << "moving with the button held never fires";
    EXPECT_EQ(m.g.baseX, 103);

    // Vertical motion alone is dropped: the mouse counts as standing still.
    m.pc.mouse.applyMotion(0, 25);
    pollMouse(m.g);
    EXPECT_EQ(m.g.shotReady, 0) << "stopped with the button held: fires at the next poll";
    // The missile starts at y 171 and at baseX + 6.
    EXPECT_EQ(m.g.shotY, 171);
    EXPECT_EQ(m.g.shotX, 103 + 6);
    EXPECT_EQ(m.g.baseX, 103);
}

TEST(PollMouse, AnyHeldButtonFires) {
    // Any button or mix of buttons fires, including the middle one.
    for (int buttons :
         {Mouse::kLeft, Mouse::kRight, Mouse::kMiddle, Mouse::kLeft | Mouse::kRight}) {
        MouseGame m;
        for (int bit : {Mouse::kLeft, Mouse::kRight, Mouse::kMiddle}) {
            if (buttons & bit) m.pc.mouse.applyButton(bit, true);
        }
        pollMouse(m.g);
        EXPECT_EQ(m.g.shotReady, 0) << "buttons " << buttons;
    }
    MouseGame none;
    pollMouse(none.g);
    EXPECT_EQ(none.g.shotReady, 1) << "no button, no motion: nothing";
    EXPECT_EQ(none.g.baseX, 100);
}

TEST(PollMouse, DoesNothingWithoutADriver) {
    MouseGame m;
    m.g.mousePresent = 0;
    m.pc.mouse.applyMotion(10, 0);
    m.pc.mouse.applyButton(Mouse::kLeft, true);
    pollMouse(m.g);
    EXPECT_EQ(m.g.baseX, 100);
    EXPECT_EQ(m.g.shotReady, 1);
    EXPECT_EQ(m.pc.mouse.motionX(), 10) << "the driver is not even asked";
}

// A left or right click alone stands for 1 or 2, acted on once released.
TEST(MousePlayerChoice, LeftOrRightAloneChoosesAfterTheRelease) {
    struct Case {
        int buttons;
        const char* expected;
    };
    const Case cases[] = {{Mouse::kLeft, "1"}, {Mouse::kRight, "2"}};
    for (const Case& c : cases) {
        MouseGame m;
        Watcher watcher(m.pc, ms(5000));
        m.g.pendingKey = "x";
        m.pc.mouse.applyButton(c.buttons, true);
        Script script(m.pc);
        script.button(ms(400), c.buttons, false);
        mousePlayerChoice(m.g);
        EXPECT_EQ(m.g.pendingKey, c.expected);
        EXPECT_GE(m.pc.clock.now(), script.at(ms(400))) << "returns only after the release";
        EXPECT_EQ(m.pc.mouse.buttons(), 0);
    }
}

TEST(MousePlayerChoice, NoButtonTheMiddleOneOrSeveralAreNoChoice) {
    for (int buttons :
         {0, Mouse::kMiddle, Mouse::kLeft | Mouse::kRight, Mouse::kLeft | Mouse::kMiddle}) {
        MouseGame m;
        Watcher watcher(m.pc, ms(1000));  // no wait for a release either
        m.g.pendingKey = "x";
        for (int bit : {Mouse::kLeft, Mouse::kRight, Mouse::kMiddle}) {
            if (buttons & bit) m.pc.mouse.applyButton(bit, true);
        }
        mousePlayerChoice(m.g);
        EXPECT_EQ(m.g.pendingKey, "x") << "buttons " << buttons;
    }
}

TEST(MousePlayerChoice, DoesNothingWithoutADriver) {
    MouseGame m;
    m.g.mousePresent = 0;
    m.g.pendingKey = "";
    m.pc.mouse.applyButton(Mouse::kLeft, true);
    mousePlayerChoice(m.g);
    EXPECT_EQ(m.g.pendingKey, "");
}

TEST(WaitMouseRelease, ReturnsWhenEveryButtonIsUp) {
    MouseGame m;
    Watcher watcher(m.pc, ms(5000));
    m.pc.mouse.applyButton(Mouse::kLeft, true);
    m.pc.mouse.applyButton(Mouse::kRight, true);
    Script script(m.pc);
    script.button(ms(100), Mouse::kLeft, false);
    script.button(ms(700), Mouse::kRight, false);
    waitMouseRelease(m.g);
    EXPECT_GE(m.pc.clock.now(), script.at(ms(700)));
    // The routine returns within 10 ms of the last release at 700 ms.
    EXPECT_LT(m.pc.clock.now(), script.at(ms(710))) << "no pause between the driver calls";
}

}  // namespace
}  // namespace glorpak
