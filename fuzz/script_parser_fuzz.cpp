// The script and recording parsers: any text is read or refused with one line
// "FILE:LINE: message" naming a line of the text; what is read is in order, and
// a recording's header reads back as it is written.
#include <fuzzer/FuzzedDataProvider.h>

#include <algorithm>
#include <string>

#include "fuzz/fuzz_support.h"
#include "host/common/input_commands.h"
#include "host/common/recording.h"
#include "host/common/script.h"
#include "host/common/virtual_time.h"

namespace glorpak {
namespace {

using fuzzing::require;

const std::string kFile = "fuzz.txt";

void checkError(const std::string& error, const std::string& text) {
    require(!error.empty(), "a refusal without a message");
    require(error.find('\n') == std::string::npos, "a message of more than one line: " + error);
    require(error.rfind(kFile + ":", 0) == 0, "the message does not name the file: " + error);
    const std::size_t lines =
        static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n')) + 1;
    const std::string rest = error.substr(kFile.size() + 1);
    if (rest.empty() || rest[0] < '0' || rest[0] > '9') return;  // about the whole file
    const std::size_t line = std::stoul(rest);
    require(line >= 1 && line <= lines, "the message names line " + std::to_string(line) + " of " +
                                            std::to_string(lines) + ": " + error);
}

void checkScript(const std::string& text, bool inputAllowed) {
    Script script;
    std::string error;
    if (!parseScript(text, kFile, inputAllowed, script, error)) return checkError(error, text);
    require(inputAllowed || script.input.empty(), "input was read where none is allowed");
    for (std::size_t i = 1; i < script.input.size(); ++i) {
        require(script.input[i - 1].atNs <= script.input[i].atNs, "script input out of time order");
    }
    for (std::size_t i = 1; i < script.outputs.size(); ++i) {
        require(script.outputs[i - 1].atNs <= script.outputs[i].atNs,
                "script outputs out of time order");
    }
    // Every instant, plus a day's start, must stay far inside the clock's nanoseconds.
    constexpr std::int64_t kLatest =
        static_cast<std::int64_t>(kLongestSeconds) * 1'000'000'000 + kTapHoldNs;
    for (const TimedInput& t : script.input)
        require(t.atNs >= 0 && t.atNs <= kLatest, "input outside the run's time");
    for (const ScriptOutput& o : script.outputs)
        require(o.atNs >= 0 && o.atNs <= kLatest, "an output outside the run's time");
}

void checkRecording(const std::string& text) {
    Recording recording;
    std::string error;
    if (!parseRecording(text, kFile, recording, error)) return checkError(error, text);
    for (std::size_t i = 1; i < recording.events.size(); ++i) {
        require(recording.events[i - 1].step <= recording.events[i].step,
                "recorded steps out of order");
    }
    if (recording.endStep && !recording.events.empty()) {
        require(recording.events.back().step <= *recording.endStep, "an event after the end");
    }
    // The header as the writer would write it reads back the same. A recording
    // of a release that no behaviour version plays (behaviour 0) is refused
    // when it is replayed and never written again.
    const RecordHeader& h = recording.header;
    if (h.behaviour < 1) return;
    Recording again;
    const std::string written = formatRecordHeader(h) + "end step 0\n";
    require(parseRecording(written, kFile, again, error), "a written header is refused: " + error);
    const RecordHeader& r = again.header;
    require(r.behaviour == h.behaviour && r.startTimeOfDayNs == h.startTimeOfDayNs &&
                r.seed == h.seed && r.adapter == h.adapter && r.speedLetter == h.speedLetter &&
                r.cpuPercent == h.cpuPercent && r.mousePresent == h.mousePresent &&
                r.arguments == h.arguments && r.store == h.store &&
                r.seedVariesGames == h.seedVariesGames && r.storeAccess == h.storeAccess &&
                r.storeTrouble == h.storeTrouble,
            "the header does not read back as written");
}

}  // namespace
}  // namespace glorpak

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FuzzedDataProvider in(data, size);
    const int kind = in.ConsumeIntegralInRange(0, 2);
    const std::string text = in.ConsumeRemainingBytesAsString();
    if (kind == 2) {
        glorpak::checkRecording(text);
    } else {
        glorpak::checkScript(text, kind == 0);
    }
    return 0;
}
