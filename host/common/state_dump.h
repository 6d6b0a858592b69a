#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace glorpak {

struct Game;
class Display;

// The Game record and the PC's state as JSON, for scripts and tests: time,
// boundary, mode, the game's progress, the Formation, bombs, mystery ship,
// key flags, the waiting player's slot, the number of tones, and on the text
// screen its 25 rows (code page 437 shown as the Unicode characters, escaped).
std::string stateJson(const Game& g);

// The raw picture: in a graphics mode 64,000 bytes, one colour number per
// pixel, rows top first; on the text screen 4,000 bytes, character and
// attribute of each cell, rows top first.
std::vector<std::uint8_t> screenDump(const Display& display);

}  // namespace glorpak
