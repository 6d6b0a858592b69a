/*
 * Reads the host's command line against one table of option rules, and the same table writes the
 * --help text, so the two list the same options. parseWords walks the words once: non-options go
 * to the game's command line, each option is found in kRules and gets its value from "=" or the
 * next word. The rule's apply then stores that value in the result or refuses it. Only after every
 * word is read does checkCombinations look for options that cannot go together, and that check is
 * skipped when --help or --version was asked for. The first fault ends the reading and becomes the
 * one-line error.
 */
#include "host/common/command_line_options.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <optional>
#include <string_view>

#include "host/common/message_text.h"
#include "host/common/version.h"
#include "host/common/virtual_time.h"

namespace glorpak {

namespace {

using Text = const std::string&;

// One option: its name, its value's placeholder (none for a switch), its line
// of help, what a refused value is told it needs, and how its value lands in
// the result (false: a value it refuses).
struct OptionRule {
    const char* name;
    // Null for a switch: such an option refuses "=value" and does not take the next word.
    const char* value;
    const char* help;
    // Null only where apply always succeeds, so a refusal message never has to print it.
    const char* needs;
    bool (*apply)(ParsedCommandLine&, Text);
};

// Always true: options read this way accept any non-empty text, a file name included.
bool set(auto& field, const auto& value) {
    field = value;
    return true;
}

// The value of `read`, stored in `field` when there is one.
template <typename T, typename U>
bool store(std::optional<T>& field, const std::optional<U>& read) {
    // An unreadable value leaves the field as it was and reports false, which parseWords turns
    // into the rule's needs message.
    if (read) field = static_cast<T>(*read);
    return read.has_value();
}

// The place of `value` among `choices`.
std::optional<int> choice(Text value, std::initializer_list<std::string_view> choices) {
    const auto at = std::find(choices.begin(), choices.end(), value);
    if (at == choices.end()) return std::nullopt;
    // E.g. "ega" among cga, ega and vga gives 1; the match is exact, so "EGA" is refused.
    return static_cast<int>(at - choices.begin());
}

std::optional<double> percentage(Text text) {
    char* end = nullptr;
    const double value = std::strtod(text.c_str(), &end);
    // The whole text must be the number: "150" gives 150, while "50%" stops at the sign and is
    // refused. The negated range test also refuses NaN, for which both comparisons are false.
    if (text.empty() || end != text.c_str() + text.size() || !(value >= 1 && value <= 10000))
        return std::nullopt;
    return value;
}

// The --until needs text below spells this limit out in digits, so a change to kLongestSeconds
// must change both.
static_assert(kLongestSeconds == 1'000'000'000, "--until names the longest time a run can have");

// The table every option is read by, and --help lists, in this order.
constexpr OptionRule kRules[] = {
    {"--headless", nullptr, "run without a window, as fast as the machine allows", nullptr,
     [](ParsedCommandLine& r, Text) { return set(r.options.headless, true); }},
    {"--script", "FILE",
     "carry out the timed commands of FILE (input, screenshot, dump, state, quit)", nullptr,
     [](ParsedCommandLine& r, Text v) { return set(r.options.scriptPath, v); }},
    {"--until", "SECONDS", "end the run after SECONDS of virtual time",
     "seconds from 0 to 1000000000, such as 90 or 12.5",
     [](ParsedCommandLine& r, Text v) {
         const auto ns = parseSeconds(v);
         // parseSeconds yields nanoseconds: "12.5" gives 12500000000, stored as 12.5 seconds.
         if (ns) r.options.untilSeconds = static_cast<double>(*ns) / 1e9;
         return ns.has_value();
     }},
    {"--seed", "N", "seed of the random source: other seeds, other games (headless default 1)",
     "a whole number from 0 to 18446744073709551615",
     [](ParsedCommandLine& r, Text v) { return store(r.options.seed, parseUnsigned(v)); }},
    {"--start-time", "HH:MM:SS",
     "the time of day the PC's clock starts at (headless default 12:00:00)",
     "a time of day HH:MM:SS",
     [](ParsedCommandLine& r, Text v) {
         return store(r.options.startTimeOfDayNs, parseTimeOfDay(v));
     }},
    {"--adapter", "cga|ega|vga", "use this display adapter for this run (not stored)",
     "cga, ega or vga",
     [](ParsedCommandLine& r, Text v) {
         // Stored as the place in the list: cga 0, ega 1, vga 2.
         return store(r.options.adapter, choice(v, {"cga", "ega", "vga"}));
     }},
    {"--speed", "slow|medium|fast", "use this speed for this run (not stored)",
     "slow, medium or fast",
     [](ParsedCommandLine& r, Text v) {
         // The speed letter is the word's first.
         const bool known = choice(v, {"slow", "medium", "fast"}).has_value();
         // Only after the word is known, so "medium" stores "m" but "mx" stores nothing.
         if (known) r.options.speedLetter = v.substr(0, 1);
         return known;
     }},
    {"--store", "FILE", "keep the high score and configuration in FILE", nullptr,
     [](ParsedCommandLine& r, Text v) { return set(r.options.storePath, v); }},
    {"--wav", "FILE", "write the run's sound to FILE (16-bit mono 48 kHz; headless)", nullptr,
     [](ParsedCommandLine& r, Text v) { return set(r.options.wavPath, v); }},
    {"--record", "FILE", "record the run's set-up and input to FILE", nullptr,
     [](ParsedCommandLine& r, Text v) { return set(r.options.recordPath, v); }},
    {"--replay", "FILE", "play back a recorded run exactly", nullptr,
     [](ParsedCommandLine& r, Text v) { return set(r.options.replayPath, v); }},
    {"--cpu", "PERCENT", "speed of the emulated PC's work, in percent (default 100)",
     "a percentage from 1 to 10000",
     [](ParsedCommandLine& r, Text v) {
         const auto percent = percentage(v);
         if (percent) r.options.cpuPercent = *percent;
         return percent.has_value();
     }},
    {"--no-mouse", nullptr, "run as if no mouse driver were installed", nullptr,
     [](ParsedCommandLine& r, Text) { return set(r.options.noMouse, true); }},
    {"--fullscreen", nullptr, "start in full screen (window)", nullptr,
     [](ParsedCommandLine& r, Text) { return set(r.options.fullscreen, true); }},
    {"--scale", "N", "window size: N times the picture (window)", "a whole number from 1 to 16",
     [](ParsedCommandLine& r, Text v) {
         // Bounds 1 and 16 match the needs text; a refused value leaves scale unchanged.
         const auto scale = parseInteger(v, 1, 16);
         if (scale) r.options.scale = static_cast<int>(*scale);
         return scale.has_value();
     }},
    {"--no-aspect", nullptr, "show square pixels instead of the 4:3 shape (window)", nullptr,
     [](ParsedCommandLine& r, Text) { return set(r.options.noAspect, true); }},
    {"--volume", "PERCENT", "sound volume from 0 (silent) to 100 (default 100)",
     "a whole number from 0 to 100",
     [](ParsedCommandLine& r, Text v) { return store(r.options.volume, parseInteger(v, 0, 100)); }},
    {"--speaker", "clean|pc",
     "the sound's speaker: clean square waves (default) or a small PC speaker", "clean or pc",
     [](ParsedCommandLine& r, Text v) { return store(r.options.speaker, speakerModelNamed(v)); }},
    {"--scanlines", nullptr, "darken every other line of the picture, as on a CRT (window)",
     nullptr, [](ParsedCommandLine& r, Text) { return set(r.options.scanlines, true); }},
    {"--settings", "FILE",
     "read the settings from FILE (default ~/.config/glorpak/settings.toml; headless: none)",
     nullptr, [](ParsedCommandLine& r, Text v) { return set(r.options.settingsPath, v); }},
    {"--latency-log", "FILE", "log the delay from each key event to the picture (window)", nullptr,
     [](ParsedCommandLine& r, Text v) { return set(r.options.latencyLogPath, v); }},
    {"--help", nullptr, "show this help and end", nullptr,
     [](ParsedCommandLine& r, Text) { return set(r.help, true); }},
    {"--version", nullptr, "show the version and end", nullptr,
     [](ParsedCommandLine& r, Text) { return set(r.version, true); }},
};

// Options that cannot go together; the first conflict found, or "".
std::string checkCombinations(const RunOptions& o, const std::vector<std::string_view>& given) {
    // Only options typed on the command line are in `given`, so a field holding its default never
    // counts as given.
    auto wasGiven = [&given](std::string_view name) {
        return std::find(given.begin(), given.end(), name) != given.end();
    };
    if (!o.replayPath.empty()) {
        // The recording fixes everything that decides the run.
        for (const char* fixed :
             {"--seed", "--start-time", "--adapter", "--speed", "--cpu", "--no-mouse", "--store"}) {
            if (wasGiven(fixed))
                return std::string(fixed) + " cannot be used with --replay: the recording fixes it";
        }
        // The game's own words decide the run too, so they are refused with a recording just as
        // the options are.
        if (!o.gameArguments.empty()) {
            return "the game's command line cannot be given with --replay: the recording fixes it";
        }
        // Reached only with a replay path, so an unset (empty) record path never matches it.
        if (o.replayPath == o.recordPath) return "--record and --replay name the same file";
    }
    if (o.headless) {
        for (const char* windowOnly :
             {"--fullscreen", "--scale", "--no-aspect", "--scanlines", "--latency-log"}) {
            if (wasGiven(windowOnly)) {
                return std::string(windowOnly) +
                       " is an option of the window and cannot be used with --headless";
            }
        }
    } else if (!o.wavPath.empty()) {
        return "--wav needs --headless (the window plays the sound itself)";
    }
    return {};
}

// The first fault of the command line, or "" with the result filled in.
std::string parseWords(const std::vector<std::string>& arguments, ParsedCommandLine& result) {
    // Rule names rather than the typed words: they point into kRules' static strings, so the views
    // stay valid, and "-h" or "--until=9" are found under their rule's name.
    std::vector<std::string_view> given;
    std::string gameWords;
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::string& word = arguments[i];
        // A word that is not an option, a negative number included, is the game's;
        // so is every word after "--".
        const bool option = word.size() > 1 && word[0] == '-' &&
                            !(word[1] >= '0' && word[1] <= '9') && word[1] != '.';
        // A single word such as "-5" or "-.5" joins the game's words and reading goes on; "--"
        // makes every later word the game's, options included, and ends the loop. E.g. "--seed 3 7
        // -- --help" gives seed 3 and game words "7 --help".
        if (!option || word == "--") {
            const auto first =
                arguments.begin() + static_cast<std::ptrdiff_t>(i + (option ? 1 : 0));
            const auto last = option ? arguments.end() : first + 1;
            for (auto w = first; w != last; ++w) gameWords += (gameWords.empty() ? "" : " ") + *w;
            if (option) break;
            continue;
        }
        // Only "-h" is a short form; any other single-dash word such as "-x" reaches the table and
        // is unknown.
        std::string name = word == "-h" ? "--help" : word;
        std::optional<std::string> value;
        // "--until=90" splits into name "--until" and value "90"; the equals sign is only looked
        // for in words starting with "--".
        if (const auto eq = name.find('='); eq != std::string::npos && name.starts_with("--")) {
            value = name.substr(eq + 1);
            name.resize(eq);
        }
        const auto rule = std::find_if(std::begin(kRules), std::end(kRules),
                                       [&](const OptionRule& r) { return name == r.name; });
        if (rule == std::end(kRules)) return "unknown option '" + word + "'";
        if (rule->value == nullptr && value) return name + " takes no value";
        // The next word is taken as the value whatever it looks like, so "--script --headless"
        // reads "--headless" as the file name.
        if (rule->value != nullptr && !value && i + 1 < arguments.size()) value = arguments[++i];
        // Also refuses "--until=" and an option left without a value at the end of the line.
        if (rule->value != nullptr && (!value || value->empty()))
            return name + " needs a value " + rule->value;
        // A second value would silently replace the first: a second --record
        // would leave the first file unwritten. A switch given twice says the
        // same thing twice.
        if (rule->value != nullptr &&
            std::find(given.begin(), given.end(), rule->name) != given.end())
            return name + " is given twice: it takes one " + rule->value;
        // Switches get "" and their apply cannot refuse, so value is present whenever the message
        // reads it.
        if (!rule->apply(result, value.value_or("")))
            return name + " needs " + rule->needs + ", not '" + *value + "'";
        // Recorded only after apply succeeds, for the twice check above and for checkCombinations.
        given.push_back(rule->name);
    }
    result.options.gameArguments = gameWords;
    // With --help or --version the options are not checked against each other.
    return result.help || result.version ? std::string() : checkCombinations(result.options, given);
}

}  // namespace

ParsedCommandLine parseCommandLine(const std::vector<std::string>& arguments) {
    ParsedCommandLine result;
    result.error = printable(parseWords(arguments, result));  // it quotes the words it refuses
    return result;
}

std::string usageText() {
    std::string text =
        "usage: glorpak [options] [NUMBER]\n"
        "  NUMBER                     the game's own command line: a number above 0 replaces the "
        "march delay\n";
    // One line per rule, in kRules order.
    for (const OptionRule& rule : kRules) {
        std::string left = std::string("  ") + rule.name +
                           (rule.value != nullptr ? std::string(" ") + rule.value : "");
        // "  --until SECONDS" is 17 characters and is padded with blanks to 29, so the help starts
        // in the same column on each line; a left part of 28 or more still gets one blank before
        // the help.
        left.resize(std::max<std::size_t>(left.size() + 1, 29), ' ');
        text += left + rule.help + "\n";
    }
    text +=
        "\n"
        "The window is 3 times the picture (960x720) unless --scale says otherwise.\n"
        "Each adapter has its own slow, medium and fast march: the same name is not the\n"
        "same speed on another adapter (VGA medium is the slowest medium). A choice made\n"
        "in the configuration menu replaces --adapter and --speed for the rest of the run.\n"
        "\n"
        "Keys:\n"
        "  title screen               any key or mouse button: play; S: configuration menu; ESC: "
        "quit\n"
        "  attract screen             1 or 2 (left or right button): players; B: background; ESC: "
        "quit\n"
        "  in a game                  arrows or keypad 4/6 (or the mouse): move; space: fire;\n"
        "                             S: sound on/off; ESC or Q: end the game\n"
        "  window                     F12 or Print Screen: screenshot; Alt+Enter: full screen;\n"
        "                             Pause (a gamepad's Guide): pause; - and = (right of 0):\n"
        "                             volume down and up; F10: let the pointer go in a game\n"
        "More keys and gamepad buttons: [bindings] in ~/.config/glorpak/settings.toml.\n";
    return text;
}

std::string versionText() {
    return std::string("glorpak ") + releaseVersion() + "\n";
}

}  // namespace glorpak
