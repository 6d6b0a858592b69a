#pragma once
#include <SDL2/SDL_events.h>

#include <cstdint>
#include <vector>

#include "host/sdl/gamepad_mapper.h"
#include "host/sdl/held_keys.h"
#include "platform/input_event.h"

namespace glorpak {

// What the window does itself with an SDL event, besides passing input on.
enum class HostAction {
    None,
    Screenshot,
    ToggleFullscreen,
    Redraw,
    Quit,
    TogglePause,     // the Pause key, a gamepad's Guide button
    VolumeDown,      // the key right of 0 (- on a US keyboard)
    VolumeUp,        // the key right of that (=, + with Shift)
    ReleasePointer,  // F10: the pointer caught in a game is let go
    FocusLost,       // held keys and buttons were released
    Click,           // a mouse button pressed while the game does not take it
};

struct Translation {
    std::vector<InputEvent> events;  // for the PC, in this order, at its next step boundary
    HostAction action = HostAction::None;
};

// Turns SDL's events into what a PC of the time would have received: set-1
// scan codes from the keyboard (and from a gamepad standing in for keys), and
// motion counts and button states for the mouse driver. F12, Print Screen,
// Alt+Enter, Pause, F10 and the two volume keys belong to the window and
// never reach the PC.
class InputTranslator {
  public:
    explicit InputTranslator(bool mouseEnabled) : mouse_(mouseEnabled) {}

    Translation translate(const SDL_Event& event);
    // While held back (a pause) nothing reaches the PC: the keys and buttons
    // it was told are down are released first (returned, for the PC), and
    // presses made meanwhile are never sent, nor their releases. The
    // window's own keys work throughout; a mouse button is a Click.
    std::vector<InputEvent> holdBack();
    void goOn() { heldBack_ = false; }
    bool heldBack() const { return heldBack_; }
    // The pointer let go in a game (F10) is the player's own until a click
    // in the window catches it again: its motion and buttons do not reach
    // the PC meanwhile (buttons held are released), a press is a Click.
    std::vector<InputEvent> setMouseLetGo(bool letGo);

  private:
    void keyDown(const SDL_KeyboardEvent& key, Translation& out);
    void keyUp(const SDL_KeyboardEvent& key, Translation& out);
    void releaseAll(std::vector<InputEvent>& out);
    void mouseButton(std::uint8_t sdlButton, bool down, Translation& out);

    bool mouse_;
    bool heldBack_ = false;
    bool mouseLetGo_ = false;
    HeldKeys keys_;
    GamepadMapper pads_{keys_};
    int mouseButtons_ = 0;  // the driver's button bits the PC has been told are down
};

}  // namespace glorpak
