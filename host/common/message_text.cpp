/*
 * Makes any text fit one terminal line. printable copies printable ASCII and the UTF-8 sequences
 * that shownSequence accepts, and writes every other byte as \xNN. printMessage and
 * printFileMessage send the result to stderr, with or without the program's prefix.
 */
#include "host/common/message_text.h"

#include <cstdio>

namespace glorpak {

namespace {

void escape(unsigned char byte, std::string& text) {
    char escaped[8];
    std::snprintf(escaped, sizeof escaped, "\\x%02x", byte);
    text += escaped;
}

// The length of the UTF-8 sequence at the start of `rest` when it is a whole,
// shortest-form one of a character the terminal shows (not a C1 control, not
// a surrogate); 0 otherwise.
std::size_t shownSequence(std::string_view rest) {
    // rest must not be empty. Leads 0x80 to 0xC1 and 0xF5 to 0xFF start no sequence.
    const auto lead = static_cast<unsigned char>(rest[0]);
    std::size_t length = 0;
    char32_t code = 0;
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
        code = lead & 0x1F;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        code = lead & 0x0F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        code = lead & 0x07;
    } else {
        return 0;
    }
    if (rest.size() < length) return 0;
    for (std::size_t i = 1; i < length; ++i) {
        const auto next = static_cast<unsigned char>(rest[i]);
        if ((next & 0xC0) != 0x80) return 0;
        code = (code << 6) | (next & 0x3F);
    }
    // The minimum values reject overlong forms: "é" as C3 A9 decodes to 0xE9 and is kept, while E0
    // 80 80 decodes to 0, below 0x800, and is escaped.
    const bool shortest = (length == 2 && code >= 0x80) || (length == 3 && code >= 0x800) ||
                          (length == 4 && code >= 0x10000 && code <= 0x10FFFF);
    const bool c1Control = code >= 0x80 && code <= 0x9F;
    const bool surrogate = code >= 0xD800 && code <= 0xDFFF;
    return shortest && !c1Control && !surrogate ? length : 0;
}

void print(const char* prefix, std::string_view message) {
    std::fprintf(stderr, "%s%s\n", prefix, printable(message).c_str());
}

}  // namespace

std::string printable(std::string_view message) {
    std::string text;
    text.reserve(message.size());
    for (std::size_t at = 0; at < message.size();) {
        const auto byte = static_cast<unsigned char>(message[at]);
        if (byte >= 0x20 && byte < 0x7F) {
            text += message[at++];
        } else if (const std::size_t length = byte >= 0x80 ? shownSequence(message.substr(at)) : 0;
                   length > 0) {
            text += message.substr(at, length);
            at += length;
        } else {
            // A rejected sequence is escaped one byte at a time and the scan resumes at the next
            // byte, so its continuation bytes come out as \xNN too. 0x7F and a newline give \x7f
            // and \x0a.
            escape(byte, text);
            ++at;
        }
    }
    return text;
}

void printMessage(std::string_view message) {
    print("glorpak: ", message);
}

void printFileMessage(std::string_view message) {
    print("", message);
}

}  // namespace glorpak
