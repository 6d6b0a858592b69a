#pragma once
#include <cstdint>

namespace glorpak {

// One event from outside the PC: a key's scan code, or mouse motion or a
// button. It falls due either at a virtual instant (scripts) or at a step
// boundary number (live input and replays), and is delivered at the first step
// boundary that reaches it.
struct InputEvent {
    enum class Kind : std::uint8_t { Key, MouseMotion, MouseButton };
    Kind kind = Kind::Key;
    std::uint8_t scanCode = 0;  // Key
    std::int16_t dx = 0;        // MouseMotion, mickeys, positive = right
    std::int16_t dy = 0;        // MouseMotion, positive = down
    std::uint8_t button = 0;    // MouseButton: 1 left, 2 right, 4 middle
    bool down = false;          // MouseButton

    static InputEvent key(std::uint8_t code) {
        InputEvent e;
        e.kind = Kind::Key;
        e.scanCode = code;
        return e;
    }
    static InputEvent motion(int dx, int dy) {
        InputEvent e;
        e.kind = Kind::MouseMotion;
        e.dx = static_cast<std::int16_t>(dx);
        e.dy = static_cast<std::int16_t>(dy);
        return e;
    }
    static InputEvent mouseButton(int button, bool down) {
        InputEvent e;
        e.kind = Kind::MouseButton;
        e.button = static_cast<std::uint8_t>(button);
        e.down = down;
        return e;
    }
    bool operator==(const InputEvent&) const = default;
};

}  // namespace glorpak
