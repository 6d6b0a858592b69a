/*
 * Turns each PC key into the KeyboardEvent.code string of the key at the same place, and builds
 * from the key table the text the page looks codes up in. keyboardEventCode is a plain switch that
 * returns string literals, so its results last for the whole program and are never freed.
 * keyboardEventCodes calls it once for each entry of pcKeys(), in the table's order, and joins the
 * pairs it gets; web_main hands that text to the page through glorpak_web_keys.
 */
#include "host/web/web_keys.h"

namespace glorpak {

// The enumerators of PcKey are named as KeyboardEvent.code names the key's
// place, so the name of each is the code the page receives for it. A key
// added to the table and not here is a warning (-Wswitch), not a key the page
// silently drops.
const char* keyboardEventCode(PcKey key) {
    // Each case returns a literal spelled exactly as its enumerator, so renaming an enumerator
    // needs the string renamed too, or the page will look for a code it never receives.
    switch (key) {
        case PcKey::Escape:
            return "Escape";
        case PcKey::Digit1:
            return "Digit1";
        case PcKey::Digit2:
            return "Digit2";
        case PcKey::Digit3:
            return "Digit3";
        case PcKey::Digit4:
            return "Digit4";
        case PcKey::Digit5:
            return "Digit5";
        case PcKey::Digit6:
            return "Digit6";
        case PcKey::Digit7:
            return "Digit7";
        case PcKey::Digit8:
            return "Digit8";
        case PcKey::Digit9:
            return "Digit9";
        case PcKey::Digit0:
            return "Digit0";
        case PcKey::Minus:
            return "Minus";
        case PcKey::Equal:
            return "Equal";
        case PcKey::Backspace:
            return "Backspace";
        case PcKey::Tab:
            return "Tab";
        case PcKey::KeyQ:
            return "KeyQ";
        case PcKey::KeyW:
            return "KeyW";
        case PcKey::KeyE:
            return "KeyE";
        case PcKey::KeyR:
            return "KeyR";
        case PcKey::KeyT:
            return "KeyT";
        case PcKey::KeyY:
            return "KeyY";
        case PcKey::KeyU:
            return "KeyU";
        case PcKey::KeyI:
            return "KeyI";
        case PcKey::KeyO:
            return "KeyO";
        case PcKey::KeyP:
            return "KeyP";
        case PcKey::BracketLeft:
            return "BracketLeft";
        case PcKey::BracketRight:
            return "BracketRight";
        // This is the main keyboard's Enter; the keypad's is NumpadEnter further down, a different
        // PcKey with its own code.
        case PcKey::Enter:
            return "Enter";
        case PcKey::ControlLeft:
            return "ControlLeft";
        case PcKey::KeyA:
            return "KeyA";
        case PcKey::KeyS:
            return "KeyS";
        case PcKey::KeyD:
            return "KeyD";
        case PcKey::KeyF:
            return "KeyF";
        case PcKey::KeyG:
            return "KeyG";
        case PcKey::KeyH:
            return "KeyH";
        case PcKey::KeyJ:
            return "KeyJ";
        case PcKey::KeyK:
            return "KeyK";
        case PcKey::KeyL:
            return "KeyL";
        case PcKey::Semicolon:
            return "Semicolon";
        case PcKey::Quote:
            return "Quote";
        case PcKey::Backquote:
            return "Backquote";
        // Shift, Control and Alt are listed once per side (ShiftRight, ControlRight and AltRight
        // come later), so the page reports each side as a separate key.
        case PcKey::ShiftLeft:
            return "ShiftLeft";
        case PcKey::Backslash:
            return "Backslash";
        case PcKey::KeyZ:
            return "KeyZ";
        case PcKey::KeyX:
            return "KeyX";
        case PcKey::KeyC:
            return "KeyC";
        case PcKey::KeyV:
            return "KeyV";
        case PcKey::KeyB:
            return "KeyB";
        case PcKey::KeyN:
            return "KeyN";
        case PcKey::KeyM:
            return "KeyM";
        case PcKey::Comma:
            return "Comma";
        case PcKey::Period:
            return "Period";
        case PcKey::Slash:
            return "Slash";
        case PcKey::ShiftRight:
            return "ShiftRight";
        case PcKey::NumpadMultiply:
            return "NumpadMultiply";
        case PcKey::AltLeft:
            return "AltLeft";
        case PcKey::Space:
            return "Space";
        case PcKey::CapsLock:
            return "CapsLock";
        case PcKey::F1:
            return "F1";
        case PcKey::F2:
            return "F2";
        case PcKey::F3:
            return "F3";
        case PcKey::F4:
            return "F4";
        case PcKey::F5:
            return "F5";
        case PcKey::F6:
            return "F6";
        case PcKey::F7:
            return "F7";
        case PcKey::F8:
            return "F8";
        case PcKey::F9:
            return "F9";
        case PcKey::F10:
            return "F10";
        case PcKey::NumLock:
            return "NumLock";
        case PcKey::ScrollLock:
            return "ScrollLock";
        case PcKey::Numpad7:
            return "Numpad7";
        case PcKey::Numpad8:
            return "Numpad8";
        case PcKey::Numpad9:
            return "Numpad9";
        case PcKey::NumpadSubtract:
            return "NumpadSubtract";
        case PcKey::Numpad4:
            return "Numpad4";
        case PcKey::Numpad5:
            return "Numpad5";
        case PcKey::Numpad6:
            return "Numpad6";
        case PcKey::NumpadAdd:
            return "NumpadAdd";
        case PcKey::Numpad1:
            return "Numpad1";
        case PcKey::Numpad2:
            return "Numpad2";
        case PcKey::Numpad3:
            return "Numpad3";
        case PcKey::Numpad0:
            return "Numpad0";
        case PcKey::NumpadDecimal:
            return "NumpadDecimal";
        // IntlBackslash is a key of its own, apart from Backslash, and maps to its own code.
        case PcKey::IntlBackslash:
            return "IntlBackslash";
        case PcKey::F11:
            return "F11";
        case PcKey::NumpadEnter:
            return "NumpadEnter";
        case PcKey::ControlRight:
            return "ControlRight";
        case PcKey::NumpadDivide:
            return "NumpadDivide";
        case PcKey::AltRight:
            return "AltRight";
        case PcKey::Home:
            return "Home";
        // The header's example sends ArrowUp as 57416; that number reaches the page only through
        // keyboardEventCodes, while this switch gives just the name.
        case PcKey::ArrowUp:
            return "ArrowUp";
        case PcKey::PageUp:
            return "PageUp";
        case PcKey::ArrowLeft:
            return "ArrowLeft";
        case PcKey::ArrowRight:
            return "ArrowRight";
        case PcKey::End:
            return "End";
        case PcKey::ArrowDown:
            return "ArrowDown";
        case PcKey::PageDown:
            return "PageDown";
        case PcKey::Insert:
            return "Insert";
        case PcKey::Delete:
            return "Delete";
    }
    // Reached only for a value that no case names, such as a number cast into PcKey;
    // keyboardEventCodes then leaves that key out.
    return nullptr;
}

// Builds the lookup text by walking pcKeys() in its own order, so the pairs come out in the
// table's order and not in the switch's.
std::string keyboardEventCodes() {
    std::string text;
    for (const PcKeyEntry& entry : pcKeys()) {
        const char* code = keyboardEventCode(entry.key);
        // A key with no code is dropped without leaving a stray comma, because the comma is
        // written only once some pair is already there.
        if (code == nullptr) continue;
        // The comma goes before every pair but the first, so the text neither starts nor ends with
        // one; if no key has a code, the result is empty.
        if (!text.empty()) text += ',';
        text += code;
        text += '=';
        // The key's enumerator value is printed in decimal, as in Escape=1.
        text += std::to_string(static_cast<unsigned>(entry.key));
    }
    return text;
}

}  // namespace glorpak
