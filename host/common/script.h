#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/input_event.h"

namespace glorpak {

// An input event due at an instant of virtual time (nanoseconds since the start).
struct TimedInput {
    std::int64_t atNs = 0;
    InputEvent event;
};

// A command carried out at the first host frame at or after its instant.
struct ScriptOutput {
    enum class Kind { Screenshot, Dump, State, Quit };
    std::int64_t atNs = 0;
    Kind kind = Kind::Quit;
    std::string path;  // empty for Quit
    int line = 0;      // its line in the script, for messages
};

// A script: one command a line, "at SECONDS COMMAND", '#' starts a comment,
// times in virtual seconds since the start and never decreasing.
struct Script {
    std::vector<TimedInput> input;      // in the order they are to be delivered at equal times
    std::vector<ScriptOutput> outputs;  // in time order, file order at equal times
};

// Reads a script; on a malformed line, false and "FILE:LINE: message".
// Without `inputAllowed` (a replay gives all input) every input line is malformed.
bool parseScript(std::string_view text, const std::string& fileName, bool inputAllowed,
                 Script& script, std::string& error);
bool loadScript(const std::string& path, bool inputAllowed, Script& script, std::string& error);

}  // namespace glorpak
