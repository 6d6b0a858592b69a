/*
 * Turns script text into a Script: every line with words must read "at SECONDS COMMAND", and times
 * may never decrease. The command words go first to the input parser; if it claims them, their
 * events are stored at the line's instant plus each event's offset, otherwise they must form an
 * output command. The first bad line stops the parse with a message from the line reader, and the
 * caller's script is left unchanged. Input is stably sorted by instant once all lines are read.
 */
#include "host/common/script.h"

#include <algorithm>

#include "host/common/files.h"
#include "host/common/input_commands.h"
#include "host/common/virtual_time.h"

namespace glorpak {

namespace {

// Only reached with at least one word, since parseScript checks for a command after the time; on
// success `output` has its kind and, except for quit, its path.
bool parseOutputCommand(const std::vector<std::string_view>& words, ScriptOutput& output,
                        std::string& error) {
    const std::string_view command = words[0];
    if (command == "quit") {
        if (words.size() != 1) {
            error = "too many words: 'quit' takes nothing after it";
            return false;
        }
        output.kind = ScriptOutput::Kind::Quit;
        return true;
    }
    if (command == "screenshot")
        output.kind = ScriptOutput::Kind::Screenshot;
    else if (command == "dump")
        output.kind = ScriptOutput::Kind::Dump;
    else if (command == "state")
        output.kind = ScriptOutput::Kind::State;
    else {
        error = "unknown command '" + std::string(command) + "'";
        return false;
    }
    if (words.size() != 2) {
        error = std::string(words.size() < 2 ? "incomplete command: expected '"
                                             : "too many words: expected '") +
                std::string(command) + " FILE'";
        return false;
    }
    // A path ending in '/' is refused here, not when the write fails at the end of the run.
    output.path = std::string(words[1]);
    // Known now rather than when the write fails, after the run.
    if (output.path.back() == '/') {
        error =
            "'" + output.path + "' names a folder: expected '" + std::string(command) + " FILE'";
        return false;
    }
    return true;
}

}  // namespace

bool parseScript(std::string_view text, const std::string& fileName, bool inputAllowed,
                 Script& script, std::string& error) {
    // Lines are parsed into a local Script, which is moved into `script` only at the end, so a
    // failure leaves the caller's script as it was.
    Script parsed;
    // Equal times are allowed: "at 2" then "at 2" passes, while "at 2" then "at 1.5" fails.
    std::int64_t previousAt = 0;
    LineReader lines(text, fileName);
    std::string_view line;
    while (lines.next(line)) {
        auto fail = [&](const std::string& message) { return lines.fail(message, error); };
        const std::vector<std::string_view> words = splitWords(line);
        if (words.empty()) continue;
        if (words[0] != "at")
            return fail("expected 'at SECONDS COMMAND', not '" + std::string(words[0]) + "'");
        if (words.size() < 2) return fail("incomplete line: expected 'at SECONDS COMMAND'");
        const auto at = parseSeconds(words[1]);
        if (!at) {
            return fail("'" + std::string(words[1]) + "' is not a time in seconds from 0 to " +
                        std::to_string(kLongestSeconds) + " (such as 2 or 1.5)");
        }
        if (*at < previousAt) {
            return fail("time " + std::string(words[1]) + " is earlier than the line before (" +
                        formatSeconds(previousAt) + ")");
        }
        previousAt = *at;
        if (words.size() < 3) return fail("incomplete line: no command after the time");

        const std::vector<std::string_view> command(words.begin() + 2, words.end());
        std::vector<OffsetEvent> events;
        bool isInput = false;
        std::string message;
        // Malformed input still sets isInput, so the input parser's message is reported rather
        // than the output parser's "unknown command".
        const bool inputOk = parseInputCommand(command, true, events, isInput, message);
        if (isInput) {
            if (!inputOk) return fail(message);
            if (!inputAllowed)
                return fail(
                    "input is not allowed here: the recording being replayed gives all input");
            // Each offset is added to the line's instant: "at 2" is 2000000000 ns, so an event
            // with offset 100000000 lands at 2100000000.
            for (const OffsetEvent& e : events) parsed.input.push_back({*at + e.offsetNs, e.event});
            continue;
        }
        ScriptOutput output;
        output.atNs = *at;
        // The script line is kept for later messages that name "SCRIPT:LINE".
        output.line = lines.lineNumber();
        if (!parseOutputCommand(command, output, message)) return fail(message);
        parsed.outputs.push_back(output);
    }
    // Delivery order: by instant, and in file order at equal instants (a tap's
    // release may fall after a later line's press).
    std::stable_sort(parsed.input.begin(), parsed.input.end(),
                     [](const TimedInput& a, const TimedInput& b) { return a.atNs < b.atNs; });
    script = std::move(parsed);
    return true;
}

// The path serves as the file name in parse messages; read errors are returned unchanged.
bool loadScript(const std::string& path, bool inputAllowed, Script& script, std::string& error) {
    std::string text;
    if (!readTextFile(path, text, error)) return false;
    return parseScript(text, path, inputAllowed, script, error);
}

}  // namespace glorpak
