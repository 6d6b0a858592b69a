/*
 * Maps keys of the PC keyboard to the scan-code bytes they send and to the names that scripts and
 * recordings use. One constant table pairs each key with its name, or with null. The lookups walk
 * that table from its start, so the first matching entry decides. Byte sequences come from the
 * key's enum value alone: its low byte is the make code, and its high byte tells whether the
 * extended prefix goes first.
 */
#include "platform/scan_codes.h"

#include <array>

namespace glorpak {

namespace {

// Entries follow the keys' enum values in ascending order. A null name marks a key that scripts
// cannot refer to by name: pcKeyNamed never returns it, and nameOf gives an empty view for it.
constexpr std::array kTable = {
    PcKeyEntry{PcKey::Escape, "esc"},
    PcKeyEntry{PcKey::Digit1, "1"},
    PcKeyEntry{PcKey::Digit2, "2"},
    PcKeyEntry{PcKey::Digit3, "3"},
    PcKeyEntry{PcKey::Digit4, "4"},
    PcKeyEntry{PcKey::Digit5, "5"},
    PcKeyEntry{PcKey::Digit6, "6"},
    PcKeyEntry{PcKey::Digit7, "7"},
    PcKeyEntry{PcKey::Digit8, "8"},
    PcKeyEntry{PcKey::Digit9, "9"},
    PcKeyEntry{PcKey::Digit0, "0"},
    PcKeyEntry{PcKey::Minus, nullptr},
    PcKeyEntry{PcKey::Equal, nullptr},
    PcKeyEntry{PcKey::Backspace, "backspace"},
    PcKeyEntry{PcKey::Tab, "tab"},
    PcKeyEntry{PcKey::KeyQ, "q"},
    PcKeyEntry{PcKey::KeyW, "w"},
    PcKeyEntry{PcKey::KeyE, "e"},
    PcKeyEntry{PcKey::KeyR, "r"},
    PcKeyEntry{PcKey::KeyT, "t"},
    PcKeyEntry{PcKey::KeyY, "y"},
    PcKeyEntry{PcKey::KeyU, "u"},
    PcKeyEntry{PcKey::KeyI, "i"},
    PcKeyEntry{PcKey::KeyO, "o"},
    PcKeyEntry{PcKey::KeyP, "p"},
    PcKeyEntry{PcKey::BracketLeft, nullptr},
    PcKeyEntry{PcKey::BracketRight, nullptr},
    PcKeyEntry{PcKey::Enter, "enter"},
    PcKeyEntry{PcKey::ControlLeft, "ctrl"},
    PcKeyEntry{PcKey::KeyA, "a"},
    PcKeyEntry{PcKey::KeyS, "s"},
    PcKeyEntry{PcKey::KeyD, "d"},
    PcKeyEntry{PcKey::KeyF, "f"},
    PcKeyEntry{PcKey::KeyG, "g"},
    PcKeyEntry{PcKey::KeyH, "h"},
    PcKeyEntry{PcKey::KeyJ, "j"},
    PcKeyEntry{PcKey::KeyK, "k"},
    PcKeyEntry{PcKey::KeyL, "l"},
    PcKeyEntry{PcKey::Semicolon, nullptr},
    PcKeyEntry{PcKey::Quote, nullptr},
    PcKeyEntry{PcKey::Backquote, nullptr},
    PcKeyEntry{PcKey::ShiftLeft, "shift"},
    PcKeyEntry{PcKey::Backslash, nullptr},
    PcKeyEntry{PcKey::KeyZ, "z"},
    PcKeyEntry{PcKey::KeyX, "x"},
    PcKeyEntry{PcKey::KeyC, "c"},
    PcKeyEntry{PcKey::KeyV, "v"},
    PcKeyEntry{PcKey::KeyB, "b"},
    PcKeyEntry{PcKey::KeyN, "n"},
    PcKeyEntry{PcKey::KeyM, "m"},
    PcKeyEntry{PcKey::Comma, nullptr},
    PcKeyEntry{PcKey::Period, nullptr},
    PcKeyEntry{PcKey::Slash, nullptr},
    PcKeyEntry{PcKey::ShiftRight, nullptr},
    PcKeyEntry{PcKey::NumpadMultiply, nullptr},
    PcKeyEntry{PcKey::AltLeft, "alt"},
    PcKeyEntry{PcKey::Space, "space"},
    PcKeyEntry{PcKey::CapsLock, nullptr},
    PcKeyEntry{PcKey::F1, "f1"},
    PcKeyEntry{PcKey::F2, "f2"},
    PcKeyEntry{PcKey::F3, "f3"},
    PcKeyEntry{PcKey::F4, "f4"},
    PcKeyEntry{PcKey::F5, "f5"},
    PcKeyEntry{PcKey::F6, "f6"},
    PcKeyEntry{PcKey::F7, "f7"},
    PcKeyEntry{PcKey::F8, "f8"},
    PcKeyEntry{PcKey::F9, "f9"},
    PcKeyEntry{PcKey::F10, "f10"},
    PcKeyEntry{PcKey::NumLock, nullptr},
    PcKeyEntry{PcKey::ScrollLock, nullptr},
    PcKeyEntry{PcKey::Numpad7, nullptr},
    PcKeyEntry{PcKey::Numpad8, "kp8"},
    PcKeyEntry{PcKey::Numpad9, nullptr},
    PcKeyEntry{PcKey::NumpadSubtract, nullptr},
    PcKeyEntry{PcKey::Numpad4, "kp4"},
    PcKeyEntry{PcKey::Numpad5, nullptr},
    PcKeyEntry{PcKey::Numpad6, "kp6"},
    PcKeyEntry{PcKey::NumpadAdd, nullptr},
    PcKeyEntry{PcKey::Numpad1, nullptr},
    PcKeyEntry{PcKey::Numpad2, "kp2"},
    PcKeyEntry{PcKey::Numpad3, nullptr},
    PcKeyEntry{PcKey::Numpad0, nullptr},
    PcKeyEntry{PcKey::NumpadDecimal, nullptr},
    PcKeyEntry{PcKey::IntlBackslash, nullptr},
    PcKeyEntry{PcKey::F11, nullptr},
    PcKeyEntry{PcKey::NumpadEnter, nullptr},
    PcKeyEntry{PcKey::ControlRight, nullptr},
    PcKeyEntry{PcKey::NumpadDivide, nullptr},
    PcKeyEntry{PcKey::AltRight, nullptr},
    PcKeyEntry{PcKey::Home, nullptr},
    PcKeyEntry{PcKey::ArrowUp, "up"},
    PcKeyEntry{PcKey::PageUp, nullptr},
    PcKeyEntry{PcKey::ArrowLeft, "left"},
    PcKeyEntry{PcKey::ArrowRight, "right"},
    PcKeyEntry{PcKey::End, nullptr},
    PcKeyEntry{PcKey::ArrowDown, "down"},
    PcKeyEntry{PcKey::PageDown, nullptr},
    PcKeyEntry{PcKey::Insert, nullptr},
    PcKeyEntry{PcKey::Delete, nullptr},
};

}  // namespace

std::vector<std::uint8_t> makeCodes(PcKey key) {
    // For KeyA (0x1E) the result is {0x1E}; for ArrowUp (0xE048) it is {0xE0, 0x48}.
    if (isExtended(key)) return {kExtendedPrefix, makeCode(key)};
    return {makeCode(key)};
}

std::vector<std::uint8_t> breakCodes(PcKey key) {
    // Only the make byte gets the break bit, never the prefix: releasing ArrowUp sends {0xE0,
    // 0xC8}, and releasing KeyA sends {0x9E}.
    const auto code = static_cast<std::uint8_t>(makeCode(key) | kBreakBit);
    if (isExtended(key)) return {kExtendedPrefix, code};
    return {code};
}

std::span<const PcKeyEntry> pcKeys() {
    // The span views the static table, so it stays valid for the whole run of the program.
    return kTable;
}

std::optional<PcKey> pcKeyOf(std::uint8_t make, bool extended) {
    for (const PcKeyEntry& e : kTable) {
        // The extended flag tells apart twins that share a make code: 0x48 without the flag is
        // Numpad8, and with it is ArrowUp. A byte with the break bit still set matches no entry,
        // since every make code in the table is below 0x80.
        if (makeCode(e.key) == make && isExtended(e.key) == extended) return e.key;
    }
    return std::nullopt;
}

std::optional<PcKey> pcKeyNamed(std::string_view name) {
    for (const PcKeyEntry& e : kTable) {
        // Names are compared by exact, case-sensitive content, and null-named entries are skipped.
        if (e.name != nullptr && name == e.name) return e.key;
    }
    return std::nullopt;
}

std::string_view nameOf(PcKey key) {
    for (const PcKeyEntry& e : kTable) {
        // A table key without a name and a key missing from the table both give an empty view, so
        // the result alone cannot tell these two cases apart.
        if (e.key == key) return e.name != nullptr ? e.name : "";
    }
    return {};
}

}  // namespace glorpak
