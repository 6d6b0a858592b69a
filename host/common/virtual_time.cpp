/*
 * Converts between decimal text and exact nanosecond counts using integer arithmetic only.
 * parseUnsigned underlies the parsers: parseInteger adds a sign and a range, parseSeconds reads
 * the whole seconds through it, and parseTimeOfDay reads each field through parseInteger. The
 * format functions write forms their parsers read back.
 */
#include "host/common/virtual_time.h"

#include <cstdio>
#include <limits>

#include "platform/clock.h"

namespace glorpak {

namespace {

bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

}  // namespace

std::optional<std::uint64_t> parseUnsigned(std::string_view text) {
    if (text.empty()) return std::nullopt;
    std::uint64_t value = 0;
    constexpr std::uint64_t kMax = std::numeric_limits<std::uint64_t>::max();
    for (char c : text) {
        if (!isDigit(c)) return std::nullopt;
        const auto digit = static_cast<std::uint64_t>(c - '0');
        // Checked before the multiply: value * 10 + digit fits only when value <= (max - digit) /
        // 10. With value 1844674407370955161, digit 5 passes and digit 6 is rejected.
        if (value > (kMax - digit) / 10) return std::nullopt;
        value = value * 10 + digit;
    }
    return value;
}

std::optional<std::int64_t> parseInteger(std::string_view text, std::int64_t low,
                                         std::int64_t high) {
    const bool negative = !text.empty() && text.front() == '-';
    if (negative) text.remove_prefix(1);
    const auto magnitude = parseUnsigned(text);
    // The magnitude must fit int64_t before it is cast and negated, so neither step overflows; the
    // range is checked on the signed value.
    if (!magnitude ||
        *magnitude > static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max())) {
        return std::nullopt;
    }
    const auto value =
        negative ? -static_cast<std::int64_t>(*magnitude) : static_cast<std::int64_t>(*magnitude);
    if (value < low || value > high) return std::nullopt;
    return value;
}

std::optional<std::int64_t> parseSeconds(std::string_view text) {
    const std::size_t point = text.find('.');
    const std::string_view whole = text.substr(0, point);
    std::string_view fraction;
    if (point != std::string_view::npos) {
        fraction = text.substr(point + 1);
        // A point needs one to nine digits after it, since a tenth decimal would be finer than a
        // nanosecond.
        if (fraction.empty() || fraction.size() > 9) return std::nullopt;
    }
    // At most a billion seconds (some 31 years): an instant of a run, plus the
    // time of day it starts at and a tap's hold, stays far inside the
    // nanosecond count, which ends at about 292 years.
    if (whole.empty() || whole.size() > 10) return std::nullopt;
    const auto seconds = parseUnsigned(whole);
    if (!seconds || *seconds > kLongestSeconds) return std::nullopt;
    // kLongestSeconds times 1e9 is 1e18, below int64_t's limit near 9.2e18, so this product cannot
    // overflow.
    std::int64_t ns = static_cast<std::int64_t>(*seconds) * Clock::kNsPerSecond;
    std::int64_t unit = Clock::kNsPerSecond;
    // Each decimal weighs a tenth of the one before: "1.25" adds 2 × 100,000,000 and 5 ×
    // 10,000,000 to 1e9, giving 1,250,000,000.
    for (char c : fraction) {
        if (!isDigit(c)) return std::nullopt;
        unit /= 10;
        ns += (c - '0') * unit;
    }
    return ns;
}

std::string formatSeconds(std::int64_t ns) {
    const bool negative = ns < 0;
    const std::uint64_t magnitude =
        negative ? 0 - static_cast<std::uint64_t>(ns) : static_cast<std::uint64_t>(ns);
    std::string text = std::to_string(magnitude / Clock::kNsPerSecond);
    std::uint64_t fraction = magnitude % Clock::kNsPerSecond;
    if (fraction != 0) {
        char digits[16];
        // Zero-padding keeps the fraction's leading zeros, and the trailing ones are then dropped:
        // 1,500,000,000 gives "500000000", then "5", so "1.5".
        std::snprintf(digits, sizeof digits, "%09llu", static_cast<unsigned long long>(fraction));
        std::string tail = digits;
        while (tail.back() == '0') tail.pop_back();
        text += "." + tail;
    }
    return negative ? "-" + text : text;
}

std::optional<std::int64_t> parseTimeOfDay(std::string_view text) {
    // Only the fixed "HH:MM:SS" layout, with colons at 2 and 5, passes; each field's range is left
    // to parseInteger.
    if (text.size() != 8 || text[2] != ':' || text[5] != ':') return std::nullopt;
    const auto hours = parseInteger(text.substr(0, 2), 0, 23);
    const auto minutes = parseInteger(text.substr(3, 2), 0, 59);
    const auto seconds = parseInteger(text.substr(6, 2), 0, 59);
    if (!hours || !minutes || !seconds) return std::nullopt;
    // For "01:02:03": (1 × 60 + 2) × 60 + 3 = 3,723 seconds, times 1e9.
    return ((*hours * 60 + *minutes) * 60 + *seconds) * Clock::kNsPerSecond;
}

std::string formatTimeOfDay(std::int64_t ns) {
    const std::int64_t seconds = ns / Clock::kNsPerSecond;
    char text[16];
    std::snprintf(text, sizeof text, "%02lld:%02lld:%02lld",
                  static_cast<long long>(seconds / 3600 % 24),
                  static_cast<long long>(seconds / 60 % 60), static_cast<long long>(seconds % 60));
    return text;
}

}  // namespace glorpak
