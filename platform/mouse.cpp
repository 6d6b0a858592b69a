#include "platform/mouse.h"

#include <algorithm>

#include "platform/pc.h"

namespace glorpak {

namespace {
// The driver's counters are 16-bit; motion beyond that range saturates.
int clamp16(int v) {
    return std::clamp(v, -32768, 32767);
}
}  // namespace

void Mouse::interrupt33(MouseRegisters& r) {
    pc_.enter(pc_.costs.mouseCall);
    if (!present_) return;  // no driver: the registers come back unchanged
    switch (r.ax) {
        case 0:  // reset and status
            r.ax = -1;
            r.bx = 3;
            buttons_ = 0;
            motionX_ = motionY_ = 0;
            leftPresses_ = 0;
            break;
        case 3:  // button status and position
            r.bx = static_cast<std::int16_t>(buttons_);
            r.cx = 0;
            r.dx = 0;
            break;
        case 5:  // button press data
            r.ax = static_cast<std::int16_t>(buttons_);
            if (r.bx == 0) {
                r.bx = static_cast<std::int16_t>(leftPresses_);
                leftPresses_ = 0;
            } else {
                r.bx = 0;
            }
            r.cx = 0;
            r.dx = 0;
            break;
        case 11:  // motion counters, which restart at 0
            r.cx = static_cast<std::int16_t>(motionX_);
            r.dx = static_cast<std::int16_t>(motionY_);
            motionX_ = motionY_ = 0;
            break;
        default:
            break;
    }
}

void Mouse::applyMotion(int dx, int dy) {
    motionX_ = clamp16(motionX_ + dx);
    motionY_ = clamp16(motionY_ + dy);
}

void Mouse::applyButton(int buttonBit, bool down) {
    if (down) {
        if (buttonBit == kLeft && !(buttons_ & kLeft)) ++leftPresses_;
        buttons_ |= buttonBit;
    } else {
        buttons_ &= ~buttonBit;
    }
}

}  // namespace glorpak
