#pragma once
#include <SDL2/SDL_gamecontroller.h>

#include <cstdint>
#include <map>
#include <vector>

#include "host/sdl/held_keys.h"

namespace glorpak {

// Turns a gamepad into the keys the game knows: the d-pad and the left stick
// are the cursor keys, A is the space bar, Start is "1" and Back is ESC. Every
// control is its own source of a held key, so the d-pad and the stick (or the
// keyboard) pressing the same arrow make one press and one release.
class GamepadMapper {
  public:
    // The stick presses its arrow beyond half its travel and lets go again
    // only below a quarter, so a stick resting near the threshold does not
    // chatter.
    static constexpr int kPressThreshold = 16384;
    static constexpr int kReleaseThreshold = 8192;

    explicit GamepadMapper(HeldKeys& keys) : keys_(keys) {}

    // From now on the button sends `key` instead of its own meaning (the
    // settings file's bindings).
    void bind(int sdlButton, PcKey key);

    std::vector<std::uint8_t> button(SDL_JoystickID pad, int sdlButton, bool down);
    std::vector<std::uint8_t> axis(SDL_JoystickID pad, int sdlAxis, int value);
    // A pad unplugged: whatever it held is released.
    std::vector<std::uint8_t> removed(SDL_JoystickID pad);

  private:
    std::vector<std::uint8_t> stickDirection(SDL_JoystickID pad, int control, PcKey key,
                                             int travel);

    HeldKeys& keys_;
    std::map<int, PcKey> bound_;
};

}  // namespace glorpak
