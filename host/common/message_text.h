#pragma once
#include <string>
#include <string_view>

namespace glorpak {

// A message as it goes to the terminal: one line, whatever the words it quotes
// from a command line, a file or the system hold. Control characters (a
// newline, an escape sequence, the C1 controls of UTF-8) and bytes that are
// not UTF-8 are shown as \xNN, a byte each; other UTF-8 text is kept, so a
// path in any language still reads as itself.
std::string printable(std::string_view message);

// Every message the program prints goes through one of these two, so that no
// path or word quoted in it can break its line or reach the terminal as a
// control sequence. On stderr, one line each:
//   "glorpak: MESSAGE"
void printMessage(std::string_view message);
//   "FILE:LINE: MESSAGE", a message that names its file first.
void printFileMessage(std::string_view message);

}  // namespace glorpak
