#pragma once
#include <SDL2/SDL_scancode.h>

#include <cstdint>
#include <optional>
#include <vector>

namespace glorpak {

// A key as the PC keyboard sends it in scan code set 1: its make code, and
// whether it is one of the keys that arrived with the enhanced keyboard and
// send an 0xE0 byte before each make and break (the separate cursor block,
// Insert/Delete/Home/End/PgUp/PgDn, keypad Enter and keypad /, the right-hand
// Ctrl and Alt).
struct PcKey {
    std::uint8_t make = 0;
    bool extended = false;
    bool operator==(const PcKey&) const = default;
};

// The PC key at the same place on the keyboard as an SDL scancode (the
// physical position, not the layout's letter), or none for keys a PC
// keyboard of the time did not have.
std::optional<PcKey> pcKeyFor(SDL_Scancode scancode);

// The bytes a press (or a repeat of a held key) sends: [0xE0,] make.
std::vector<std::uint8_t> makeBytes(PcKey key);
// The bytes a release sends: [0xE0,] make | 0x80.
std::vector<std::uint8_t> breakBytes(PcKey key);

}  // namespace glorpak
