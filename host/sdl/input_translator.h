#pragma once
#include <SDL2/SDL_events.h>

#include <cstdint>
#include <vector>

#include "host/sdl/gamepad_mapper.h"
#include "host/sdl/held_keys.h"
#include "platform/input_event.h"

namespace glorpak {

// What the window does itself with an SDL event, besides passing input on.
enum class HostAction { None, Screenshot, ToggleFullscreen, Redraw, Quit };

struct Translation {
    std::vector<InputEvent> events;  // for the PC, in this order, at its next step boundary
    HostAction action = HostAction::None;
};

// Turns SDL's events into what a PC of the time would have received: set-1
// scan codes from the keyboard (and from a gamepad standing in for keys), and
// motion counts and button states for the mouse driver. F12, Print Screen and
// Alt+Enter belong to the window and never reach the PC.
class InputTranslator {
  public:
    explicit InputTranslator(bool mouseEnabled) : mouse_(mouseEnabled) {}

    Translation translate(const SDL_Event& event);

  private:
    void keyDown(const SDL_KeyboardEvent& key, Translation& out);
    void keyUp(const SDL_KeyboardEvent& key, Translation& out);
    void focusLost(Translation& out);
    void mouseButton(std::uint8_t sdlButton, bool down, Translation& out);

    bool mouse_;
    HeldKeys keys_;
    GamepadMapper pads_{keys_};
    int mouseButtons_ = 0;  // the driver's button bits the PC has been told are down
};

}  // namespace glorpak
