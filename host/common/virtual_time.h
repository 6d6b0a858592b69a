#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace glorpak {

// Seconds written in decimal ("1.5", "20", "0.000001") as exact nanoseconds:
// scripts and recordings name instants of the virtual clock, and a replay must
// land on the very nanosecond the recording saw, so no floating point here.
// At most nine decimals; no sign, no exponent; at most kLongestSeconds (some
// 31 years), so that instants of a run never overflow the nanosecond count.
constexpr std::uint64_t kLongestSeconds = 1'000'000'000;
std::optional<std::int64_t> parseSeconds(std::string_view text);
// The shortest decimal form that parseSeconds reads back to the same value.
std::string formatSeconds(std::int64_t ns);

// A time of day "HH:MM:SS" (00:00:00 to 23:59:59) as nanoseconds since midnight.
std::optional<std::int64_t> parseTimeOfDay(std::string_view text);
std::string formatTimeOfDay(std::int64_t ns);

// A whole number without sign, within 64 bits.
std::optional<std::uint64_t> parseUnsigned(std::string_view text);
// A whole number with an optional minus sign, within [low, high].
std::optional<std::int64_t> parseInteger(std::string_view text, std::int64_t low,
                                         std::int64_t high);

}  // namespace glorpak
