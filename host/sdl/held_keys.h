#pragma once
#include <cstdint>
#include <vector>

#include "platform/scan_codes.h"

namespace glorpak {

// The keys the PC has been sent a make code for and not yet a break code,
// each with the source that holds it down (a keyboard scancode, or a gamepad
// control standing in for a key).
//
// It makes sure the PC never sees a key stuck down: when the window loses
// focus the releases happen elsewhere, so every held key gets its break code
// here; and a release whose press the PC never saw (the key was already down
// when the window got focus, or the press was the window's own) sends nothing.
// Two sources may hold the same PC key (the keyboard's right arrow and the
// gamepad's d-pad): the key is released only when the last one lets go.
class HeldKeys {
  public:
    // A press, or the keyboard's repeat of a held key: the make bytes.
    std::vector<std::uint8_t> press(int source, PcKey key);
    // A release: the break bytes, or nothing when the PC never saw the press
    // or another source still holds the same key.
    std::vector<std::uint8_t> release(int source);
    // Releases every held key, last pressed first (focus lost).
    std::vector<std::uint8_t> releaseAll();
    // Releases the keys held by the sources in [first, last], last pressed first.
    std::vector<std::uint8_t> releaseRange(int first, int last);

    bool held(int source) const;
    bool empty() const { return held_.empty(); }

  private:
    struct Held {
        int source;
        PcKey key;
    };
    bool keyHeldByAnother(int source, PcKey key) const;

    std::vector<Held> held_;  // in order of press
};

}  // namespace glorpak
