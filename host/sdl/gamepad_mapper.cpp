#include "host/sdl/gamepad_mapper.h"

#include <algorithm>
#include <iterator>

namespace glorpak {

namespace {

constexpr PcKey kCursorUp{0x48, true};
constexpr PcKey kCursorDown{0x50, true};
constexpr PcKey kCursorLeft{0x4B, true};
constexpr PcKey kCursorRight{0x4D, true};
constexpr PcKey kSpace{0x39};
constexpr PcKey kOne{0x02};
constexpr PcKey kEscape{0x01};

// The pad's controls as sources of held keys, kept apart from keyboard
// scancodes (which stay below 512) and from other pads.
enum Control {
    kDpadUp,
    kDpadDown,
    kDpadLeft,
    kDpadRight,
    kStickUp,
    kStickDown,
    kStickLeft,
    kStickRight,
    kButtonA,
    kButtonStart,
    kButtonBack,
    kControlCount
};
constexpr int kPadSourceBase = 0x10000;

struct Button {
    int sdl;
    int control;
    PcKey key;
};
constexpr Button kButtons[] = {
    {SDL_CONTROLLER_BUTTON_DPAD_UP, kDpadUp, kCursorUp},
    {SDL_CONTROLLER_BUTTON_DPAD_DOWN, kDpadDown, kCursorDown},
    {SDL_CONTROLLER_BUTTON_DPAD_LEFT, kDpadLeft, kCursorLeft},
    {SDL_CONTROLLER_BUTTON_DPAD_RIGHT, kDpadRight, kCursorRight},
    {SDL_CONTROLLER_BUTTON_A, kButtonA, kSpace},
    {SDL_CONTROLLER_BUTTON_START, kButtonStart, kOne},
    {SDL_CONTROLLER_BUTTON_BACK, kButtonBack, kEscape},
};

int source(SDL_JoystickID pad, int control) {
    return kPadSourceBase + static_cast<int>(pad) * kControlCount + control;
}

void append(std::vector<std::uint8_t>& to, const std::vector<std::uint8_t>& bytes) {
    to.insert(to.end(), bytes.begin(), bytes.end());
}

}  // namespace

std::vector<std::uint8_t> GamepadMapper::button(SDL_JoystickID pad, int sdlButton, bool down) {
    const auto* button = std::find_if(std::begin(kButtons), std::end(kButtons),
                                      [sdlButton](const Button& b) { return b.sdl == sdlButton; });
    if (button == std::end(kButtons)) return {};
    const int s = source(pad, button->control);
    if (!down) return keys_.release(s);
    // A button sends no repeats of its own: a second press while held is ignored.
    if (keys_.held(s)) return {};
    return keys_.press(s, button->key);
}

std::vector<std::uint8_t> GamepadMapper::axis(SDL_JoystickID pad, int sdlAxis, int value) {
    std::vector<std::uint8_t> bytes;
    if (sdlAxis == SDL_CONTROLLER_AXIS_LEFTX) {
        append(bytes, stickDirection(pad, kStickLeft, kCursorLeft, -value));
        append(bytes, stickDirection(pad, kStickRight, kCursorRight, value));
    } else if (sdlAxis == SDL_CONTROLLER_AXIS_LEFTY) {
        // The stick's y axis grows downwards.
        append(bytes, stickDirection(pad, kStickUp, kCursorUp, -value));
        append(bytes, stickDirection(pad, kStickDown, kCursorDown, value));
    }
    return bytes;
}

std::vector<std::uint8_t> GamepadMapper::stickDirection(SDL_JoystickID pad, int control, PcKey key,
                                                        int travel) {
    const int s = source(pad, control);
    if (keys_.held(s)) {
        if (travel < kReleaseThreshold) return keys_.release(s);
        return {};
    }
    if (travel > kPressThreshold) return keys_.press(s, key);
    return {};
}

std::vector<std::uint8_t> GamepadMapper::removed(SDL_JoystickID pad) {
    return keys_.releaseRange(source(pad, 0), source(pad, kControlCount - 1));
}

}  // namespace glorpak
