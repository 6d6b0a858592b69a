/*
 * Holds the fixed tables of controls and gamepad button names, and turns the text of one binding
 * into a keyboard key or a button. controlNamed searches the same table that controls() hands out,
 * so a Control pointer from either stays valid for the program's life. parseBindingInput tries the
 * "pad:" form first, then a key by its script name. On success it sets exactly one of key and
 * padButton and clears the other, so a reused Binding keeps nothing from an earlier text.
 */
#include "host/common/bindings.h"

#include <algorithm>
#include <array>

namespace glorpak {

namespace {

// The pause is the one entry without a game key; the order here is the order controls() returns.
constexpr std::array kControls = {
    Control{"left", PcKey::ArrowLeft, "move the Base left"},
    Control{"right", PcKey::ArrowRight, "move the Base right"},
    Control{"fire", PcKey::Space, "fire (the space bar)"},
    Control{"sound", PcKey::KeyS,
            "sound on or off; on the title screen the configuration menu (S)"},
    Control{"quit", PcKey::Escape, "end the game; on the title and attract screens quit (ESC)"},
    Control{"one_player", PcKey::Digit1, "start a one-player game (1)"},
    Control{"two_players", PcKey::Digit2, "start a two-player game (2)"},
    Control{"up", PcKey::ArrowUp, "the menu's bar up"},
    Control{"down", PcKey::ArrowDown, "the menu's bar down"},
    Control{"choose", PcKey::Enter, "choose the menu's line (Enter)"},
    Control{"background", PcKey::KeyB, "the attract screen's background colour (B)"},
    Control{"pause", std::nullopt, "pause and go on (the window's Pause)"},
};

constexpr std::array<const char*, 21> kPadButtons = {
    "a",
    "b",
    "x",
    "y",
    "back",
    "guide",
    "start",
    "leftstick",
    "rightstick",
    "leftshoulder",
    "rightshoulder",
    "dpup",
    "dpdown",
    "dpleft",
    "dpright",
    "misc1",
    "paddle1",
    "paddle2",
    "paddle3",
    "paddle4",
    "touchpad",
};

constexpr std::string_view kPadPrefix = "pad:";

}  // namespace

std::span<const Control> controls() {
    return kControls;
}

const Control* controlNamed(std::string_view name) {
    for (const Control& c : kControls) {
        // Compares the characters, not the pointers, since the name is a string_view; nullptr when
        // no entry matches.
        if (name == c.name) return &c;
    }
    return nullptr;
}

std::span<const char* const> padButtonNames() {
    return kPadButtons;
}

bool parseBindingInput(std::string_view text, Binding& binding, std::string& error) {
    if (text.starts_with(kPadPrefix)) {
        const std::string_view button = text.substr(kPadPrefix.size());
        // Exact, case-sensitive match; "pad:" with nothing after it leaves an empty name, which is
        // not in the list and is refused.
        if (std::find(kPadButtons.begin(), kPadButtons.end(), button) == kPadButtons.end()) {
            error = "unknown gamepad button '" + std::string(button) +
                    "' (a, b, x, y, back, guide, start, "
                    "leftshoulder, rightshoulder, leftstick, rightstick, dpup, dpdown, dpleft, "
                    "dpright, ...)";
            return false;
        }
        binding.padButton = button;
        binding.key.reset();
        return true;
    }
    const std::optional<PcKey> key = pcKeyNamed(text);
    if (!key) {
        error = "unknown key '" + std::string(text) +
                "' (keys are named as in scripts: a, kp4, space, left, f1, ...; "
                "gamepad buttons as pad:a)";
        return false;
    }
    if (*key == PcKey::F10) {
        error = "f10 is the window's own key (it lets the pointer go)";
        return false;
    }
    binding.key = key;
    binding.padButton.clear();
    return true;
}

}  // namespace glorpak
