#pragma once
// Scripted input and a watching host for tests of the screens that wait for
// the player: keys and mouse events queued at virtual instants, a host that
// sees every frame, and a deadline so that a screen that never ends fails the
// test instead of hanging it.
#include <cstdint>
#include <functional>
#include <stdexcept>
#include <string>

#include "platform/pc.h"

namespace glorpak::testing {

// Set-1 make codes; the break code is the make code + 0x80.
namespace scan {
constexpr std::uint8_t kEsc = 0x01, kOne = 0x02, kTwo = 0x03, kEnter = 0x1C, kS = 0x1F, kB = 0x30,
                       kSpace = 0x39, kLeftShift = 0x2A, kAlt = 0x38, kF1 = 0x3B, kF9 = 0x43,
                       kUp = 0x48, kDown = 0x50, kX = 0x2D;
}  // namespace scan

constexpr std::int64_t ms(double milliseconds) {
    return static_cast<std::int64_t>(milliseconds * 1'000'000);
}

// Thrown by the watcher when virtual time passes the deadline.
struct Deadline : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// Queues input at instants counted from the moment the script was made.
class Script {
  public:
    explicit Script(Pc& pc) : pc_(pc), start_(pc.clock.now()) {}
    std::int64_t at(std::int64_t offsetNs) const { return start_ + offsetNs; }
    // Counts from now on.
    void restart() { start_ = pc_.clock.now(); }

    // A key pressed at `offsetNs` and released 30 ms later.
    void key(std::int64_t offsetNs, std::uint8_t make) {
        pc_.queueInputAt(at(offsetNs), InputEvent::key(make));
        pc_.queueInputAt(at(offsetNs + ms(30)), InputEvent::key(make | 0x80));
    }
    // A key with a modifier held around it (Shift for capitals, Alt).
    void keyWith(std::int64_t offsetNs, std::uint8_t modifier, std::uint8_t make) {
        pc_.queueInputAt(at(offsetNs), InputEvent::key(modifier));
        key(offsetNs + ms(5), make);
        pc_.queueInputAt(at(offsetNs + ms(50)), InputEvent::key(modifier | 0x80));
    }
    void button(std::int64_t offsetNs, int buttonBit, bool down) {
        pc_.queueInputAt(at(offsetNs), InputEvent::mouseButton(buttonBit, down));
    }
    // Pressed at `offsetNs`, released `heldNs` later.
    void click(std::int64_t offsetNs, int buttonBits, std::int64_t heldNs = ms(100)) {
        for (int bit : {1, 2, 4}) {
            if (buttonBits & bit) button(offsetNs, bit, true);
        }
        for (int bit : {1, 2, 4}) {
            if (buttonBits & bit) button(offsetNs + heldNs, bit, false);
        }
    }
    void motion(std::int64_t offsetNs, int dx, int dy) {
        pc_.queueInputAt(at(offsetNs), InputEvent::motion(dx, dy));
    }

  private:
    Pc& pc_;
    std::int64_t start_;
};

// A host that calls `onFrame` at every frame and throws Deadline once virtual
// time has run `limitNs` past its creation.
class Watcher : public Host {
  public:
    Watcher(Pc& pc, std::int64_t limitNs, std::function<void(Pc&)> onFrame = {})
        : pc_(pc), deadline_(pc.clock.now() + limitNs), onFrame_(std::move(onFrame)) {
        pc_.setHost(this);
    }
    ~Watcher() override { pc_.setHost(nullptr); }
    Watcher(const Watcher&) = delete;
    Watcher& operator=(const Watcher&) = delete;

    void frame(Pc& pc) override {
        if (onFrame_) onFrame_(pc);
        if (pc.clock.now() > deadline_) throw Deadline("the screen did not end in time");
    }

  private:
    Pc& pc_;
    std::int64_t deadline_;
    std::function<void(Pc&)> onFrame_;
};

// Two text pages with the same characters and colours in every cell.
inline bool samePage(const Display::TextPage& a, const Display::TextPage& b) {
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (a[i].character != b[i].character || a[i].attribute != b[i].attribute) return false;
    }
    return true;
}

}  // namespace glorpak::testing
