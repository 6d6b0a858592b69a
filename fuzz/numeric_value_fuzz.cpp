// numericValue, the game's command line and the host's options: any text and
// any argument list give a number or a one-line error, and the march delay
// that the number sets stays within 0..32767.
#include <fuzzer/FuzzedDataProvider.h>

#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "app/game.h"
#include "config/speed.h"
#include "fuzz/fuzz_support.h"
#include "host/common/command_line_options.h"
#include "platform/command_line.h"

namespace glorpak {
namespace {

using fuzzing::require;

// The same number by another road: the longest run of number characters after
// the leading blanks, read by strtod (which stops where the number does).
double expectedValue(const std::string& text) {
    std::size_t i = text.find_first_not_of(" \t");
    if (i == std::string::npos) return 0;
    std::string run;
    for (; i < text.size() && std::string("0123456789.eE+-").find(text[i]) != std::string::npos &&
           text[i] != '\0';
         ++i) {
        run += text[i];
    }
    return std::strtod(run.c_str(), nullptr);
}

void checkNumericValue(const std::string& text) {
    const double value = numericValue(text);
    require(!std::isnan(value), "numericValue gave NaN for '" + text + "'");
    const double expected = expectedValue(text);
    require(value == expected || (value == 0 && expected == 0),
            "numericValue('" + text + "') = " + std::to_string(value) + ", expected " +
                std::to_string(expected));
}

void checkOptions(const std::vector<std::string>& arguments) {
    const ParsedCommandLine parsed = parseCommandLine(arguments);
    require(parsed.error.find('\n') == std::string::npos,
            "an error of more than one line: " + parsed.error);
    if (!parsed.error.empty()) return;
    const RunOptions& o = parsed.options;
    require(o.cpuPercent >= 1 && o.cpuPercent <= 10000, "--cpu outside 1..10000");
    require(o.scale >= 0 && o.scale <= 16, "--scale outside 1..16");
    require(!o.adapter || (*o.adapter >= 0 && *o.adapter <= 2), "--adapter outside 0..2");
    require(!o.untilSeconds || *o.untilSeconds >= 0, "a negative --until");
}

void checkMarchDelay(const std::string& arguments, int adapter, const std::string& speed) {
    Pc pc;
    Game g(pc);
    g.adapter = static_cast<i16>(adapter);
    g.speedLetter = speed;
    applySpeedSetting(g);
    const i16 tableDelay = g.marchDelay;
    require(tableDelay >= 1, "the table's march delay is not positive");
    pc.commandLine.setArguments(arguments);
    applySpeedSetting(g);
    const double value = numericValue(pc.commandLine.commandLineText());
    if (value > 0) {
        const double expected = std::nearbyint(std::min(value, 32767.0));
        require(g.marchDelay == expected,
                "march delay " + std::to_string(g.marchDelay) + " for '" + arguments + "'");
    } else {
        require(g.marchDelay == tableDelay,
                "a command line that is not above 0 changed the march delay");
    }
    require(g.marchDelay >= 0, "a negative march delay");
}

}  // namespace
}  // namespace glorpak

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FuzzedDataProvider in(data, size);
    const int adapter = in.ConsumeIntegralInRange(-3, 5);
    const std::string speed = in.PickValueInArray<const char*>({"s", "m", "f", "", "x"});
    std::vector<std::string> arguments;
    while (in.remaining_bytes() > 0 && arguments.size() < 16)
        arguments.push_back(in.ConsumeRandomLengthString(64));
    std::string joined;
    for (const std::string& a : arguments) {
        glorpak::checkNumericValue(a);
        joined += (joined.empty() ? "" : " ") + a;
    }
    glorpak::checkNumericValue(joined);
    glorpak::checkOptions(arguments);
    glorpak::checkMarchDelay(joined, adapter, speed);
    return 0;
}
