/*
 * Implements the keyboard. Scan codes from outside go either to the routine installed in the
 * vector or to the BIOS handler. The handler tracks the shift state and the extended prefix, turns
 * make codes into character and key-code pairs, and stores them in a 15-slot ring buffer. The
 * game-side calls (readKey, flushKeyBuffer, the vector and the shift state) each charge their cost
 * to the PC first.
 */
#include "platform/keyboard.h"

#include "platform/pc.h"
#include "platform/scan_codes.h"

namespace glorpak {

namespace {

// The BIOS's translation of set-1 make codes 0x00-0x39 to characters:
// unshifted and shifted. 0 means no character of its own.
constexpr char kPlain[0x3A + 1] =
    "\0\x1b"
    "1234567890-=\b\t"
    "qwertyuiop[]\r\0"
    "asdfghjkl;'`\0\\"
    "zxcvbnm,./\0*\0 ";
// Laid out like the plain table, so the same make code indexes both.
constexpr char kShifted[0x3A + 1] =
    "\0\x1b"
    "!@#$%^&*()_+\b\t"
    "QWERTYUIOP{}\r\0"
    "ASDFGHJKL:\"~\0|"
    "ZXCVBNM<>?\0*\0 ";

constexpr std::uint8_t kF1 = makeCode(PcKey::F1), kF10 = makeCode(PcKey::F10);
constexpr std::uint8_t kKeypadFirst = makeCode(PcKey::Numpad7);
constexpr std::uint8_t kKeypadLast = makeCode(PcKey::NumpadDecimal);
// Keypad 7 8 9 - 4 5 6 + 1 2 3 0 . with Num Lock on.
constexpr char kKeypadDigits[] = "789-456+1230.";

// The three letter rows are separate runs of make codes, broken by punctuation keys, hence three
// ranges.
bool isLetterCode(std::uint8_t code) {
    return (code >= makeCode(PcKey::KeyQ) && code <= makeCode(PcKey::KeyP)) ||
           (code >= makeCode(PcKey::KeyA) && code <= makeCode(PcKey::KeyL)) ||
           (code >= makeCode(PcKey::KeyZ) && code <= makeCode(PcKey::KeyM));
}

}  // namespace

KeyVector Keyboard::getVector() {
    pc_.enter(pc_.costs.portAccess);
    return vector_;
}

void Keyboard::setVector(KeyVector vector) {
    pc_.enter(pc_.costs.portAccess);
    vector_ = vector;
}

std::string Keyboard::readKey() {
    pc_.enter(pc_.costs.readKey);
    // An empty buffer gives an empty string at once rather than waiting.
    if (count_ == 0) return {};
    const std::uint16_t key = buffer_[static_cast<std::size_t>(head_)];
    head_ = (head_ + 1) % kBufferKeys;
    --count_;
    const auto ascii = static_cast<char>(key & 0xFF);
    const auto code = static_cast<char>(key >> 8);
    // Keys without a character of their own (and the 0xE0 of the separate
    // cursor keys) come as code 0 and the key code.
    if (ascii == 0 || static_cast<std::uint8_t>(ascii) == kExtendedPrefix) {
        // Example: F1 is stored as character 0 with key code 59, so two bytes come back, 0 and 59.
        return std::string{'\0', code};
    }
    return std::string(1, ascii);
}

void Keyboard::flushKeyBuffer() {
    pc_.enter(pc_.costs.portAccess);
    // Moving the head past every waiting entry discards them without clearing any slot.
    head_ = (head_ + count_) % kBufferKeys;
    count_ = 0;
}

void Keyboard::setShiftState(std::uint8_t state) {
    pc_.enter(pc_.costs.portAccess);
    shiftState_ = state;
}

void Keyboard::deliver(std::uint8_t scanCode) {
    // An installed routine gets every raw code, including break codes and prefixes; the BIOS
    // handler then sees none, so the shift state and the buffer stay as they were.
    if (vector_.routine != nullptr) {
        vector_.routine(vector_.context, scanCode);
    } else {
        biosHandler(scanCode);
    }
}

void Keyboard::putKey(std::uint8_t ascii, std::uint8_t code) {
    // Counted before the full-buffer check, so a dropped key still ends sleepSeconds early.
    ++biosKeyPresses_;
    if (count_ >= kBufferKeys) {
        ++dropped_;  // a full buffer drops the key (the BIOS beeps)
        return;
    }
    // The free slot is (head_ + count_) mod 15; the character goes in the low byte and the key
    // code in the high byte.
    buffer_[static_cast<std::size_t>((head_ + count_) % kBufferKeys)] =
        static_cast<std::uint16_t>(ascii | (code << 8));
    ++count_;
}

void Keyboard::biosHandler(std::uint8_t scanCode) {
    // The prefix only marks the next code as extended and is cleared once that code is handled.
    if (scanCode == kExtendedPrefix) {
        extendedPrefix_ = true;
        return;
    }
    const bool extended = extendedPrefix_;
    extendedPrefix_ = false;
    const bool release = scanCode & kBreakBit;
    const auto code = static_cast<std::uint8_t>(scanCode & ~kBreakBit);

    // Modifiers. The fake shifts some keyboards send around extended keys
    // (E0 2A, E0 36) are ignored.
    auto modifier = [&](std::uint8_t bit) {
        if (release) {
            shiftState_ &= static_cast<std::uint8_t>(~bit);
        } else {
            shiftState_ |= bit;
        }
    };
    // Modifiers change shiftState_ and buffer nothing; the lock keys toggle on their make code
    // only.
    switch (code) {
        case makeCode(PcKey::ShiftLeft):
            if (!extended) modifier(kLeftShift);
            return;
        case makeCode(PcKey::ShiftRight):
            if (!extended) modifier(kRightShift);
            return;
        case makeCode(PcKey::ControlLeft):
            modifier(kCtrl);
            return;  // and ControlRight
        case makeCode(PcKey::AltLeft):
            modifier(kAlt);
            return;  // and AltRight
        case makeCode(PcKey::CapsLock):
            if (!release) shiftState_ ^= kCapsLock;
            return;
        case makeCode(PcKey::NumLock):
            if (!release) shiftState_ ^= kNumLock;
            return;
        case makeCode(PcKey::ScrollLock):
            if (!release) shiftState_ ^= kScrollLock;
            return;
        default:
            break;
    }
    // Apart from modifiers, break codes produce nothing.
    if (release) return;

    const bool shift = shiftState_ & (kLeftShift | kRightShift);
    const bool ctrl = shiftState_ & kCtrl;
    const bool alt = shiftState_ & kAlt;

    if (code >= kF1 && code <= kF10) {
        const int index = code - kF1;
        // The strongest modifier picks the base: F3 with Shift gives 84 + 2 = 86, and with Alt 104
        // + 2 = 106.
        const int base = alt ? 104 : ctrl ? 94 : shift ? 84 : 59;
        putKey(0, static_cast<std::uint8_t>(base + index));
        return;
    }
    if (code >= kKeypadFirst && code <= kKeypadLast) {
        // Digits come when Num Lock and Shift differ, so Shift with Num Lock on gives cursor keys;
        // extended codes never give digits.
        const bool digits = !extended && (((shiftState_ & kNumLock) != 0) != shift);
        const char c = kKeypadDigits[code - kKeypadFirst];
        if (extended || !digits || c == '-' || c == '+') {
            if (c == '-' || c == '+') {
                if (!extended) putKey(static_cast<std::uint8_t>(c), code);
                return;
            }
            // Keypad 5 without Num Lock has no key code.
            if (code == makeCode(PcKey::Numpad5)) return;
            // The separate cursor keys store 0xE0 as their character, which readKey turns into
            // code 0.
            putKey(extended ? kExtendedPrefix : 0, code);
            return;
        }
        putKey(static_cast<std::uint8_t>(c), code);
        return;
    }
    if (extended) {
        if (code == makeCode(PcKey::NumpadEnter))
            putKey('\r', code);
        else if (code == makeCode(PcKey::NumpadDivide))
            putKey('/', code);
        return;
    }
    // Codes past Space, and table entries of 0, buffer nothing.
    if (code > makeCode(PcKey::Space)) return;  // the last key with a character
    const auto plain = static_cast<std::uint8_t>(kPlain[code]);
    if (plain == 0) return;
    if (alt) {
        // Alt with a letter or digit row key gives code 0 and a key code.
        if (isLetterCode(code))
            putKey(0, code);
        else if (code >= makeCode(PcKey::Digit1) && code <= makeCode(PcKey::Equal))
            putKey(0, static_cast<std::uint8_t>(code + 0x76));
        return;
    }
    if (ctrl) {
        if (isLetterCode(code))
            putKey(static_cast<std::uint8_t>(plain - 'a' + 1), code);
        else if (code == makeCode(PcKey::Enter))
            putKey('\n', code);
        else if (code == makeCode(PcKey::Backspace))
            putKey(0x7F, code);
        return;
    }
    bool upper = shift;
    // Caps Lock inverts Shift for letters only, so Shift+A with Caps Lock on gives 'a'.
    if (isLetterCode(code) && (shiftState_ & kCapsLock)) upper = !upper;
    putKey(upper ? static_cast<std::uint8_t>(kShifted[code]) : plain, code);
}

}  // namespace glorpak
