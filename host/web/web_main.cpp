// The page's program. Its command line comes from the page (the address's
// parameters, or a recording to replay); the game runs on the browser host;
// and when it ends (ESC on the title screen, a replay's end) the page waits
// for the player and starts it again.
#include <emscripten.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "host/common/bindings.h"
#include "host/common/command_line_options.h"
#include "host/common/exit_code.h"
#include "host/common/message_text.h"
#include "host/common/session.h"
#include "host/common/state_dump.h"
#include "host/web/web_host.h"
#include "host/web/web_keys.h"

// The page's side (web_library.js).
extern "C" {
// Waits until the page starts a run; writes its command line into `buffer`,
// each word ended by a NUL, and returns the bytes written.
int glorpak_web_next_run(char* buffer, int capacity);
// The run ended with this exit code.
void glorpak_web_run_ended(int exitCode);
}

namespace glorpak::web {
namespace {

Session* current = nullptr;
std::string stateText;
std::string keyText;
std::string optionsText;

// The words of the page's command line that only the page has, taken out
// before the rest is read as the program's: what the window's settings file
// holds, given in the page's address instead (the page has no files of the
// player's). "--bind CONTROL=KEY" gives a control one more key or gamepad
// button, as a binding in the settings file does; "--no-pause-on-focus-loss"
// as pause_on_focus_loss = false. False with a message.
bool takePageWords(std::vector<std::string>& words, RunOptions& page, std::string& error) {
    std::vector<std::string> rest;
    for (std::size_t i = 0; i < words.size(); ++i) {
        if (words[i] == "--no-pause-on-focus-loss") {
            page.pauseOnFocusLoss = false;
        } else if (words[i] == "--bind" && i + 1 < words.size()) {
            const std::string& text = words[++i];
            const std::size_t eq = text.find('=');
            Binding binding;
            binding.control = eq == std::string::npos ? nullptr : controlNamed(text.substr(0, eq));
            if (binding.control == nullptr) {
                error = "--bind " + text + ": name a control and a key, as in left=a (controls: ";
                for (const Control& c : controls())
                    error += std::string(c.name) + (&c == &controls().back() ? ")" : ", ");
                return false;
            }
            std::string why;
            if (!parseBindingInput(text.substr(eq + 1), binding, why)) {
                error = "--bind " + text + ": " + why;
                return false;
            }
            page.bindings.push_back(binding);
        } else {
            rest.push_back(words[i]);
        }
    }
    words.swap(rest);
    return true;
}

// A JSON string of plain text (names of controls, keys and buttons).
std::string quoted(const std::string& text) {
    std::string out = "\"";
    for (const char c : text) {
        if (c == '"' || c == '\\') out += '\\';
        if (static_cast<unsigned char>(c) >= 0x20) out += c;
    }
    return out + "\"";
}

// As the program runs one run in a host (program.cpp), with the page's host;
// the run is kept at hand for the page's questions about it.
int runOnce(const std::vector<std::string>& arguments) {
    std::vector<std::string> words = arguments;
    RunOptions page;
    std::string pageError;
    if (!takePageWords(words, page, pageError)) {
        printMessage(pageError);
        return exitStatus(ExitCode::NotStarted);
    }
    const ParsedCommandLine parsed = parseCommandLine(words);
    if (!parsed.error.empty()) {
        printMessage(parsed.error);
        return exitStatus(ExitCode::NotStarted);
    }
    if (parsed.help || parsed.version) {
        std::fputs((parsed.help ? usageText() : versionText()).c_str(), stdout);
        return exitStatus(ExitCode::Ok);
    }
    // The page is played as the window is: from the time of day, a seed of its own.
    RunOptions options = parsed.options;
    options.pauseOnFocusLoss = page.pauseOnFocusLoss;
    options.bindings = page.bindings;
    std::string error;
    const std::unique_ptr<Session> session = Session::prepare(options, HostKind::Window, error);
    if (!session) {
        printFileMessage(error);
        return exitStatus(ExitCode::NotStarted);
    }
    WebHost host(session->options());
    current = session.get();
    int exitCode = session->run(host);
    current = nullptr;
    if (!host.finish(session->pc(), error)) {
        printMessage(error);
        if (exitCode == exitStatus(ExitCode::Ok)) exitCode = exitStatus(ExitCode::OutputFailed);
    }
    return exitCode;
}

std::vector<std::string> nextRun() {
    std::vector<char> buffer(1 << 16);
    const int length = glorpak_web_next_run(buffer.data(), static_cast<int>(buffer.size()));
    std::vector<std::string> words;
    std::string word;
    for (int i = 0; i < length; ++i) {
        if (buffer[static_cast<std::size_t>(i)] == '\0') {
            words.push_back(word);
            word.clear();
        } else {
            word += buffer[static_cast<std::size_t>(i)];
        }
    }
    return words;
}

}  // namespace

// The page's questions, asked between two host frames (page.js).

// The state of the run as JSON, the same as a headless state dump, for the
// page's tests; null between runs. Valid until the next call.
extern "C" EMSCRIPTEN_KEEPALIVE const char* glorpak_web_state() {
    if (current == nullptr) return nullptr;
    stateText = stateJson(current->game());
    return stateText.c_str();
}

// The step boundaries the run has passed: a recording saved now ends there.
extern "C" EMSCRIPTEN_KEEPALIVE double glorpak_web_boundary() {
    return current == nullptr ? -1.0 : static_cast<double>(current->pc().boundaryCount());
}

// The PC's keys by KeyboardEvent.code, for the page's keyboard, touch
// controls and gamepads: "Escape=1,...,ArrowUp=57416".
extern "C" EMSCRIPTEN_KEEPALIVE const char* glorpak_web_keys() {
    keyText = keyboardEventCodes();
    return keyText.c_str();
}

// What the run's options and settings ask of the page itself, as JSON:
// {"volume":70,"scanlines":true,"pauseOnFocusLoss":true,"bindings":[{"control":
// "left","sends":57419,"key":30},{"control":"pause","sends":null,"pad":"start"}]}
// (keys as PcKey values); null between runs. Valid until the next call.
extern "C" EMSCRIPTEN_KEEPALIVE const char* glorpak_web_options() {
    if (current == nullptr) return nullptr;
    const RunOptions& o = current->options();
    auto number = [](std::optional<PcKey> key) {
        return key ? std::to_string(static_cast<unsigned>(*key)) : std::string("null");
    };
    std::string text = "{\"volume\":" + std::to_string(o.volume.value_or(100)) +
                       ",\"speaker\":" + quoted(nameOf(o.speaker.value_or(SpeakerModel::Clean))) +
                       ",\"scanlines\":" + (o.scanlines ? "true" : "false") +
                       ",\"pauseOnFocusLoss\":" + (o.pauseOnFocusLoss ? "true" : "false") +
                       ",\"bindings\":[";
    bool first = true;
    for (const Binding& b : o.bindings) {
        if (b.control == nullptr) continue;
        if (!first) text += ',';
        first = false;
        text += "{\"control\":" + quoted(b.control->name) + ",\"sends\":" + number(b.control->key);
        text += b.key ? ",\"key\":" + number(b.key) : ",\"pad\":" + quoted(b.padButton);
        text += '}';
    }
    optionsText = text + "]}";
    return optionsText.c_str();
}

}  // namespace glorpak::web

int main() {
    using namespace glorpak::web;
    for (;;) {
        const std::vector<std::string> arguments = nextRun();
        const int exitCode = runOnce(arguments);
        std::fflush(stdout);
        std::fflush(stderr);
        glorpak_web_run_ended(exitCode);
    }
}
