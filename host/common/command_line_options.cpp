#include "host/common/command_line_options.h"

#include <cmath>
#include <cstdlib>
#include <functional>
#include <optional>
#include <string_view>

#include "host/common/message_text.h"
#include "host/common/virtual_time.h"

namespace glorpak {

namespace {

// What a handler learns besides its value.
struct Parsing {
    RunOptions& options;
    ParsedCommandLine& result;
    std::vector<std::string> given;  // the options seen, for the checks at the end
};

struct OptionRule {
    const char* name;
    const char* value;  // nullptr: a switch without a value
    const char* help;
    // Returns an error message for a bad value, or an empty string.
    std::function<std::string(Parsing&, const std::string&)> apply;
};

std::optional<double> parsePositiveReal(const std::string& text) {
    if (text.empty()) return std::nullopt;
    char* end = nullptr;
    const double value = std::strtod(text.c_str(), &end);
    if (end != text.c_str() + text.size() || !std::isfinite(value)) return std::nullopt;
    return value;
}

const std::vector<OptionRule>& optionRules() {
    static const std::vector<OptionRule> rules = {
        {"--headless", nullptr, "run without a window, as fast as the machine allows",
         [](Parsing& p, const std::string&) {
             p.options.headless = true;
             return std::string();
         }},
        {"--script", "FILE", "carry out the timed commands of FILE (input, screenshot, dump, state, quit)",
         [](Parsing& p, const std::string& v) {
             p.options.scriptPath = v;
             return std::string();
         }},
        {"--until", "SECONDS", "end the run after SECONDS of virtual time",
         [](Parsing& p, const std::string& v) {
             const auto ns = parseSeconds(v);
             if (!ns) return "--until needs seconds such as 90 or 12.5, not '" + v + "'";
             p.options.untilSeconds = static_cast<double>(*ns) / 1e9;
             return std::string();
         }},
        {"--seed", "N", "seed of the random source (headless default 1)",
         [](Parsing& p, const std::string& v) {
             const auto seed = parseUnsigned(v);
             if (!seed) return "--seed needs a whole number from 0 to 18446744073709551615, not '" + v + "'";
             p.options.seed = *seed;
             return std::string();
         }},
        {"--start-time", "HH:MM:SS", "the time of day the PC's clock starts at (headless default 12:00:00)",
         [](Parsing& p, const std::string& v) {
             const auto ns = parseTimeOfDay(v);
             if (!ns) return "--start-time needs a time of day HH:MM:SS, not '" + v + "'";
             p.options.startTimeOfDayNs = *ns;
             return std::string();
         }},
        {"--adapter", "cga|ega|vga", "use this display adapter for this run (not stored)",
         [](Parsing& p, const std::string& v) {
             if (v == "cga") p.options.adapter = 0;
             else if (v == "ega") p.options.adapter = 1;
             else if (v == "vga") p.options.adapter = 2;
             else return "--adapter needs cga, ega or vga, not '" + v + "'";
             return std::string();
         }},
        {"--speed", "slow|medium|fast", "use this speed for this run (not stored)",
         [](Parsing& p, const std::string& v) {
             if (v == "slow") p.options.speedLetter = "s";
             else if (v == "medium") p.options.speedLetter = "m";
             else if (v == "fast") p.options.speedLetter = "f";
             else return "--speed needs slow, medium or fast, not '" + v + "'";
             return std::string();
         }},
        {"--store", "FILE", "keep the high score and configuration in FILE",
         [](Parsing& p, const std::string& v) {
             p.options.storePath = v;
             return std::string();
         }},
        {"--wav", "FILE", "write the run's sound to FILE (16-bit mono 48 kHz; headless)",
         [](Parsing& p, const std::string& v) {
             p.options.wavPath = v;
             return std::string();
         }},
        {"--record", "FILE", "record the run's set-up and input to FILE",
         [](Parsing& p, const std::string& v) {
             p.options.recordPath = v;
             return std::string();
         }},
        {"--replay", "FILE", "play back a recorded run exactly",
         [](Parsing& p, const std::string& v) {
             p.options.replayPath = v;
             return std::string();
         }},
        {"--cpu", "PERCENT", "speed of the emulated PC's work, in percent (default 100)",
         [](Parsing& p, const std::string& v) {
             const auto percent = parsePositiveReal(v);
             if (!percent || *percent < 1 || *percent > 10000) {
                 return "--cpu needs a percentage from 1 to 10000, not '" + v + "'";
             }
             p.options.cpuPercent = *percent;
             return std::string();
         }},
        {"--no-mouse", nullptr, "run as if no mouse driver were installed",
         [](Parsing& p, const std::string&) {
             p.options.noMouse = true;
             return std::string();
         }},
        {"--fullscreen", nullptr, "start in full screen (window)",
         [](Parsing& p, const std::string&) {
             p.options.fullscreen = true;
             return std::string();
         }},
        {"--scale", "N", "window size: N times the picture (window)",
         [](Parsing& p, const std::string& v) {
             const auto scale = parseInteger(v, 1, 16);
             if (!scale) return "--scale needs a whole number from 1 to 16, not '" + v + "'";
             p.options.scale = static_cast<int>(*scale);
             return std::string();
         }},
        {"--no-aspect", nullptr, "show square pixels instead of the 4:3 shape (window)",
         [](Parsing& p, const std::string&) {
             p.options.noAspect = true;
             return std::string();
         }},
        {"--volume", "PERCENT", "sound volume from 0 (silent) to 100 (default 100)",
         [](Parsing& p, const std::string& v) {
             const auto percent = parseInteger(v, 0, 100);
             if (!percent) return "--volume needs a whole number from 0 to 100, not '" + v + "'";
             p.options.volume = static_cast<int>(*percent);
             return std::string();
         }},
        {"--speaker", "clean|pc", "the sound's speaker: clean square waves (default) or a small PC speaker",
         [](Parsing& p, const std::string& v) {
             const auto model = speakerModelNamed(v);
             if (!model) return "--speaker needs clean or pc, not '" + v + "'";
             p.options.speaker = *model;
             return std::string();
         }},
        {"--latency-log", "FILE", "log the delay from each key event to the picture (window)",
         [](Parsing& p, const std::string& v) {
             p.options.latencyLogPath = v;
             return std::string();
         }},
        {"--help", nullptr, "show this help and end",
         [](Parsing& p, const std::string&) {
             p.result.help = true;
             return std::string();
         }},
        {"--version", nullptr, "show the version and end",
         [](Parsing& p, const std::string&) {
             p.result.version = true;
             return std::string();
         }},
    };
    return rules;
}

const OptionRule* findRule(std::string_view name) {
    for (const OptionRule& rule : optionRules()) {
        if (name == rule.name) return &rule;
    }
    return nullptr;
}

bool wasGiven(const Parsing& p, std::string_view name) {
    for (const std::string& g : p.given) {
        if (g == name) return true;
    }
    return false;
}

// Options that cannot go together; the first conflict found, or "".
std::string checkCombinations(const Parsing& p) {
    const RunOptions& o = p.options;
    if (!o.replayPath.empty()) {
        // The recording fixes everything that decides the run.
        for (const char* fixed : {"--seed", "--start-time", "--adapter", "--speed", "--cpu", "--no-mouse", "--store"}) {
            if (wasGiven(p, fixed)) {
                return std::string(fixed) + " cannot be used with --replay: the recording fixes it";
            }
        }
        if (!o.gameArguments.empty()) {
            return "the game's command line cannot be given with --replay: the recording fixes it";
        }
        if (o.replayPath == o.recordPath) return "--record and --replay name the same file";
    }
    if (o.headless) {
        for (const char* windowOnly : {"--fullscreen", "--scale", "--no-aspect", "--latency-log"}) {
            if (wasGiven(p, windowOnly)) {
                return std::string(windowOnly) + " is an option of the window and cannot be used with --headless";
            }
        }
    } else if (!o.wavPath.empty()) {
        return "--wav needs --headless (the window plays the sound itself)";
    }
    return {};
}

}  // namespace

namespace {

ParsedCommandLine parseWords(const std::vector<std::string>& arguments) {
    ParsedCommandLine result;
    Parsing p{result.options, result, {}};
    std::vector<std::string> gameWords;
    bool optionsEnded = false;

    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::string& word = arguments[i];
        // A word that is not an option, including a negative number, is the game's.
        const bool looksLikeOption =
            word.size() > 1 && word[0] == '-' && !(word[1] >= '0' && word[1] <= '9') && word[1] != '.';
        if (optionsEnded || !looksLikeOption) {
            gameWords.push_back(word);
            continue;
        }
        if (word == "--") {
            optionsEnded = true;
            continue;
        }
        std::string name = word == "-h" ? "--help" : word;
        std::optional<std::string> inlineValue;
        if (const auto eq = name.find('='); eq != std::string::npos && name.starts_with("--")) {
            inlineValue = name.substr(eq + 1);
            name.resize(eq);
        }
        const OptionRule* rule = findRule(name);
        if (rule == nullptr) {
            result.error = "unknown option '" + word + "'";
            return result;
        }
        std::string value;
        if (rule->value != nullptr) {
            if (inlineValue) {
                value = *inlineValue;
            } else if (i + 1 < arguments.size()) {
                value = arguments[++i];
            } else {
                result.error = name + " needs a value " + rule->value;
                return result;
            }
            if (value.empty()) {
                result.error = name + " needs a value " + rule->value;
                return result;
            }
        } else if (inlineValue) {
            result.error = name + " takes no value";
            return result;
        }
        if (std::string error = rule->apply(p, value); !error.empty()) {
            result.error = error;
            return result;
        }
        p.given.push_back(name);
    }

    for (const std::string& w : gameWords) {
        if (!result.options.gameArguments.empty()) result.options.gameArguments += ' ';
        result.options.gameArguments += w;
    }
    if (!result.help && !result.version) result.error = checkCombinations(p);
    return result;
}

}  // namespace

ParsedCommandLine parseCommandLine(const std::vector<std::string>& arguments) {
    ParsedCommandLine result = parseWords(arguments);
    result.error = printable(result.error);  // it quotes the words it refuses
    return result;
}

std::string usageText() {
    std::string text =
        "usage: glorpak [options] [NUMBER]\n"
        "  NUMBER                     the game's own command line: a number above 0 replaces the march delay\n";
    for (const OptionRule& rule : optionRules()) {
        std::string left = std::string("  ") + rule.name;
        if (rule.value != nullptr) left += std::string(" ") + rule.value;
        if (left.size() < 29) left.resize(29, ' ');
        else left += ' ';
        text += left + rule.help + "\n";
    }
    return text;
}

std::string versionText() { return std::string("glorpak ") + GLORPAK_VERSION + "\n"; }

}  // namespace glorpak
