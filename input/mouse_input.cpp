#include "input/mouse_input.h"

#include "combat/base_missile.h"

namespace glorpak {

namespace {

// The mouse driver's services, called through software interrupt 33h.
constexpr std::int16_t kResetService = 0;
constexpr std::int16_t kButtonStatusService = 3;
constexpr std::int16_t kButtonPressService = 5;
constexpr std::int16_t kMotionService = 11;
constexpr std::int16_t kDriverInstalled = -1;  // AX after a reset: 0FFFFh
constexpr std::int16_t kLeftAlone = 1;
constexpr std::int16_t kRightAlone = 2;

}  // namespace

std::int16_t heldButtons(Game& g) {
    MouseRegisters r;
    r.ax = kButtonStatusService;
    g.pc.mouse.interrupt33(r);
    return r.bx;
}

MouseMotion readMotion(Game& g) {
    MouseRegisters r;
    r.ax = kMotionService;
    g.pc.mouse.interrupt33(r);
    return {r.cx, r.dx};
}

void resetMouse(Game& g) {
    MouseRegisters r;
    r.ax = kResetService;
    g.pc.mouse.interrupt33(r);
    g.mousePresent = r.ax == kDriverInstalled ? 1 : 0;
}

void pollMouse(Game& g) {
    if (g.mousePresent == 0) return;
    const std::int16_t motionX = readMotion(g).x;  // the vertical motion is read and dropped
    // The size of the motion does not matter: any sideways motion is mouseSteps moves.
    if (motionX > 0) {
        for (int i = 0; i < g.mouseSteps; ++i) moveBaseRight(g);
    } else if (motionX < 0) {
        for (int i = 0; i < g.mouseSteps; ++i) moveBaseLeft(g);
    } else {
        // A button fires only while the mouse stands still; held, it fires
        // again each time the missile is ready.
        MouseRegisters press;
        press.ax = kButtonPressService;
        press.bx = 0;  // the left button
        g.pc.mouse.interrupt33(press);
        if (press.ax > 0) fireMissile(g);
    }
}

void mousePlayerChoice(Game& g) {
    if (g.mousePresent == 0) return;
    const std::int16_t buttons = heldButtons(g);
    if (buttons == kLeftAlone) {
        g.pendingKey = "1";
        waitMouseRelease(g);
    } else if (buttons == kRightAlone) {
        g.pendingKey = "2";
        waitMouseRelease(g);
    }
    // None, the middle button or several at once: no choice.
}

void waitMouseRelease(Game& g) {
    // No pause between calls and no time limit, as the driver is simply asked again.
    while (heldButtons(g) != 0) {
    }
}

}  // namespace glorpak
