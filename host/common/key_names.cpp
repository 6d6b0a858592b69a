#include "host/common/key_names.h"

#include <array>

namespace glorpak {

namespace {

constexpr std::uint8_t kExtendedPrefix = 0xE0;
constexpr std::uint8_t kBreakBit = 0x80;

struct NamedKey {
    const char* name;
    KeyCode code;
};

// The keys that have names, by their set-1 make codes.
constexpr std::array kNamedKeys = {
    NamedKey{"esc", {0x01, false}},      NamedKey{"1", {0x02, false}},
    NamedKey{"2", {0x03, false}},        NamedKey{"3", {0x04, false}},
    NamedKey{"4", {0x05, false}},        NamedKey{"5", {0x06, false}},
    NamedKey{"6", {0x07, false}},        NamedKey{"7", {0x08, false}},
    NamedKey{"8", {0x09, false}},        NamedKey{"9", {0x0A, false}},
    NamedKey{"0", {0x0B, false}},        NamedKey{"backspace", {0x0E, false}},
    NamedKey{"tab", {0x0F, false}},      NamedKey{"q", {0x10, false}},
    NamedKey{"w", {0x11, false}},        NamedKey{"e", {0x12, false}},
    NamedKey{"r", {0x13, false}},        NamedKey{"t", {0x14, false}},
    NamedKey{"y", {0x15, false}},        NamedKey{"u", {0x16, false}},
    NamedKey{"i", {0x17, false}},        NamedKey{"o", {0x18, false}},
    NamedKey{"p", {0x19, false}},        NamedKey{"enter", {0x1C, false}},
    NamedKey{"ctrl", {0x1D, false}},     NamedKey{"a", {0x1E, false}},
    NamedKey{"s", {0x1F, false}},        NamedKey{"d", {0x20, false}},
    NamedKey{"f", {0x21, false}},        NamedKey{"g", {0x22, false}},
    NamedKey{"h", {0x23, false}},        NamedKey{"j", {0x24, false}},
    NamedKey{"k", {0x25, false}},        NamedKey{"l", {0x26, false}},
    NamedKey{"shift", {0x2A, false}},    NamedKey{"z", {0x2C, false}},
    NamedKey{"x", {0x2D, false}},        NamedKey{"c", {0x2E, false}},
    NamedKey{"v", {0x2F, false}},        NamedKey{"b", {0x30, false}},
    NamedKey{"n", {0x31, false}},        NamedKey{"m", {0x32, false}},
    NamedKey{"alt", {0x38, false}},      NamedKey{"space", {0x39, false}},
    NamedKey{"f1", {0x3B, false}},       NamedKey{"f2", {0x3C, false}},
    NamedKey{"f3", {0x3D, false}},       NamedKey{"f4", {0x3E, false}},
    NamedKey{"f5", {0x3F, false}},       NamedKey{"f6", {0x40, false}},
    NamedKey{"f7", {0x41, false}},       NamedKey{"f8", {0x42, false}},
    NamedKey{"f9", {0x43, false}},       NamedKey{"f10", {0x44, false}},
    NamedKey{"kp8", {0x48, false}},      NamedKey{"kp4", {0x4B, false}},
    NamedKey{"kp6", {0x4D, false}},      NamedKey{"kp2", {0x50, false}},
    NamedKey{"up", {0x48, true}},        NamedKey{"left", {0x4B, true}},
    NamedKey{"right", {0x4D, true}},     NamedKey{"down", {0x50, true}},
};

bool isModifier(KeyCode key) {
    return !key.extended && (key.make == 0x2A || key.make == 0x1D || key.make == 0x38);
}

}  // namespace

std::vector<std::uint8_t> makeCodes(KeyCode key) {
    if (key.extended) return {kExtendedPrefix, key.make};
    return {key.make};
}

std::vector<std::uint8_t> breakCodes(KeyCode key) {
    const auto code = static_cast<std::uint8_t>(key.make | kBreakBit);
    if (key.extended) return {kExtendedPrefix, code};
    return {code};
}

std::vector<std::uint8_t> KeyChord::pressCodes() const {
    std::vector<std::uint8_t> codes;
    for (const KeyCode& m : modifiers) {
        for (std::uint8_t c : makeCodes(m)) codes.push_back(c);
    }
    for (std::uint8_t c : makeCodes(key)) codes.push_back(c);
    return codes;
}

std::vector<std::uint8_t> KeyChord::releaseCodes() const {
    std::vector<std::uint8_t> codes = breakCodes(key);
    for (auto m = modifiers.rbegin(); m != modifiers.rend(); ++m) {
        for (std::uint8_t c : breakCodes(*m)) codes.push_back(c);
    }
    return codes;
}

std::optional<KeyCode> keyByName(std::string_view name) {
    for (const NamedKey& k : kNamedKeys) {
        if (name == k.name) return k.code;
    }
    return std::nullopt;
}

std::optional<KeyChord> chordByName(std::string_view name) {
    KeyChord chord;
    for (;;) {
        const std::size_t plus = name.find('+');
        const auto key = keyByName(name.substr(0, plus));
        if (!key) return std::nullopt;
        if (plus == std::string_view::npos) {
            chord.key = *key;
            return chord;
        }
        if (!isModifier(*key)) return std::nullopt;
        chord.modifiers.push_back(*key);
        name.remove_prefix(plus + 1);
    }
}

std::string nameOfKey(KeyCode key) {
    for (const NamedKey& k : kNamedKeys) {
        if (k.code == key) return k.name;
    }
    return {};
}

}  // namespace glorpak
