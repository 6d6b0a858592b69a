#pragma once
#include <functional>
#include <string>
#include <utility>

namespace glorpak {

// The PC's error output: one-line messages the game gives about its own files
// (the store it cannot use, a save it skips). The original had nothing to say
// there, so a message is no PC operation: no step boundary, no cost, nothing
// on the screen. Where the lines go is the host's choice (the program prints
// each on stderr after "glorpak: "; tests collect them); with no sink they
// are dropped.
class Messages {
  public:
    using Sink = std::function<void(const std::string& line)>;

    void setSink(Sink sink) { sink_ = std::move(sink); }
    // One line, without its newline.
    void say(const std::string& line) const {
        if (sink_) sink_(line);
    }

  private:
    Sink sink_;
};

}  // namespace glorpak
