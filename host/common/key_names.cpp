/*
 * Expands a key name such as "ctrl+alt+x" into a KeyChord, and the chord into scan codes.
 * chordByName splits the name at each '+'. pressCodes and releaseCodes nest the modifiers around
 * the key, so they are down before it goes down and released after it comes up.
 */
#include "host/common/key_names.h"

namespace glorpak {

namespace {

bool isModifier(PcKey key) {
    return key == PcKey::ShiftLeft || key == PcKey::ControlLeft || key == PcKey::AltLeft;
}

void append(std::vector<std::uint8_t>& to, const std::vector<std::uint8_t>& codes) {
    to.insert(to.end(), codes.begin(), codes.end());
}

}  // namespace

std::vector<std::uint8_t> KeyChord::pressCodes() const {
    std::vector<std::uint8_t> codes;
    for (PcKey m : modifiers) append(codes, makeCodes(m));
    append(codes, makeCodes(key));
    return codes;
}

std::vector<std::uint8_t> KeyChord::releaseCodes() const {
    std::vector<std::uint8_t> codes = breakCodes(key);
    for (auto m = modifiers.rbegin(); m != modifiers.rend(); ++m) append(codes, breakCodes(*m));
    return codes;
}

std::optional<KeyChord> chordByName(std::string_view name) {
    KeyChord chord;
    for (;;) {
        const std::size_t plus = name.find('+');
        const auto key = pcKeyNamed(name.substr(0, plus));
        if (!key) return std::nullopt;
        if (plus == std::string_view::npos) {
            chord.key = *key;
            return chord;
        }
        // Only the three left modifier keys may stand before a '+', so "s+x" fails here, while
        // "shift+s" stores shift and then ends with s as the key.
        if (!isModifier(*key)) return std::nullopt;
        chord.modifiers.push_back(*key);
        name.remove_prefix(plus + 1);
    }
}

}  // namespace glorpak
