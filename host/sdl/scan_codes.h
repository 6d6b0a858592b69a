#pragma once
#include <SDL2/SDL_scancode.h>

#include <optional>

#include "platform/scan_codes.h"

namespace glorpak {

// The PC key at the same place on the keyboard as an SDL scancode (the
// physical position, not the layout's letter), or none for keys a PC
// keyboard of the time did not have and for the window's own keys.
std::optional<PcKey> pcKeyFor(SDL_Scancode scancode);

}  // namespace glorpak
