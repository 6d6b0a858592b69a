/*
 * Reads and writes the text recordings that replay a run: a header of settings lines, then one
 * line per delivered input event, then an end line. formatRecordHeader and the parse helpers
 * mirror each other, so every header value is written in a form its parser reads back unchanged:
 * quoted text, hexadecimal store bytes, and a 17-digit cpu value. parseRecording checks line order
 * and steps while building a Recording, and replaces the caller's only on success; loadRecording
 * adds the behaviour check. RecordWriter is used as open, then event and flush while the run goes,
 * then close, which writes any held prefix and the end line.
 */
#include "host/common/recording.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "host/common/files.h"
#include "host/common/input_commands.h"
#include "host/common/virtual_time.h"
#include "platform/clock.h"
#include "platform/scan_codes.h"

namespace glorpak {

namespace {

// Indexed by the adapter numbers 0, 1 and 2; the header writes "none" for -1 and for any number
// outside that range.
constexpr const char* kAdapterNames[] = {"cga", "ega", "vga"};

// The inverse of the speed line's parsing; an empty or unknown letter is written as none.
const char* speedName(const std::string& letter) {
    if (letter == "s") return "slow";
    if (letter == "m") return "medium";
    if (letter == "f") return "fast";
    return "none";
}

// Keeps the text on one line between double quotes. A quote or backslash gets a backslash before
// it, and each byte below 0x20 or from 0x7F up becomes \xHH in lowercase, so a tab turns into \x09
// and a newline into \x0a.
std::string quoted(const std::string& text) {
    std::string out = "\"";
    for (char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if (c == '"' || c == '\\') {
            out += '\\';
            out += c;
        } else if (byte < 0x20 || byte >= 0x7F) {
            char hex[8];
            std::snprintf(hex, sizeof hex, "\\x%02x", byte);
            out += hex;
        } else {
            out += c;
        }
    }
    return out + "\"";
}

// The value of one hexadecimal digit in either case, or -1 for any other character.
int hexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// A quoted text as `quoted` writes it, with nothing but blanks or a comment after it.
bool unquote(std::string_view text, std::string& out) {
    while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
    if (text.empty() || text.front() != '"') return false;
    out.clear();
    std::size_t i = 1;
    for (;; ++i) {
        if (i >= text.size()) return false;
        const char c = text[i];
        if (c == '"') break;
        if (c != '\\') {
            out += c;
            continue;
        }
        if (++i >= text.size()) return false;
        if (text[i] == '"' || text[i] == '\\') {
            out += text[i];
        } else if (text[i] == 'x' && i + 2 < text.size() && hexDigit(text[i + 1]) >= 0 &&
                   hexDigit(text[i + 2]) >= 0) {
            out += static_cast<char>(hexDigit(text[i + 1]) * 16 + hexDigit(text[i + 2]));
            i += 2;
        } else {
            return false;
        }
    }
    // i is at the closing quote, so whatever follows it must split into no words.
    return splitWords(text.substr(i + 1)).empty();
}

// Two lowercase digits per byte, high nibble first: the byte 171 becomes "ab", and the result is
// twice the input's length.
std::string hexBytes(const std::string& bytes) {
    static const char* digits = "0123456789abcdef";
    std::string out;
    out.reserve(bytes.size() * 2);
    for (char c : bytes) {
        const auto b = static_cast<unsigned char>(c);
        out += digits[b >> 4];
        out += digits[b & 15];
    }
    return out;
}

// The inverse of hexBytes: an odd length or any non-hex character fails, and out may then hold the
// bytes decoded so far.
bool unhex(std::string_view text, std::string& out) {
    if (text.size() % 2 != 0) return false;
    out.clear();
    for (std::size_t i = 0; i < text.size(); i += 2) {
        const int hi = hexDigit(text[i]), lo = hexDigit(text[i + 1]);
        if (hi < 0 || lo < 0) return false;
        out += static_cast<char>(hi * 16 + lo);
    }
    return true;
}

// "HH:MM:SS" with an optional fraction of a second.
std::optional<std::int64_t> parseStart(std::string_view text) {
    // The first eight characters must be a whole time of day, and a longer text must go on with
    // '.'. A "0" is put before that fraction, so parseSeconds reads the ".5" of 12:00:00.5 as
    // "0.5", which is added to the whole.
    const auto whole = parseTimeOfDay(text.substr(0, 8));
    if (!whole) return std::nullopt;
    if (text.size() == 8) return whole;
    if (text[8] != '.') return std::nullopt;
    const auto fraction = parseSeconds("0" + std::string(text.substr(8)));
    if (!fraction) return std::nullopt;
    return *whole + *fraction;
}

// The part below a second is formatted alone and its leading "0" is dropped, so only ".xxx"
// follows HH:MM:SS. A whole second adds nothing, matching what parseStart accepts.
std::string formatStart(std::int64_t ns) {
    std::string text = formatTimeOfDay(ns);
    const std::string fraction = formatSeconds(ns % Clock::kNsPerSecond);  // "0" or "0.xxx"
    if (fraction != "0") text += fraction.substr(1);
    return text;
}

// The store's bytes: none (no file), empty, or hexadecimal.
bool parseStoreBytes(std::string_view v, std::optional<std::string>& store) {
    // The word "empty" keeps a store file of no bytes apart from "none", because the hexadecimal
    // of no bytes would be no word at all.
    std::string bytes;
    if (v == "none")
        store.reset();
    else if (v == "empty")
        store = std::string();
    else if (unhex(v, bytes))
        store = bytes;
    else
        return false;
    return true;
}

// "store BYTES", "store read-only BYTES \"WHY\"" or "store unusable \"WHY\"".
bool parseStoreLine(std::string_view line, const std::vector<std::string_view>& words,
                    RecordHeader& h, std::string& error) {
    using Access = RecordHeader::StoreAccess;
    // A missing second word counts as Usable and then fails the two-word check, as does a usable
    // line with extra words.
    const std::string_view form = words.size() > 1 ? words[1] : std::string_view();
    h.storeAccess = form == "unusable"    ? Access::Unusable
                    : form == "read-only" ? Access::ReadOnly
                                          : Access::Usable;
    // Earlier values are cleared first, so an Unusable store always ends with no bytes.
    h.storeTrouble.clear();
    h.store.reset();
    // The text after a word, where the quoted reason starts (which may hold a '#').
    auto after = [&line](std::string_view word) {
        // The words must be views into line, because the reason's start is found from where the
        // word ends inside it.
        return line.substr(static_cast<std::size_t>(word.data() + word.size() - line.data()));
    };
    bool ok = false;
    switch (h.storeAccess) {
        case Access::Usable:
            ok = words.size() == 2 && parseStoreBytes(form, h.store);
            break;
        case Access::ReadOnly:
            ok = words.size() >= 3 && parseStoreBytes(words[2], h.store) &&
                 unquote(after(words[2]), h.storeTrouble);
            break;
        case Access::Unusable:
            // An unusable store has no bytes; only its reason follows the word.
            ok = unquote(after(words[1]), h.storeTrouble);
            break;
    }
    if (!ok) {
        error =
            "store must be none or BYTES (empty, or the file's bytes in hexadecimal), "
            "read-only BYTES \"WHY\" or unusable \"WHY\"";
    }
    return ok;
}

// One header line into the header; false with a message.
bool parseHeaderLine(std::string_view line, const std::vector<std::string_view>& words,
                     RecordHeader& h, std::string& error) {
    const std::string_view key = words[0];
    if (key == "arguments") {
        if (!unquote(line.substr(line.find("arguments") + 9), h.arguments)) {
            error = "expected 'arguments \"TEXT\"'";
            return false;
        }
        return true;
    }
    if (key == "store") return parseStoreLine(line, words, h, error);
    if (key == "seed") {
        // The seed line takes two words, or three with "mixed". "seed 7 mixed" sets both the seed
        // and seedVariesGames, while "seed 7 other" and a bare "seed" fail without reading past
        // the words there are.
        h.seedVariesGames = words.size() == 3 && words[2] == "mixed";
        const auto seed =
            words.size() == 2 || h.seedVariesGames ? parseUnsigned(words[1]) : std::nullopt;
        if (!seed)
            error = "expected 'seed N' or 'seed N mixed' with N a whole number";
        else
            h.seed = *seed;
        // The caller passes error in empty, so its emptiness tells whether the line was good.
        return error.empty();
    }
    // Every other header line is its key and a single value.
    if (words.size() != 2) {
        error = "expected '" + std::string(key) + " VALUE'";
        return false;
    }
    const std::string_view v = words[1];
    const std::string value(v);
    if (key == "start") {
        const auto ns = parseStart(v);
        if (!ns)
            error = "'" + value + "' is not a time of day HH:MM:SS[.FRACTION]";
        else
            h.startTimeOfDayNs = *ns;
    } else if (key == "adapter") {
        // Starting at -1 leaves "none" as -1; any word that is neither a name in kAdapterNames nor
        // none is an error.
        h.adapter = -1;
        for (int a = 0; a < 3; ++a) {
            if (v == kAdapterNames[a]) h.adapter = a;
        }
        if (h.adapter < 0 && v != "none") error = "adapter must be none, cga, ega or vga";
    } else if (key == "speed") {
        if (v == "slow")
            h.speedLetter = "s";
        else if (v == "medium")
            h.speedLetter = "m";
        else if (v == "fast")
            h.speedLetter = "f";
        else if (v == "none")
            h.speedLetter.clear();
        else
            error = "speed must be none, slow, medium or fast";
    } else if (key == "cpu") {
        char* end = nullptr;
        h.cpuPercent = std::strtod(value.c_str(), &end);
        // The whole value must be a number, and the negated range test also turns away NaN, which
        // compares false with both bounds.
        if (end != value.c_str() + value.size() || !(h.cpuPercent >= 1 && h.cpuPercent <= 10000)) {
            error = "cpu must be a percentage from 1 to 10000";
        }
    } else if (key == "mouse") {
        if (v != "yes" && v != "no") error = "mouse must be yes or no";
        // mousePresent is set even for a wrong word, but the error then fails the whole parse.
        h.mousePresent = v == "yes";
    } else {
        error = "unknown line '" + std::string(key) + "'";
    }
    return error.empty();
}

}  // namespace

int behaviourOfRelease(std::string_view release) {
    // 1.0.0's missile and bombs read a second probe pixel only when the first
    // was dark, which passes fewer step boundaries: its recordings go astray
    // here. 1.0.1 plays as behaviour 1.
    return release == "1.0.1" ? 1 : 0;
}

std::string formatRecordHeader(const RecordHeader& h) {
    char cpu[40];
    // %.17g gives enough significant digits for the strtod in parseHeaderLine to read back the
    // same double.
    std::snprintf(cpu, sizeof cpu, "%.17g", h.cpuPercent);
    std::string text =
        std::string(kRecordingMagic) + " behaviour " + std::to_string(h.behaviour) + "\n";
    // The eight header lines come out each once and cover parseRecording's required list, so a
    // written header always has every line the parser asks for.
    text += "start " + formatStart(h.startTimeOfDayNs) + "\n";
    text += "seed " + std::to_string(h.seed) + (h.seedVariesGames ? " mixed" : "") + "\n";
    text += std::string("adapter ") +
            (h.adapter >= 0 && h.adapter <= 2 ? kAdapterNames[h.adapter] : "none") + "\n";
    text += std::string("speed ") + speedName(h.speedLetter) + "\n";
    text += std::string("cpu ") + cpu + "\n";
    text += std::string("mouse ") + (h.mousePresent ? "yes" : "no") + "\n";
    text += "arguments " + quoted(h.arguments) + "\n";
    // A missing store is written as none and a store of no bytes as empty; only other stores are
    // hexadecimal.
    const std::string bytes = !h.store ? "none" : h.store->empty() ? "empty" : hexBytes(*h.store);
    switch (h.storeAccess) {
        case RecordHeader::StoreAccess::Usable:
            text += "store " + bytes + "\n";
            break;
        case RecordHeader::StoreAccess::ReadOnly:
            text += "store read-only " + bytes + " " + quoted(h.storeTrouble) + "\n";
            break;
        case RecordHeader::StoreAccess::Unusable:
            text += "store unusable " + quoted(h.storeTrouble) + "\n";
            break;
    }
    return text;
}

bool parseRecording(std::string_view text, const std::string& fileName, Recording& recording,
                    std::string& error) {
    // Parsed into a local Recording, so the caller's is replaced only when the whole text is good.
    Recording parsed;
    // Header lines each appear once, all of them before the first event.
    const std::vector<std::string> required = {"start", "seed",  "adapter",   "speed",
                                               "cpu",   "mouse", "arguments", "store"};
    std::vector<std::string> seen;
    bool inEvents = false;
    // Steps may repeat but must not go down from line to line. Due times given with "at" must not
    // go down either, and because previousAt starts at 0 a negative time is refused.
    std::uint64_t previousStep = 0;
    std::int64_t previousAt = 0;
    LineReader lines(text, fileName);
    std::string_view line;
    // An empty text has no first line to carry the magic word.
    if (!lines.next(line)) {
        error = fileName + ":1: not a glorpak recording";
        return false;
    }
    do {
        auto fail = [&](const std::string& message) { return lines.fail(message, error); };
        const std::vector<std::string_view> words = splitWords(line);
        if (lines.lineNumber() == 1) {
            if (words.empty() || words[0] != kRecordingMagic)
                return fail("not a glorpak recording");
            // The first line takes either "behaviour N", with N from 1 to 1000000, or an older
            // release's word, whose behaviour comes from behaviourOfRelease. A lone "behaviour"
            // word after the magic fails.
            if (words.size() == 3 && words[1] == "behaviour") {
                const auto behaviour = parseInteger(words[2], 1, 1'000'000);
                if (!behaviour)
                    return fail(
                        "expected 'glorpak-recording behaviour N' with N a whole number from 1");
                parsed.header.behaviour = static_cast<int>(*behaviour);
            } else if (words.size() == 2 && words[1] != "behaviour") {
                parsed.header.recordedBy = std::string(words[1]);
                parsed.header.behaviour = behaviourOfRelease(words[1]);
            } else {
                return fail("expected 'glorpak-recording behaviour N'");
            }
            continue;
        }
        // Blank lines are skipped anywhere, even after the end line.
        if (words.empty()) continue;
        if (parsed.endStep) return fail("nothing may follow the end line");

        if (words[0] == "step" || words[0] == "end") {
            // The first step or end line closes the header, so every required line must have come
            // by then.
            if (!inEvents) {
                for (const std::string& r : required) {
                    if (std::find(seen.begin(), seen.end(), r) == seen.end())
                        return fail("the header has no '" + r + "' line");
                }
                inEvents = true;
            }
            const bool isEnd = words[0] == "end";
            // An end line has "end" before "step", so its words sit one place further on.
            std::size_t at = isEnd ? 1 : 0;
            if (words.size() < at + 2 || words[at] != "step") {
                return fail(isEnd ? "expected 'end step N'" : "expected 'step N COMMAND'");
            }
            const auto step = parseUnsigned(words[at + 1]);
            if (!step) return fail("'" + std::string(words[at + 1]) + "' is not a step number");
            // The end line's step is held to the same order, so it may not be below the last
            // event's.
            if (*step < previousStep)
                return fail("step " + std::to_string(*step) +
                            " comes before the step of the line before");
            previousStep = *step;
            if (isEnd) {
                if (words.size() != 3) return fail("too many words: expected 'end step N'");
                parsed.endStep = *step;
                continue;
            }
            std::size_t next = 2;
            std::optional<std::int64_t> due;
            // The optional "at SECONDS" comes right after the step number, and the command starts
            // after it.
            if (words.size() > next && words[next] == "at") {
                due = words.size() > next + 1 ? parseSeconds(words[next + 1]) : std::nullopt;
                if (!due) return fail("expected 'at SECONDS' after the step");
                if (*due < previousAt)
                    return fail("time " + std::string(words[next + 1]) +
                                " is earlier than the line before");
                previousAt = *due;
                next += 2;
            }
            const std::vector<std::string_view> command(
                words.begin() + static_cast<std::ptrdiff_t>(next), words.end());
            std::vector<OffsetEvent> events;
            bool isInput = false;
            std::string message;
            if (!parseInputCommand(command, false, events, isInput, message)) {
                return fail(isInput ? message : "expected an input command after the step");
            }
            // One command may yield several events. Each gets the line's step and due time, and
            // only its event is kept.
            for (const OffsetEvent& e : events) parsed.events.push_back({*step, due, e.event});
            continue;
        }
        if (inEvents)
            return fail("the header's '" + std::string(words[0]) +
                        "' line comes after the first event");
        // Each header key may appear only once.
        if (std::find(seen.begin(), seen.end(), std::string(words[0])) != seen.end()) {
            return fail("a second '" + std::string(words[0]) + "' line");
        }
        std::string message;
        if (!parseHeaderLine(line, words, parsed.header, message)) return fail(message);
        seen.emplace_back(words[0]);
    } while (lines.next(line));
    // A recording with no event and no end line is still checked for a full header; when the
    // events began, that check has already run.
    if (!inEvents) {
        for (const std::string& r : required) {
            if (std::find(seen.begin(), seen.end(), r) == seen.end()) {
                error = fileName + ": the header has no '" + r + "' line";
                return false;
            }
        }
    }
    recording = std::move(parsed);
    return true;
}

bool loadRecording(const std::string& path, Recording& recording, std::string& error) {
    std::string text;
    if (!readTextFile(path, text, error)) return false;
    if (!parseRecording(text, path, recording, error)) return false;
    const RecordHeader& h = recording.header;
    // A file from 1.0.0 reads as behaviour 0 and so is refused here. The message names its release
    // when the first line gave one.
    if (h.behaviour != kBehaviourVersion) {
        const std::string by =
            h.recordedBy.empty()
                ? "by a glorpak whose game behaves differently (behaviour " +
                      std::to_string(h.behaviour) + ")"
                : "by glorpak " + h.recordedBy + ", whose game behaves differently";
        error = path + ": recorded " + by + "; this glorpak (behaviour " +
                std::to_string(kBehaviourVersion) + ") cannot replay it exactly";
        return false;
    }
    return true;
}

// The destructor only closes the file: without close there is no end line, and no write failure is
// reported.
RecordWriter::~RecordWriter() {
    if (file_ != nullptr) std::fclose(file_);
}

bool RecordWriter::open(const std::string& path, const RecordHeader& header, std::string& error) {
    // The parent folder is made first, so a recording can be opened in a folder that does not yet
    // exist.
    if (!makeParentFolder(path, error)) return false;
    file_ = std::fopen(path.c_str(), "w");
    if (file_ == nullptr) {
        error = path + ": cannot write: " + std::strerror(errno);
        return false;
    }
    path_ = path;
    const std::string text = formatRecordHeader(header);
    // A failed header write only sets failed_: open still returns true, and close reports it.
    if (std::fputs(text.c_str(), file_) < 0) failed_ = true;
    return true;
}

void RecordWriter::line(const std::string& text) {
    if (file_ == nullptr) return;
    // Each line gets its newline here, and any failed write is kept in failed_ until close.
    if (std::fputs(text.c_str(), file_) < 0 || std::fputc('\n', file_) == EOF) failed_ = true;
}

// Writes a held extended prefix on a line of its own, for when no key joined it.
void RecordWriter::writePending() {
    if (!pendingPrefix_) return;
    const RecordedEvent& p = *pendingPrefix_;
    line("step " + std::to_string(p.step) + (p.atNs ? " at " + formatSeconds(*p.atNs) : "") + " " +
         formatInputCommand({p.event}));
    pendingPrefix_.reset();
}

void RecordWriter::event(std::uint64_t step, std::optional<std::int64_t> atNs,
                         const InputEvent& event) {
    // An extended prefix is held back, not written, so that it can share a line with the key after
    // it.
    const bool isPrefix = event.kind == InputEvent::Kind::Key && event.scanCode == kExtendedPrefix;
    std::vector<InputEvent> together = {event};
    if (pendingPrefix_) {
        // The prefix and its key are one line when they were delivered together.
        const bool joins = !isPrefix && pendingPrefix_->step == step &&
                           pendingPrefix_->atNs == atNs && event.kind == InputEvent::Kind::Key &&
                           hasExtendedName(event.scanCode);
        // For example, a prefix held at step 5 with no due time and then an extended key at step 5
        // with no due time give one line. A key at step 6, another prefix, or a key with no
        // extended name writes the prefix alone first.
        if (joins) {
            together = {pendingPrefix_->event, event};
            pendingPrefix_.reset();
        } else {
            writePending();
        }
    }
    // By now any earlier prefix has been joined or written, so holding this one loses nothing.
    if (isPrefix) {
        pendingPrefix_ = RecordedEvent{step, atNs, event};
        return;
    }
    line("step " + std::to_string(step) + (atNs ? " at " + formatSeconds(*atNs) : "") + " " +
         formatInputCommand(together));
}

// A failed flush is also kept in failed_ and reported by close.
void RecordWriter::flush() {
    if (file_ != nullptr && std::fflush(file_) != 0) failed_ = true;
}

// A writer that was never opened, or is already closed, succeeds without writing.
bool RecordWriter::close(std::uint64_t endStep, std::string& error) {
    if (file_ == nullptr) return true;
    // The held prefix goes out before the end line, so that event is not lost.
    writePending();
    line("end step " + std::to_string(endStep));
    if (std::fclose(file_) != 0) failed_ = true;
    file_ = nullptr;
    if (failed_) {
        error = path_ + ": cannot write the recording";
        return false;
    }
    return true;
}

}  // namespace glorpak
