#pragma once
#include <cstdint>

namespace glorpak {

class Pc;

// The record of ten 16-bit registers handed to the mouse driver (interrupt 33h).
struct MouseRegisters {
    std::int16_t ax = 0, bx = 0, cx = 0, dx = 0, bp = 0, si = 0, di = 0, flags = 0, ds = 0, es = 0;
};

// The mouse driver: button states and motion counters (mickeys). The game only
// uses services 0, 3, 5 and 11; it never reads the pointer position.
class Mouse {
  public:
    static constexpr int kLeft = 1, kRight = 2, kMiddle = 4;

    explicit Mouse(Pc& pc) : pc_(pc) {}

    // Software interrupt 33h.
    void interrupt33(MouseRegisters& registers);

    // --- platform side, no step boundary ---
    void setPresent(bool present) { present_ = present; }
    bool present() const { return present_; }
    void applyMotion(int dx, int dy);
    void applyButton(int buttonBit, bool down);
    int buttons() const { return buttons_; }
    int motionX() const { return motionX_; }
    int motionY() const { return motionY_; }

  private:
    Pc& pc_;
    bool present_ = false;
    int buttons_ = 0;
    int motionX_ = 0;  // mickeys since the last service 11 call, kept within 16 bits
    int motionY_ = 0;
    int leftPresses_ = 0;
};

}  // namespace glorpak
