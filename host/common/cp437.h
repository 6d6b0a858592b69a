#pragma once
#include <cstdint>

namespace glorpak {

// The Unicode character that a code page 437 character shows (the PC's
// character set: box drawing, accented letters, and the symbols of codes 1-31).
char32_t cp437ToUnicode(std::uint8_t code);

}  // namespace glorpak
