/*
 * Turns script and recording lines into timed input events and back. splitWords drops a '#'
 * comment and cuts the line into words. parseInputCommand reads those words and appends
 * OffsetEvents, expanding a key name or chord through chordByName into make and break codes.
 * formatInputCommand goes the other way: it writes one recorded event, or an extended prefix with
 * the event after it, as a line that parseInputCommand reads back. LineReader hands out lines and
 * builds "FILE:LINE: message" errors.
 */
#include "host/common/input_commands.h"

#include <cstdio>
#include <optional>

#include "host/common/key_names.h"
#include "host/common/message_text.h"
#include "host/common/virtual_time.h"
#include "platform/scan_codes.h"

namespace glorpak {

namespace {

// Besides the three names, any whole number from 1 to 255 passes through unchanged, so "8" gives
// 8, while "0" or "256" give nothing.
std::optional<int> buttonByName(std::string_view name) {
    if (name == "left") return 1;
    if (name == "right") return 2;
    if (name == "middle") return 4;
    // Other buttons by their bit in the driver's button state (recordings).
    if (const auto bit = parseInteger(name, 1, 255)) return static_cast<int>(*bit);
    return std::nullopt;
}

// A button outside the three named bits is written as its number, which buttonByName reads back
// unchanged.
std::string buttonName(int button) {
    switch (button) {
        case 1:
            return "left";
        case 2:
            return "right";
        case 4:
            return "middle";
    }
    return std::to_string(button);
}

// A scan code byte written as 0x00-0xff or in decimal.
std::optional<std::uint8_t> parseCodeByte(std::string_view text) {
    // Hex is read only when something follows the "0x", so a bare "0x" falls to the decimal
    // parser. More than two hex digits are refused, so "0x1ff" fails rather than wrapping, and
    // "0x7" gives 7.
    if (text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
        text.remove_prefix(2);
        if (text.size() > 2) return std::nullopt;
        int value = 0;
        for (char c : text) {
            int digit;
            if (c >= '0' && c <= '9')
                digit = c - '0';
            else if (c >= 'a' && c <= 'f')
                digit = c - 'a' + 10;
            else if (c >= 'A' && c <= 'F')
                digit = c - 'A' + 10;
            else
                return std::nullopt;
            value = value * 16 + digit;
        }
        return static_cast<std::uint8_t>(value);
    }
    const auto value = parseInteger(text, 0, 255);
    if (!value) return std::nullopt;
    return static_cast<std::uint8_t>(*value);
}

// Always two lowercase digits, so 10 gives "0x0a", which parseCodeByte reads back.
std::string hexByte(std::uint8_t code) {
    char text[8];
    std::snprintf(text, sizeof text, "0x%02x", code);
    return text;
}

// The name of the key a code (make or break) comes from, with the prefix or
// without; empty when that key has no name or there is no such key.
std::string_view keyName(std::uint8_t code, bool extended) {
    // The break bit is cleared first, so a key's make code and break code find the same key.
    const auto key = pcKeyOf(static_cast<std::uint8_t>(code & ~kBreakBit), extended);
    return key ? nameOf(*key) : std::string_view();
}

bool wordCount(const std::vector<std::string_view>& words, std::size_t count,
               const std::string& form, std::string& error) {
    if (words.size() == count) return true;
    error =
        (words.size() < count ? "incomplete command: expected '" : "too many words: expected '") +
        form + "'";
    return false;
}

}  // namespace

// Tabs and carriage returns count as spaces, so a CRLF line yields no trailing "\r" word. The
// words are views into line's text and live only as long as it does; an empty or comment-only line
// gives none.
std::vector<std::string_view> splitWords(std::string_view line) {
    if (const auto hash = line.find('#'); hash != std::string_view::npos)
        line = line.substr(0, hash);
    std::vector<std::string_view> words;
    std::size_t i = 0;
    while (i < line.size()) {
        while (i < line.size() && (line[i] == ' ' || line[i] == '\t' || line[i] == '\r')) ++i;
        const std::size_t start = i;
        while (i < line.size() && line[i] != ' ' && line[i] != '\t' && line[i] != '\r') ++i;
        if (i > start) words.push_back(line.substr(start, i - start));
    }
    return words;
}

// A text ending in a newline gives no empty last line: "a\n\nb\n" yields "a", "", "b" and then
// false.
bool LineReader::next(std::string_view& line) {
    if (text_.empty()) return false;
    ++lineNumber_;
    const std::size_t end = text_.find('\n');
    line = text_.substr(0, end);
    text_.remove_prefix(end == std::string_view::npos ? text_.size() : end + 1);
    return true;
}

// Before the first next() the line number is 0. The whole message goes through printable, so
// control bytes in a file name cannot break the line.
bool LineReader::fail(const std::string& message, std::string& error) const {
    error = printable(fileName_ + ":" + std::to_string(lineNumber_) + ": " + message);
    return false;
}

// isInput is set before any check. False with isInput false means the words belong to another
// command and error is left alone; false with isInput true means a malformed input command. Events
// are appended, never cleared.
bool parseInputCommand(const std::vector<std::string_view>& words, bool tapAllowed,
                       std::vector<OffsetEvent>& events, bool& isInput, std::string& error) {
    const std::string_view command = words.empty() ? std::string_view() : words[0];
    isInput = command == "tap" || command == "down" || command == "up" || command == "key" ||
              command == "mouse";
    if (!isInput) return false;

    auto add = [&](std::int64_t offset, const InputEvent& e) { events.push_back({offset, e}); };

    if (command == "tap" || command == "down" || command == "up") {
        // The word count is checked before tapAllowed, so a bare "tap" reports the missing key
        // rather than the tap rule.
        if (!wordCount(words, 2, std::string(command) + " KEY", error)) return false;
        if (command == "tap" && !tapAllowed) {
            error = "tap is not used here: give the press and the release as down and up";
            return false;
        }
        const auto chord = chordByName(words[1]);
        if (!chord) {
            error = "unknown key '" + std::string(words[1]) + "'";
            return false;
        }
        // For "tap shift+s", the shift and s make codes fall at offset 0 and the s and shift break
        // codes at kTapHoldNs, 50,000,000 ns later. "up" puts its releases at offset 0.
        if (command != "up") {
            for (std::uint8_t c : chord->pressCodes()) add(0, InputEvent::key(c));
        }
        if (command != "down") {
            const std::int64_t when = command == "tap" ? kTapHoldNs : 0;
            for (std::uint8_t c : chord->releaseCodes()) add(when, InputEvent::key(c));
        }
        return true;
    }
    if (command == "key") {
        if (!wordCount(words, 2, "key CODE", error)) return false;
        const auto code = parseCodeByte(words[1]);
        if (!code) {
            error = "'" + std::string(words[1]) + "' is not a scan code byte (0x00 to 0xff)";
            return false;
        }
        add(0, InputEvent::key(*code));
        return true;
    }
    // mouse
    const std::string_view action = words.size() > 1 ? words[1] : std::string_view();
    // A missing action reads as an empty word and ends at the final error below.
    if (action == "move") {
        if (!wordCount(words, 4, "mouse move DX DY", error)) return false;
        const auto dx = parseInteger(words[2], -32768, 32767);
        const auto dy = parseInteger(words[3], -32768, 32767);
        if (!dx || !dy) {
            error = "mouse motion needs two whole numbers from -32768 to 32767";
            return false;
        }
        add(0, InputEvent::motion(static_cast<int>(*dx), static_cast<int>(*dy)));
        return true;
    }
    if (action == "down" || action == "up") {
        if (!wordCount(words, 3, "mouse " + std::string(action) + " left|right|middle", error)) {
            return false;
        }
        const auto button = buttonByName(words[2]);
        if (!button) {
            error = "unknown mouse button '" + std::string(words[2]) + "' (left, right or middle)";
            return false;
        }
        add(0, InputEvent::mouseButton(*button, action == "down"));
        return true;
    }
    error = "expected 'mouse move DX DY', 'mouse down BUTTON' or 'mouse up BUTTON'";
    return false;
}

bool hasExtendedName(std::uint8_t code) {
    return !keyName(code, true).empty();
}

std::string formatInputCommand(const std::vector<InputEvent>& events) {
    // events must hold one or two events. Only the last is written; the first of two only decides
    // whether the extended names apply, and mouse events stand alone.
    const InputEvent& e = events.back();
    switch (e.kind) {
        case InputEvent::Kind::MouseMotion:
            return "mouse move " + std::to_string(e.dx) + " " + std::to_string(e.dy);
        case InputEvent::Kind::MouseButton:
            return std::string("mouse ") + (e.down ? "down " : "up ") + buttonName(e.button);
        case InputEvent::Kind::Key:
            break;
    }
    // A code that is itself the prefix, a code with no name, or two events whose first is not the
    // prefix all fall back to "key 0x..", which replays that last byte alone. Otherwise the break
    // bit picks "up" or "down" before the name.
    const bool extended = events.size() == 2 && events[0].kind == InputEvent::Kind::Key &&
                          events[0].scanCode == kExtendedPrefix;
    const std::string_view name =
        e.scanCode == kExtendedPrefix ? "" : keyName(e.scanCode, extended);
    if (name.empty() || (events.size() == 2 && !extended)) return "key " + hexByte(e.scanCode);
    return ((e.scanCode & kBreakBit) ? "up " : "down ") + std::string(name);
}

}  // namespace glorpak
