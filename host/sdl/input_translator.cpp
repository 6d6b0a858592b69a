#include "host/sdl/input_translator.h"

#include <algorithm>

#include "host/sdl/scan_codes.h"

namespace glorpak {

namespace {

void addKeyBytes(const std::vector<std::uint8_t>& bytes, Translation& out) {
    for (std::uint8_t b : bytes) out.events.push_back(InputEvent::key(b));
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
                    focusLost(out);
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
            if (mouse_ && (event.motion.xrel != 0 || event.motion.yrel != 0)) {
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
        case SDL_CONTROLLERBUTTONUP:
            addKeyBytes(pads_.button(event.cbutton.which, event.cbutton.button,
                                     event.type == SDL_CONTROLLERBUTTONDOWN),
                        out);
            break;
        case SDL_CONTROLLERAXISMOTION:
            addKeyBytes(pads_.axis(event.caxis.which, event.caxis.axis, event.caxis.value), out);
            break;
        case SDL_CONTROLLERDEVICEREMOVED:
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
        if (!key.repeat) out.action = HostAction::Screenshot;
        return;
    }
    const bool enter = code == SDL_SCANCODE_RETURN || code == SDL_SCANCODE_KP_ENTER;
    if (enter && (key.keysym.mod & KMOD_ALT) != 0) {
        if (!key.repeat) out.action = HostAction::ToggleFullscreen;
        return;
    }
    const auto pcKey = pcKeyFor(code);
    if (!pcKey) return;
    // SDL's repeat of a held key goes on as repeated make codes, as the
    // keyboard's own typematic repeat did.
    addKeyBytes(keys_.press(static_cast<int>(code), *pcKey), out);
}

void InputTranslator::keyUp(const SDL_KeyboardEvent& key, Translation& out) {
    addKeyBytes(keys_.release(static_cast<int>(key.keysym.scancode)), out);
}

void InputTranslator::focusLost(Translation& out) {
    addKeyBytes(keys_.releaseAll(), out);
    for (int bit : {1, 2, 4}) {
        if ((mouseButtons_ & bit) != 0) out.events.push_back(InputEvent::mouseButton(bit, false));
    }
    mouseButtons_ = 0;
}

void InputTranslator::mouseButton(std::uint8_t sdlButton, bool down, Translation& out) {
    const int bit = driverButton(sdlButton);
    if (!mouse_ || bit == 0) return;
    const bool wasDown = (mouseButtons_ & bit) != 0;
    if (down == wasDown) return;
    mouseButtons_ = down ? (mouseButtons_ | bit) : (mouseButtons_ & ~bit);
    out.events.push_back(InputEvent::mouseButton(bit, down));
}

}  // namespace glorpak
