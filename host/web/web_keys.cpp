#include "host/web/web_keys.h"

namespace glorpak {

// The enumerators of PcKey are named as KeyboardEvent.code names the key's
// place, so the name of each is the code the page receives for it. A key
// added to the table and not here is a warning (-Wswitch), not a key the page
// silently drops.
const char* keyboardEventCode(PcKey key) {
#define KEY(name) \
    case PcKey::name: return #name;
    switch (key) {
        KEY(Escape) KEY(Digit1) KEY(Digit2) KEY(Digit3) KEY(Digit4) KEY(Digit5) KEY(Digit6)
        KEY(Digit7) KEY(Digit8) KEY(Digit9) KEY(Digit0) KEY(Minus) KEY(Equal) KEY(Backspace)
        KEY(Tab) KEY(KeyQ) KEY(KeyW) KEY(KeyE) KEY(KeyR) KEY(KeyT) KEY(KeyY) KEY(KeyU) KEY(KeyI)
        KEY(KeyO) KEY(KeyP) KEY(BracketLeft) KEY(BracketRight) KEY(Enter) KEY(ControlLeft)
        KEY(KeyA) KEY(KeyS) KEY(KeyD) KEY(KeyF) KEY(KeyG) KEY(KeyH) KEY(KeyJ) KEY(KeyK)
        KEY(KeyL) KEY(Semicolon) KEY(Quote) KEY(Backquote) KEY(ShiftLeft) KEY(Backslash)
        KEY(KeyZ) KEY(KeyX) KEY(KeyC) KEY(KeyV) KEY(KeyB) KEY(KeyN) KEY(KeyM) KEY(Comma)
        KEY(Period) KEY(Slash) KEY(ShiftRight) KEY(NumpadMultiply) KEY(AltLeft) KEY(Space)
        KEY(CapsLock) KEY(F1) KEY(F2) KEY(F3) KEY(F4) KEY(F5) KEY(F6) KEY(F7) KEY(F8) KEY(F9)
        KEY(F10) KEY(NumLock) KEY(ScrollLock) KEY(Numpad7) KEY(Numpad8) KEY(Numpad9)
        KEY(NumpadSubtract) KEY(Numpad4) KEY(Numpad5) KEY(Numpad6) KEY(NumpadAdd) KEY(Numpad1)
        KEY(Numpad2) KEY(Numpad3) KEY(Numpad0) KEY(NumpadDecimal) KEY(IntlBackslash) KEY(F11)
        KEY(NumpadEnter) KEY(ControlRight) KEY(NumpadDivide) KEY(AltRight) KEY(Home)
        KEY(ArrowUp) KEY(PageUp) KEY(ArrowLeft) KEY(ArrowRight) KEY(End) KEY(ArrowDown)
        KEY(PageDown) KEY(Insert) KEY(Delete)
    }
#undef KEY
    return nullptr;
}

std::string keyboardEventCodes() {
    std::string text;
    for (const PcKeyEntry& entry : pcKeys()) {
        const char* code = keyboardEventCode(entry.key);
        if (code == nullptr) continue;
        if (!text.empty()) text += ',';
        text += code;
        text += '=';
        text += std::to_string(static_cast<unsigned>(entry.key));
    }
    return text;
}

}  // namespace glorpak
