#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace glorpak {

// The scan codes (PC set 1) a key sends: its make code when pressed and the
// make code plus 0x80 when released. The separate cursor keys of the enhanced
// keyboard send a 0xE0 byte before each of their codes; the keypad arrows share
// the same codes without it.
struct KeyCode {
    std::uint8_t make = 0;
    bool extended = false;  // preceded by 0xE0
    bool operator==(const KeyCode&) const = default;
};

// What a key name of a script stands for: "right", "kp4", "s", "f1", and with
// modifiers joined by '+': "shift+s", "alt+f1", "ctrl+alt+x".
struct KeyChord {
    std::vector<KeyCode> modifiers;  // in the order given
    KeyCode key;
    // Modifiers pressed in order, then the key.
    std::vector<std::uint8_t> pressCodes() const;
    // The key released, then the modifiers in reverse order.
    std::vector<std::uint8_t> releaseCodes() const;
};

// One key by name: esc space enter backspace tab, the cursor keys left right up
// down, the keypad arrows kp4 kp6 kp8 kp2, a-z, 0-9, f1-f10, and the modifiers
// shift ctrl alt. Nothing for any other name.
std::optional<KeyCode> keyByName(std::string_view name);
// A key with optional modifiers.
std::optional<KeyChord> chordByName(std::string_view name);
// The name of a key, or "" when it has none (the inverse of keyByName).
std::string nameOfKey(KeyCode key);

// The bytes of one key's make or break.
std::vector<std::uint8_t> makeCodes(KeyCode key);
std::vector<std::uint8_t> breakCodes(KeyCode key);

}  // namespace glorpak
