/*
 * Maps gamepad buttons and left-stick movement to PC key make and break bytes through HeldKeys,
 * giving every control of every pad its own source number so that presses from different controls,
 * pads and the keyboard are counted apart. A button bound with bind takes precedence over the
 * fixed table of meanings. The stick uses two thresholds, so an arrow is pressed and released with
 * hysteresis. removed releases every source that belongs to one pad.
 */
#include "host/sdl/gamepad_mapper.h"

#include <algorithm>
#include <iterator>

namespace glorpak {

namespace {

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
// Starts well above the keyboard scancodes, so that no pad source can equal a scancode.
constexpr int kPadSourceBase = 0x10000;
// Each pad's sources: its controls above, then each of its buttons bound to a key.
constexpr int kSourcesPerPad =
    static_cast<int>(kControlCount) + static_cast<int>(SDL_CONTROLLER_BUTTON_MAX);

struct Button {
    int sdl;
    int control;
    PcKey key;
};
// The fixed meanings, used when a button has no binding; a button that is neither listed here nor
// bound sends nothing.
constexpr Button kButtons[] = {
    {SDL_CONTROLLER_BUTTON_DPAD_UP, kDpadUp, PcKey::ArrowUp},
    {SDL_CONTROLLER_BUTTON_DPAD_DOWN, kDpadDown, PcKey::ArrowDown},
    {SDL_CONTROLLER_BUTTON_DPAD_LEFT, kDpadLeft, PcKey::ArrowLeft},
    {SDL_CONTROLLER_BUTTON_DPAD_RIGHT, kDpadRight, PcKey::ArrowRight},
    {SDL_CONTROLLER_BUTTON_A, kButtonA, PcKey::Space},
    {SDL_CONTROLLER_BUTTON_START, kButtonStart, PcKey::Digit1},
    {SDL_CONTROLLER_BUTTON_BACK, kButtonBack, PcKey::Escape},
};

int source(SDL_JoystickID pad, int control) {
    // Example: pad 0's kStickLeft (6) is 0x10000 + 0 * kSourcesPerPad + 6, and pad 1's starts one
    // whole block of kSourcesPerPad higher.
    return kPadSourceBase + static_cast<int>(pad) * kSourcesPerPad + control;
}

void append(std::vector<std::uint8_t>& to, const std::vector<std::uint8_t>& bytes) {
    to.insert(to.end(), bytes.begin(), bytes.end());
}

}  // namespace

void GamepadMapper::bind(int sdlButton, PcKey key) {
    // Out-of-range button numbers are ignored; binding the same button again replaces the earlier
    // key.
    if (sdlButton >= 0 && sdlButton < SDL_CONTROLLER_BUTTON_MAX) bound_[sdlButton] = key;
}

std::vector<std::uint8_t> GamepadMapper::button(SDL_JoystickID pad, int sdlButton, bool down) {
    if (const auto b = bound_.find(sdlButton); b != bound_.end()) {
        // Bound buttons take the sources after the 11 controls, offset by the button number, so
        // they never share a source with the fixed controls.
        const int s = source(pad, kControlCount + sdlButton);
        if (!down) return keys_.release(s);
        // As with the fixed buttons, a second press while held sends nothing.
        if (keys_.held(s)) return {};
        return keys_.press(s, b->second);
    }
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
        // Each direction gets the signed travel towards it: x value -20000 gives left a travel of
        // 20000 (pressed, beyond 16384) and right -20000 (released if held).
        append(bytes, stickDirection(pad, kStickLeft, PcKey::ArrowLeft, -value));
        append(bytes, stickDirection(pad, kStickRight, PcKey::ArrowRight, value));
    } else if (sdlAxis == SDL_CONTROLLER_AXIS_LEFTY) {
        // The stick's y axis grows downwards.
        append(bytes, stickDirection(pad, kStickUp, PcKey::ArrowUp, -value));
        append(bytes, stickDirection(pad, kStickDown, PcKey::ArrowDown, value));
    }
    return bytes;
}

std::vector<std::uint8_t> GamepadMapper::stickDirection(SDL_JoystickID pad, int control, PcKey key,
                                                        int travel) {
    const int s = source(pad, control);
    if (keys_.held(s)) {
        // A held direction is released only below kReleaseThreshold: a travel of 12000 keeps it
        // held, yet from rest the same 12000 would not press it.
        if (travel < kReleaseThreshold) return keys_.release(s);
        return {};
    }
    if (travel > kPressThreshold) return keys_.press(s, key);
    return {};
}

std::vector<std::uint8_t> GamepadMapper::removed(SDL_JoystickID pad) {
    // The range covers all of this pad's sources, its controls and its bound buttons alike.
    return keys_.releaseRange(source(pad, 0), source(pad, kSourcesPerPad - 1));
}

}  // namespace glorpak
