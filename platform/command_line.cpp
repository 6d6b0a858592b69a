/*
 * Reads the program's argument text and turns the start of any text into a number. commandLineText
 * charges one port access to the virtual clock and then returns a copy. numericValue uses no PC
 * state: it scans a string left to right and hands the accepted characters to strtod.
 */
#include "platform/command_line.h"

#include <cctype>
#include <cmath>
#include <cstdlib>
#include <string>

#include "platform/pc.h"

namespace glorpak {

std::string CommandLine::commandLineText() {
    pc_.enter(pc_.costs.portAccess);
    // Only spaces are skipped, not tabs. With empty or all-blank arguments, find_first_not_of
    // gives npos and the result is an empty text.
    std::size_t start = arguments_.find_first_not_of(' ');
    std::string text = start == std::string::npos ? std::string() : arguments_.substr(start);
    for (char& c : text) {
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    }
    return text;
}

double numericValue(std::string_view text) {
    std::size_t i = 0;
    const std::size_t n = text.size();
    while (i < n && (text[i] == ' ' || text[i] == '\t')) ++i;

    double sign = 1;
    if (i < n && (text[i] == '+' || text[i] == '-')) {
        if (text[i] == '-') sign = -1;
        ++i;
    }
    // Digits and fraction, accumulated as text so the conversion is exact to the last digit.
    std::string digits;
    bool anyDigit = false;
    while (i < n && std::isdigit(static_cast<unsigned char>(text[i]))) {
        digits += text[i++];
        anyDigit = true;
    }
    if (i < n && text[i] == '.') {
        digits += text[i++];
        while (i < n && std::isdigit(static_cast<unsigned char>(text[i]))) {
            digits += text[i++];
            anyDigit = true;
        }
    }
    // A lone sign or point such as "-" or "." has no digit, so the result is 0 and any exponent
    // after it is never read.
    if (!anyDigit) return 0;
    if (i < n && (text[i] == 'E' || text[i] == 'e')) {
        std::size_t j = i + 1;
        std::string exponent = "e";
        if (j < n && (text[j] == '+' || text[j] == '-')) exponent += text[j++];
        bool expDigit = false;
        while (j < n && std::isdigit(static_cast<unsigned char>(text[j]))) {
            exponent += text[j++];
            expDigit = true;
        }
        // The exponent is kept only when at least one digit follows the E. So "3E" and "3E+" both
        // give 3, and " -12.5e2x" builds "12.5e2" and gives -1250.
        if (expDigit) digits += exponent;
    }
    // strtod saturates to infinity on overflow; callers clamp what they keep.
    return sign * std::strtod(digits.c_str(), nullptr);
}

}  // namespace glorpak
