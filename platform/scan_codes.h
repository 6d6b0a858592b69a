#pragma once
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

namespace glorpak {

// The keyboard sends scan codes of set 1: a key's make code when it is
// pressed (and again while it repeats), the make code with kBreakBit set when
// it is released. The keys the enhanced keyboard added (the separate cursor
// block, Insert/Delete/Home/End/PgUp/PgDn, keypad Enter and keypad /, the
// right-hand Ctrl and Alt) send kExtendedPrefix before each of their codes:
// they share their codes with the keys they copy (the keypad arrows send the
// cursor keys' codes without it).
constexpr std::uint8_t kExtendedPrefix = 0xE0;
constexpr std::uint8_t kBreakBit = 0x80;

// The keys of the PC keyboard: the 83 of the PC/XT keyboard and the additions
// of the 101-key keyboard (Pause and Print Screen aside: Pause sends a
// make-only sequence the game never reads, and the window keeps Print Screen
// and F12 for itself). Each value is the bytes of its make, read as one
// number: 0x1E for A, 0xE048 for the cursor block's up arrow. The names are
// those of the key's place on a keyboard, as the web's KeyboardEvent.code
// calls it.
// clang-format off
enum class PcKey : std::uint16_t {
    Escape = 0x01,
    Digit1 = 0x02, Digit2 = 0x03, Digit3 = 0x04, Digit4 = 0x05, Digit5 = 0x06,
    Digit6 = 0x07, Digit7 = 0x08, Digit8 = 0x09, Digit9 = 0x0A, Digit0 = 0x0B,
    Minus = 0x0C, Equal = 0x0D, Backspace = 0x0E, Tab = 0x0F,
    KeyQ = 0x10, KeyW = 0x11, KeyE = 0x12, KeyR = 0x13, KeyT = 0x14,
    KeyY = 0x15, KeyU = 0x16, KeyI = 0x17, KeyO = 0x18, KeyP = 0x19,
    BracketLeft = 0x1A, BracketRight = 0x1B, Enter = 0x1C, ControlLeft = 0x1D,
    KeyA = 0x1E, KeyS = 0x1F, KeyD = 0x20, KeyF = 0x21, KeyG = 0x22,
    KeyH = 0x23, KeyJ = 0x24, KeyK = 0x25, KeyL = 0x26,
    Semicolon = 0x27, Quote = 0x28, Backquote = 0x29, ShiftLeft = 0x2A, Backslash = 0x2B,
    KeyZ = 0x2C, KeyX = 0x2D, KeyC = 0x2E, KeyV = 0x2F, KeyB = 0x30, KeyN = 0x31, KeyM = 0x32,
    Comma = 0x33, Period = 0x34, Slash = 0x35, ShiftRight = 0x36, NumpadMultiply = 0x37,
    AltLeft = 0x38, Space = 0x39, CapsLock = 0x3A,
    F1 = 0x3B, F2 = 0x3C, F3 = 0x3D, F4 = 0x3E, F5 = 0x3F,
    F6 = 0x40, F7 = 0x41, F8 = 0x42, F9 = 0x43, F10 = 0x44,
    NumLock = 0x45, ScrollLock = 0x46,
    // The keypad sends its own codes without a prefix: its 8, 4, 6 and 2 are
    // the arrows the instructions tell the player to use.
    Numpad7 = 0x47, Numpad8 = 0x48, Numpad9 = 0x49, NumpadSubtract = 0x4A,
    Numpad4 = 0x4B, Numpad5 = 0x4C, Numpad6 = 0x4D, NumpadAdd = 0x4E,
    Numpad1 = 0x4F, Numpad2 = 0x50, Numpad3 = 0x51, Numpad0 = 0x52, NumpadDecimal = 0x53,
    IntlBackslash = 0x56, F11 = 0x57,
    // The enhanced keyboard's keys: the codes of their twins, told apart by the prefix.
    NumpadEnter = 0xE01C, ControlRight = 0xE01D, NumpadDivide = 0xE035, AltRight = 0xE038,
    Home = 0xE047, ArrowUp = 0xE048, PageUp = 0xE049, ArrowLeft = 0xE04B,
    ArrowRight = 0xE04D, End = 0xE04F, ArrowDown = 0xE050, PageDown = 0xE051,
    Insert = 0xE052, Delete = 0xE053,
};
// clang-format on

// The key's make code, without the prefix.
constexpr std::uint8_t makeCode(PcKey key) {
    return static_cast<std::uint8_t>(static_cast<unsigned>(key) & 0xFF);
}
// Whether the key sends kExtendedPrefix before its codes.
constexpr bool isExtended(PcKey key) {
    return (static_cast<unsigned>(key) >> 8) == kExtendedPrefix;
}

// The bytes a press (or a repeat of a held key) sends: [0xE0,] make.
std::vector<std::uint8_t> makeCodes(PcKey key);
// The bytes a release sends: [0xE0,] make | 0x80.
std::vector<std::uint8_t> breakCodes(PcKey key);

// One key of the table below.
struct PcKeyEntry {
    PcKey key;
    // What scripts and recordings call the key ("esc", "right", "kp4"...);
    // null for a key they do not name (a recording writes its bytes instead).
    const char* name;
};

// Every key above, once, with its name in scripts and recordings.
std::span<const PcKeyEntry> pcKeys();

// The key that sends `make` (without the break bit), with the prefix or
// without; none when no key of the table does.
std::optional<PcKey> pcKeyOf(std::uint8_t make, bool extended);
// The key scripts and recordings call `name`; none for any other name.
std::optional<PcKey> pcKeyNamed(std::string_view name);
// The key's name in scripts and recordings; empty when it has none.
std::string_view nameOf(PcKey key);

}  // namespace glorpak
