#pragma once
#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "platform/scan_codes.h"

namespace glorpak {

// What a key name of a script stands for: "right", "kp4", "s", "f1", and with
// modifiers joined by '+': "shift+s", "alt+f1", "ctrl+alt+x". The names of
// single keys are those of the PC's key table (pcKeyNamed); the modifiers are
// shift, ctrl and alt.
struct KeyChord {
    std::vector<PcKey> modifiers;  // in the order given
    PcKey key = PcKey::Escape;
    // Modifiers pressed in order, then the key.
    std::vector<std::uint8_t> pressCodes() const;
    // The key released, then the modifiers in reverse order.
    std::vector<std::uint8_t> releaseCodes() const;
};

// A key with optional modifiers; nothing for an unknown name or a key other
// than a modifier before a '+'.
std::optional<KeyChord> chordByName(std::string_view name);

}  // namespace glorpak
