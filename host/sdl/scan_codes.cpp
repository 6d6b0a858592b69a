#include "host/sdl/scan_codes.h"

#include <array>

namespace glorpak {

namespace {

struct Entry {
    SDL_Scancode scancode;
    PcKey key;
};

// The 83 keys of the PC/XT keyboard and the additions of the 101-key
// keyboard. Pause and Print Screen are left out: Pause sends a make-only
// sequence the game never reads, and Print Screen is the window's own key.
constexpr std::array kTable = {
    Entry{SDL_SCANCODE_ESCAPE, {0x01}},
    Entry{SDL_SCANCODE_1, {0x02}},
    Entry{SDL_SCANCODE_2, {0x03}},
    Entry{SDL_SCANCODE_3, {0x04}},
    Entry{SDL_SCANCODE_4, {0x05}},
    Entry{SDL_SCANCODE_5, {0x06}},
    Entry{SDL_SCANCODE_6, {0x07}},
    Entry{SDL_SCANCODE_7, {0x08}},
    Entry{SDL_SCANCODE_8, {0x09}},
    Entry{SDL_SCANCODE_9, {0x0A}},
    Entry{SDL_SCANCODE_0, {0x0B}},
    Entry{SDL_SCANCODE_MINUS, {0x0C}},
    Entry{SDL_SCANCODE_EQUALS, {0x0D}},
    Entry{SDL_SCANCODE_BACKSPACE, {0x0E}},
    Entry{SDL_SCANCODE_TAB, {0x0F}},
    Entry{SDL_SCANCODE_Q, {0x10}},
    Entry{SDL_SCANCODE_W, {0x11}},
    Entry{SDL_SCANCODE_E, {0x12}},
    Entry{SDL_SCANCODE_R, {0x13}},
    Entry{SDL_SCANCODE_T, {0x14}},
    Entry{SDL_SCANCODE_Y, {0x15}},
    Entry{SDL_SCANCODE_U, {0x16}},
    Entry{SDL_SCANCODE_I, {0x17}},
    Entry{SDL_SCANCODE_O, {0x18}},
    Entry{SDL_SCANCODE_P, {0x19}},
    Entry{SDL_SCANCODE_LEFTBRACKET, {0x1A}},
    Entry{SDL_SCANCODE_RIGHTBRACKET, {0x1B}},
    Entry{SDL_SCANCODE_RETURN, {0x1C}},
    Entry{SDL_SCANCODE_LCTRL, {0x1D}},
    Entry{SDL_SCANCODE_A, {0x1E}},
    Entry{SDL_SCANCODE_S, {0x1F}},
    Entry{SDL_SCANCODE_D, {0x20}},
    Entry{SDL_SCANCODE_F, {0x21}},
    Entry{SDL_SCANCODE_G, {0x22}},
    Entry{SDL_SCANCODE_H, {0x23}},
    Entry{SDL_SCANCODE_J, {0x24}},
    Entry{SDL_SCANCODE_K, {0x25}},
    Entry{SDL_SCANCODE_L, {0x26}},
    Entry{SDL_SCANCODE_SEMICOLON, {0x27}},
    Entry{SDL_SCANCODE_APOSTROPHE, {0x28}},
    Entry{SDL_SCANCODE_GRAVE, {0x29}},
    Entry{SDL_SCANCODE_LSHIFT, {0x2A}},
    Entry{SDL_SCANCODE_BACKSLASH, {0x2B}},
    Entry{SDL_SCANCODE_NONUSHASH, {0x2B}},
    Entry{SDL_SCANCODE_Z, {0x2C}},
    Entry{SDL_SCANCODE_X, {0x2D}},
    Entry{SDL_SCANCODE_C, {0x2E}},
    Entry{SDL_SCANCODE_V, {0x2F}},
    Entry{SDL_SCANCODE_B, {0x30}},
    Entry{SDL_SCANCODE_N, {0x31}},
    Entry{SDL_SCANCODE_M, {0x32}},
    Entry{SDL_SCANCODE_COMMA, {0x33}},
    Entry{SDL_SCANCODE_PERIOD, {0x34}},
    Entry{SDL_SCANCODE_SLASH, {0x35}},
    Entry{SDL_SCANCODE_RSHIFT, {0x36}},
    Entry{SDL_SCANCODE_KP_MULTIPLY, {0x37}},
    Entry{SDL_SCANCODE_LALT, {0x38}},
    Entry{SDL_SCANCODE_SPACE, {0x39}},
    Entry{SDL_SCANCODE_CAPSLOCK, {0x3A}},
    Entry{SDL_SCANCODE_F1, {0x3B}},
    Entry{SDL_SCANCODE_F2, {0x3C}},
    Entry{SDL_SCANCODE_F3, {0x3D}},
    Entry{SDL_SCANCODE_F4, {0x3E}},
    Entry{SDL_SCANCODE_F5, {0x3F}},
    Entry{SDL_SCANCODE_F6, {0x40}},
    Entry{SDL_SCANCODE_F7, {0x41}},
    Entry{SDL_SCANCODE_F8, {0x42}},
    Entry{SDL_SCANCODE_F9, {0x43}},
    Entry{SDL_SCANCODE_F10, {0x44}},
    Entry{SDL_SCANCODE_NUMLOCKCLEAR, {0x45}},
    Entry{SDL_SCANCODE_SCROLLLOCK, {0x46}},
    // The keypad sends its own codes without a prefix: its 8, 4, 6 and 2
    // are the arrows the instructions tell the player to use.
    Entry{SDL_SCANCODE_KP_7, {0x47}},
    Entry{SDL_SCANCODE_KP_8, {0x48}},
    Entry{SDL_SCANCODE_KP_9, {0x49}},
    Entry{SDL_SCANCODE_KP_MINUS, {0x4A}},
    Entry{SDL_SCANCODE_KP_4, {0x4B}},
    Entry{SDL_SCANCODE_KP_5, {0x4C}},
    Entry{SDL_SCANCODE_KP_6, {0x4D}},
    Entry{SDL_SCANCODE_KP_PLUS, {0x4E}},
    Entry{SDL_SCANCODE_KP_1, {0x4F}},
    Entry{SDL_SCANCODE_KP_2, {0x50}},
    Entry{SDL_SCANCODE_KP_3, {0x51}},
    Entry{SDL_SCANCODE_KP_0, {0x52}},
    Entry{SDL_SCANCODE_KP_PERIOD, {0x53}},
    Entry{SDL_SCANCODE_NONUSBACKSLASH, {0x56}},
    Entry{SDL_SCANCODE_F11, {0x57}},
    // The enhanced keyboard's keys: the same codes as their keypad twins,
    // told apart by the 0xE0 prefix.
    Entry{SDL_SCANCODE_KP_ENTER, {0x1C, true}},
    Entry{SDL_SCANCODE_RCTRL, {0x1D, true}},
    Entry{SDL_SCANCODE_KP_DIVIDE, {0x35, true}},
    Entry{SDL_SCANCODE_RALT, {0x38, true}},
    Entry{SDL_SCANCODE_HOME, {0x47, true}},
    Entry{SDL_SCANCODE_UP, {0x48, true}},
    Entry{SDL_SCANCODE_PAGEUP, {0x49, true}},
    Entry{SDL_SCANCODE_LEFT, {0x4B, true}},
    Entry{SDL_SCANCODE_RIGHT, {0x4D, true}},
    Entry{SDL_SCANCODE_END, {0x4F, true}},
    Entry{SDL_SCANCODE_DOWN, {0x50, true}},
    Entry{SDL_SCANCODE_PAGEDOWN, {0x51, true}},
    Entry{SDL_SCANCODE_INSERT, {0x52, true}},
    Entry{SDL_SCANCODE_DELETE, {0x53, true}},
};

constexpr std::uint8_t kExtendedPrefix = 0xE0;
constexpr std::uint8_t kBreakBit = 0x80;

}  // namespace

std::optional<PcKey> pcKeyFor(SDL_Scancode scancode) {
    for (const Entry& e : kTable) {
        if (e.scancode == scancode) return e.key;
    }
    return std::nullopt;
}

std::vector<std::uint8_t> makeBytes(PcKey key) {
    if (key.extended) return {kExtendedPrefix, key.make};
    return {key.make};
}

std::vector<std::uint8_t> breakBytes(PcKey key) {
    const auto code = static_cast<std::uint8_t>(key.make | kBreakBit);
    if (key.extended) return {kExtendedPrefix, code};
    return {code};
}

}  // namespace glorpak
