/*
 * Maps SDL's physical key positions to the PC's keys through one constant table searched in order.
 * Keys not listed, such as F12, Print Screen and Pause, give no PC key. std::array deduces its
 * length from the entries, so adding a key needs only a new Entry line and no count elsewhere.
 */
#include "host/sdl/scan_codes.h"

#include <array>

namespace glorpak {

namespace {

// One pairing of an SDL scancode with a PC key. Several entries may name the same PC key, but each
// scancode should appear once, since lookup stops at the first match.
struct Entry {
    // The position SDL reports, which does not change with the keyboard layout in use.
    SDL_Scancode scancode;
    // The PC key that lookup returns for that position.
    PcKey key;
};

// Every key of the PC's table at its place on today's keyboards.
constexpr std::array kTable = {
    Entry{SDL_SCANCODE_ESCAPE, PcKey::Escape},
    Entry{SDL_SCANCODE_1, PcKey::Digit1},
    Entry{SDL_SCANCODE_2, PcKey::Digit2},
    Entry{SDL_SCANCODE_3, PcKey::Digit3},
    Entry{SDL_SCANCODE_4, PcKey::Digit4},
    Entry{SDL_SCANCODE_5, PcKey::Digit5},
    Entry{SDL_SCANCODE_6, PcKey::Digit6},
    Entry{SDL_SCANCODE_7, PcKey::Digit7},
    Entry{SDL_SCANCODE_8, PcKey::Digit8},
    Entry{SDL_SCANCODE_9, PcKey::Digit9},
    Entry{SDL_SCANCODE_0, PcKey::Digit0},
    Entry{SDL_SCANCODE_MINUS, PcKey::Minus},
    Entry{SDL_SCANCODE_EQUALS, PcKey::Equal},
    Entry{SDL_SCANCODE_BACKSPACE, PcKey::Backspace},
    Entry{SDL_SCANCODE_TAB, PcKey::Tab},
    Entry{SDL_SCANCODE_Q, PcKey::KeyQ},
    Entry{SDL_SCANCODE_W, PcKey::KeyW},
    Entry{SDL_SCANCODE_E, PcKey::KeyE},
    Entry{SDL_SCANCODE_R, PcKey::KeyR},
    Entry{SDL_SCANCODE_T, PcKey::KeyT},
    Entry{SDL_SCANCODE_Y, PcKey::KeyY},
    Entry{SDL_SCANCODE_U, PcKey::KeyU},
    Entry{SDL_SCANCODE_I, PcKey::KeyI},
    Entry{SDL_SCANCODE_O, PcKey::KeyO},
    Entry{SDL_SCANCODE_P, PcKey::KeyP},
    Entry{SDL_SCANCODE_LEFTBRACKET, PcKey::BracketLeft},
    Entry{SDL_SCANCODE_RIGHTBRACKET, PcKey::BracketRight},
    Entry{SDL_SCANCODE_RETURN, PcKey::Enter},
    Entry{SDL_SCANCODE_LCTRL, PcKey::ControlLeft},
    Entry{SDL_SCANCODE_A, PcKey::KeyA},
    Entry{SDL_SCANCODE_S, PcKey::KeyS},
    Entry{SDL_SCANCODE_D, PcKey::KeyD},
    Entry{SDL_SCANCODE_F, PcKey::KeyF},
    Entry{SDL_SCANCODE_G, PcKey::KeyG},
    Entry{SDL_SCANCODE_H, PcKey::KeyH},
    Entry{SDL_SCANCODE_J, PcKey::KeyJ},
    Entry{SDL_SCANCODE_K, PcKey::KeyK},
    Entry{SDL_SCANCODE_L, PcKey::KeyL},
    Entry{SDL_SCANCODE_SEMICOLON, PcKey::Semicolon},
    Entry{SDL_SCANCODE_APOSTROPHE, PcKey::Quote},
    Entry{SDL_SCANCODE_GRAVE, PcKey::Backquote},
    Entry{SDL_SCANCODE_LSHIFT, PcKey::ShiftLeft},
    Entry{SDL_SCANCODE_BACKSLASH, PcKey::Backslash},
    Entry{SDL_SCANCODE_NONUSHASH, PcKey::Backslash},  // where ISO keyboards put it
    Entry{SDL_SCANCODE_Z, PcKey::KeyZ},
    Entry{SDL_SCANCODE_X, PcKey::KeyX},
    Entry{SDL_SCANCODE_C, PcKey::KeyC},
    Entry{SDL_SCANCODE_V, PcKey::KeyV},
    Entry{SDL_SCANCODE_B, PcKey::KeyB},
    Entry{SDL_SCANCODE_N, PcKey::KeyN},
    Entry{SDL_SCANCODE_M, PcKey::KeyM},
    Entry{SDL_SCANCODE_COMMA, PcKey::Comma},
    Entry{SDL_SCANCODE_PERIOD, PcKey::Period},
    Entry{SDL_SCANCODE_SLASH, PcKey::Slash},
    Entry{SDL_SCANCODE_RSHIFT, PcKey::ShiftRight},
    Entry{SDL_SCANCODE_KP_MULTIPLY, PcKey::NumpadMultiply},
    Entry{SDL_SCANCODE_LALT, PcKey::AltLeft},
    Entry{SDL_SCANCODE_SPACE, PcKey::Space},
    Entry{SDL_SCANCODE_CAPSLOCK, PcKey::CapsLock},
    Entry{SDL_SCANCODE_F1, PcKey::F1},
    Entry{SDL_SCANCODE_F2, PcKey::F2},
    Entry{SDL_SCANCODE_F3, PcKey::F3},
    Entry{SDL_SCANCODE_F4, PcKey::F4},
    Entry{SDL_SCANCODE_F5, PcKey::F5},
    Entry{SDL_SCANCODE_F6, PcKey::F6},
    Entry{SDL_SCANCODE_F7, PcKey::F7},
    Entry{SDL_SCANCODE_F8, PcKey::F8},
    Entry{SDL_SCANCODE_F9, PcKey::F9},
    Entry{SDL_SCANCODE_F10, PcKey::F10},
    Entry{SDL_SCANCODE_NUMLOCKCLEAR, PcKey::NumLock},
    Entry{SDL_SCANCODE_SCROLLLOCK, PcKey::ScrollLock},
    Entry{SDL_SCANCODE_KP_7, PcKey::Numpad7},
    Entry{SDL_SCANCODE_KP_8, PcKey::Numpad8},
    Entry{SDL_SCANCODE_KP_9, PcKey::Numpad9},
    Entry{SDL_SCANCODE_KP_MINUS, PcKey::NumpadSubtract},
    Entry{SDL_SCANCODE_KP_4, PcKey::Numpad4},
    Entry{SDL_SCANCODE_KP_5, PcKey::Numpad5},
    Entry{SDL_SCANCODE_KP_6, PcKey::Numpad6},
    Entry{SDL_SCANCODE_KP_PLUS, PcKey::NumpadAdd},
    Entry{SDL_SCANCODE_KP_1, PcKey::Numpad1},
    Entry{SDL_SCANCODE_KP_2, PcKey::Numpad2},
    Entry{SDL_SCANCODE_KP_3, PcKey::Numpad3},
    Entry{SDL_SCANCODE_KP_0, PcKey::Numpad0},
    Entry{SDL_SCANCODE_KP_PERIOD, PcKey::NumpadDecimal},
    Entry{SDL_SCANCODE_NONUSBACKSLASH, PcKey::IntlBackslash},
    Entry{SDL_SCANCODE_F11, PcKey::F11},
    Entry{SDL_SCANCODE_KP_ENTER, PcKey::NumpadEnter},
    Entry{SDL_SCANCODE_RCTRL, PcKey::ControlRight},
    Entry{SDL_SCANCODE_KP_DIVIDE, PcKey::NumpadDivide},
    Entry{SDL_SCANCODE_RALT, PcKey::AltRight},
    Entry{SDL_SCANCODE_HOME, PcKey::Home},
    Entry{SDL_SCANCODE_UP, PcKey::ArrowUp},
    Entry{SDL_SCANCODE_PAGEUP, PcKey::PageUp},
    Entry{SDL_SCANCODE_LEFT, PcKey::ArrowLeft},
    Entry{SDL_SCANCODE_RIGHT, PcKey::ArrowRight},
    Entry{SDL_SCANCODE_END, PcKey::End},
    Entry{SDL_SCANCODE_DOWN, PcKey::ArrowDown},
    Entry{SDL_SCANCODE_PAGEDOWN, PcKey::PageDown},
    Entry{SDL_SCANCODE_INSERT, PcKey::Insert},
    Entry{SDL_SCANCODE_DELETE, PcKey::Delete},
};

}  // namespace

// Walks the table from its start and returns the first entry whose scancode matches, one
// comparison per entry for each call. A scancode listed twice would therefore only ever give its
// first key.
std::optional<PcKey> pcKeyFor(SDL_Scancode scancode) {
    for (const Entry& e : kTable) {
        // Both SDL_SCANCODE_BACKSLASH and SDL_SCANCODE_NONUSHASH return PcKey::Backslash, so the
        // mapping cannot be turned back into one unique scancode.
        if (e.scancode == scancode) return e.key;
    }
    // Any scancode absent from the table, SDL_SCANCODE_UNKNOWN included, ends here, and the caller
    // gets an empty optional instead of a key.
    return std::nullopt;
}

}  // namespace glorpak
