#pragma once
#include <stdexcept>
#include <string>

namespace glorpak {

// A call the PC cannot carry out (an image not wholly on the screen, a slot too
// small, a colour out of range). The game never makes one; if it does, the
// program stops with this message, which names the call and its arguments.
class IllegalCall : public std::runtime_error {
  public:
    explicit IllegalCall(const std::string& what) : std::runtime_error("illegal call: " + what) {}
};

// Ending the program unwinds to main through this one type, so that the store
// is closed and the host shut down cleanly.
struct ProgramExit {
    int exitCode = 0;
};

}  // namespace glorpak
