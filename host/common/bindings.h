#pragma once
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/scan_codes.h"

namespace glorpak {

// A control a player can give more keys or gamepad buttons to: one of the
// game's own keys (a key bound to it sends that key's scan codes, so the game
// sees nothing new), or the window's pause.
struct Control {
    const char* name;          // as the settings file calls it
    std::optional<PcKey> key;  // the game's key it stands for; none: the pause
    const char* does;          // for the documentation and --help
};

// Every control, in the order the documentation lists them.
std::span<const Control> controls();
const Control* controlNamed(std::string_view name);

// The names of a gamepad's buttons, as SDL and the settings file write them
// (after "pad:"): a, b, x, y, back, guide, start, leftstick, rightstick,
// leftshoulder, rightshoulder, dpup, dpdown, dpleft, dpright, misc1,
// paddle1 to paddle4, touchpad.
std::span<const char* const> padButtonNames();

// One more key or button for a control. The key is a key of the PC keyboard
// by its name in scripts ("a", "kp4", "space"); it stops sending its own code
// and sends the control's instead.
struct Binding {
    const Control* control = nullptr;
    std::optional<PcKey> key;  // a key of the keyboard, or
    std::string padButton;     // a gamepad button's name
    int line = 0;              // where the settings file says so
};

// "a", "pad:start": the key or button it names, into `binding`; false with a
// message for anything else (keys the window keeps for itself included).
bool parseBindingInput(std::string_view text, Binding& binding, std::string& error);

}  // namespace glorpak
