/*
 * Turns each SDL event into a Translation: PC key bytes, mouse driver events and at most one host
 * action. Keyboard keys go through HeldKeys, keyed by scancode; pad events go through
 * GamepadMapper. The constructor resolves the settings' bindings once into tables for scancodes
 * and pad buttons, where a binding without a key means pause. holdBack and setMouseLetGo release
 * whatever is held and then keep input from the PC, so clicks become a Click action instead.
 */
#include "host/sdl/input_translator.h"

#include <algorithm>

#include "host/sdl/scan_codes.h"

namespace glorpak {

namespace {

// Each key byte becomes its own key event, in the same order.
void addKeyBytes(const std::vector<std::uint8_t>& bytes, std::vector<InputEvent>& out) {
    for (std::uint8_t b : bytes) out.push_back(InputEvent::key(b));
}
void addKeyBytes(const std::vector<std::uint8_t>& bytes, Translation& out) {
    addKeyBytes(bytes, out.events);
}

// The mouse driver's button bits: left 1, right 2, middle 4.
int driverButton(std::uint8_t sdlButton) {
    switch (sdlButton) {
        case SDL_BUTTON_LEFT:
            return 1;
        case SDL_BUTTON_RIGHT:
            return 2;
        case SDL_BUTTON_MIDDLE:
            return 4;
        default:
            return 0;
    }
}

// Motion counts are 16-bit in the driver; a huge jump is cut to what fits.
int clampMotion(int v) {
    return std::clamp(v, -32768, 32767);
}

}  // namespace

InputTranslator::InputTranslator(bool mouseEnabled, const std::vector<Binding>& bindings)
    : mouse_(mouseEnabled) {
    for (const Binding& b : bindings) {
        // A binding that names no control is skipped.
        if (b.control == nullptr) continue;
        if (b.key) {
            // Keys are bound by their place on the keyboard, as they are sent.
            for (int code = 0; code < SDL_NUM_SCANCODES; ++code) {
                // Every scancode that pcKeyFor maps to the bound key gets the binding, not only
                // the first one found.
                if (pcKeyFor(static_cast<SDL_Scancode>(code)) == b.key)
                    boundKeys_[code] = b.control->key;
            }
        } else {
            const SDL_GameControllerButton button =
                SDL_GameControllerGetButtonFromString(b.padButton.c_str());
            if (button == SDL_CONTROLLER_BUTTON_INVALID) continue;
            // The entry is stored even when the control has no key, because translate reads such
            // an entry as a pause button; only bindings that have a key reach the pad mapper.
            boundButtons_[button] = b.control->key;
            if (b.control->key) pads_.bind(button, *b.control->key);
        }
    }
}

Translation InputTranslator::translate(const SDL_Event& event) {
    Translation out;
    switch (event.type) {
        case SDL_QUIT:
            out.action = HostAction::Quit;
            break;
        case SDL_KEYDOWN:
            keyDown(event.key, out);
            break;
        case SDL_KEYUP:
            keyUp(event.key, out);
            break;
        case SDL_WINDOWEVENT:
            switch (event.window.event) {
                case SDL_WINDOWEVENT_FOCUS_LOST:
                    // Held keys and mouse buttons get their releases now, because the matching up
                    // events go to another window.
                    releaseAll(out.events);
                    out.action = HostAction::FocusLost;
                    break;
                case SDL_WINDOWEVENT_EXPOSED:
                case SDL_WINDOWEVENT_SIZE_CHANGED:
                case SDL_WINDOWEVENT_RESTORED:
                    out.action = HostAction::Redraw;
                    break;
                default:
                    break;
            }
            break;
        case SDL_MOUSEMOTION:
            // Motion is dropped while input is held back or the mouse is let go, and also when
            // both deltas are zero.
            if (mouse_ && !heldBack_ && !mouseLetGo_ &&
                (event.motion.xrel != 0 || event.motion.yrel != 0)) {
                out.events.push_back(InputEvent::motion(clampMotion(event.motion.xrel),
                                                        clampMotion(event.motion.yrel)));
            }
            break;
        case SDL_MOUSEBUTTONDOWN:
            mouseButton(event.button.button, true, out);
            break;
        case SDL_MOUSEBUTTONUP:
            mouseButton(event.button.button, false, out);
            break;
        case SDL_CONTROLLERBUTTONDOWN:
        case SDL_CONTROLLERBUTTONUP: {
            // Guide (the pad's logo button) pauses, unless bound to another
            // control: Back and Start are ESC and 1, which the game reads.
            const auto bound = boundButtons_.find(event.cbutton.button);
            // Example: if Start is bound to a control without a key, Start pauses instead of
            // sending "1"; if Guide is bound to a key, Guide sends that key and no longer pauses.
            const bool pause = bound != boundButtons_.end()
                                   ? !bound->second
                                   : event.cbutton.button == SDL_CONTROLLER_BUTTON_GUIDE;
            if (pause) {
                if (event.type == SDL_CONTROLLERBUTTONDOWN) out.action = HostAction::TogglePause;
                break;
            }
        }
            // The case above falls through to here when the button does not pause. While held
            // back, presses are dropped, but releases still reach the mapper so that none is lost.
            if (heldBack_ && event.type == SDL_CONTROLLERBUTTONDOWN) break;
            addKeyBytes(pads_.button(event.cbutton.which, event.cbutton.button,
                                     event.type == SDL_CONTROLLERBUTTONDOWN),
                        out);
            break;
        case SDL_CONTROLLERAXISMOTION:
            if (heldBack_) break;
            addKeyBytes(pads_.axis(event.caxis.which, event.caxis.axis, event.caxis.value), out);
            break;
        case SDL_CONTROLLERDEVICEREMOVED:
            // Unplugging releases what that pad held, even while input is held back.
            addKeyBytes(pads_.removed(event.cdevice.which), out);
            break;
        default:
            break;
    }
    return out;
}

void InputTranslator::keyDown(const SDL_KeyboardEvent& key, Translation& out) {
    const SDL_Scancode code = key.keysym.scancode;
    if (code == SDL_SCANCODE_F12 || code == SDL_SCANCODE_PRINTSCREEN) {
        // Screenshot and the other host keys act once per press, ignore SDL's repeats and never
        // reach the PC.
        if (!key.repeat) out.action = HostAction::Screenshot;
        return;
    }
    const bool enter = code == SDL_SCANCODE_RETURN || code == SDL_SCANCODE_KP_ENTER;
    // Alt+Enter toggles fullscreen instead of sending Enter to the PC.
    if (enter && (key.keysym.mod & KMOD_ALT) != 0) {
        if (!key.repeat) out.action = HostAction::ToggleFullscreen;
        return;
    }
    switch (code) {
        case SDL_SCANCODE_PAUSE:
            if (!key.repeat) out.action = HostAction::TogglePause;
            return;
        // Held, the volume keys go on stepping.
        case SDL_SCANCODE_MINUS:
            out.action = HostAction::VolumeDown;
            return;
        case SDL_SCANCODE_EQUALS:
            out.action = HostAction::VolumeUp;
            return;
        case SDL_SCANCODE_F10:
            if (!key.repeat) out.action = HostAction::ReleasePointer;
            return;
        default:
            break;
    }
    std::optional<PcKey> pcKey = pcKeyFor(code);
    // A bound scancode overrides pcKeyFor's key; a binding without a key makes the key pause.
    if (const auto bound = boundKeys_.find(code); bound != boundKeys_.end()) {
        if (!bound->second) {
            if (!key.repeat) out.action = HostAction::TogglePause;
            return;
        }
        pcKey = bound->second;
    }
    // The binding is checked before heldBack_, so a bound pause key still works while input is
    // held back.
    if (heldBack_) return;
    if (!pcKey) return;
    // SDL's repeat of a held key goes on as repeated make codes, as the
    // keyboard's own typematic repeat did.
    addKeyBytes(keys_.press(static_cast<int>(code), *pcKey), out);
}

void InputTranslator::keyUp(const SDL_KeyboardEvent& key, Translation& out) {
    // Releases go through even while held back; a key whose press the PC never saw sends nothing.
    addKeyBytes(keys_.release(static_cast<int>(key.keysym.scancode)), out);
}

void InputTranslator::releaseAll(std::vector<InputEvent>& out) {
    addKeyBytes(keys_.releaseAll(), out);
    for (int bit : {1, 2, 4}) {
        if ((mouseButtons_ & bit) != 0) out.push_back(InputEvent::mouseButton(bit, false));
    }
    // Cleared, so later button events start from every button up.
    mouseButtons_ = 0;
}

std::vector<InputEvent> InputTranslator::holdBack() {
    std::vector<InputEvent> out;
    // Everything held is released before the flag is set, so no key or button is left down on the
    // PC.
    releaseAll(out);
    heldBack_ = true;
    return out;
}

std::vector<InputEvent> InputTranslator::setMouseLetGo(bool letGo) {
    std::vector<InputEvent> out;
    mouseLetGo_ = letGo;
    // Taking the mouse back sends nothing, since its buttons were already recorded as up when it
    // was let go.
    if (!letGo) return out;
    for (int bit : {1, 2, 4}) {
        if ((mouseButtons_ & bit) != 0) out.push_back(InputEvent::mouseButton(bit, false));
    }
    mouseButtons_ = 0;
    return out;
}

void InputTranslator::mouseButton(std::uint8_t sdlButton, bool down, Translation& out) {
    if (heldBack_ || mouseLetGo_) {
        // A press while input is withheld becomes a Click action; a release is dropped.
        if (down) out.action = HostAction::Click;
        return;
    }
    const int bit = driverButton(sdlButton);
    if (!mouse_ || bit == 0) return;
    const bool wasDown = (mouseButtons_ & bit) != 0;
    // A press of a button already down, or a release of one not down, sends nothing; this also
    // drops the release of a click whose press came while the mouse was let go.
    if (down == wasDown) return;
    mouseButtons_ = down ? (mouseButtons_ | bit) : (mouseButtons_ & ~bit);
    out.events.push_back(InputEvent::mouseButton(bit, down));
}

}  // namespace glorpak
