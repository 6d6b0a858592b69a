#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/input_event.h"

namespace glorpak {

// The words of one line, without its comment ('#' to the end of the line).
std::vector<std::string_view> splitWords(std::string_view line);

// Walks a text line by line, counting the lines, for messages "FILE:LINE: message".
class LineReader {
  public:
    LineReader(std::string_view text, const std::string& fileName)
        : text_(text), fileName_(fileName) {}
    // The next line, without its newline; false after the last one.
    bool next(std::string_view& line);
    int lineNumber() const { return lineNumber_; }
    // Sets `error` to the message at the current line; returns false.
    bool fail(const std::string& message, std::string& error) const;

  private:
    std::string_view text_;
    const std::string& fileName_;
    int lineNumber_ = 0;
};

// An input event and how long after the line's instant it falls due.
struct OffsetEvent {
    std::int64_t offsetNs = 0;
    InputEvent event;
};

// How long a tap holds its key.
constexpr std::int64_t kTapHoldNs = 50'000'000;

// Reads an input command of a script or a recording:
//   tap KEY | down KEY | up KEY | key CODE | mouse move DX DY | mouse down|up left|right|middle
// `words` starts at the command. Returns false with a message when the words
// are an input command but malformed; `isInput` tells whether they are one at all.
bool parseInputCommand(const std::vector<std::string_view>& words, bool tapAllowed,
                       std::vector<OffsetEvent>& events, bool& isInput, std::string& error);

// The command for one or two events delivered together, as a recording writes
// it: a 0xE0 prefix and the code after it make one line ("down right").
// `events` holds one event, or a 0xE0 key event and the key event after it.
std::string formatInputCommand(const std::vector<InputEvent>& events);
// Whether a 0xE0 followed by `code` has a name of its own ("right", "up"...).
bool hasExtendedName(std::uint8_t code);

}  // namespace glorpak
