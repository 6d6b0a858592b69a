#pragma once
#include <string>
#include <string_view>

namespace glorpak {

// A message as it goes to the terminal: one line, whatever the words it quotes
// from a command line or a file hold. Control characters (a newline, an escape
// sequence) are shown as \xNN.
std::string printable(std::string_view message);

}  // namespace glorpak
