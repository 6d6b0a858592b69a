// The page's program. Its command line comes from the page (the address's
// parameters, or a recording to replay); the game runs on the browser host;
// and when it ends (ESC on the title screen, a replay's end) the page waits
// for the player and starts it again.
#include <emscripten.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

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

namespace {

glorpak::Session* current = nullptr;
std::string stateText;
std::string keyText;

// As the program runs one run in a host (program.cpp), with the page's host;
// the run is kept at hand for the page's questions about it.
int runOnce(const std::vector<std::string>& arguments) {
    using namespace glorpak;
    const ParsedCommandLine parsed = parseCommandLine(arguments);
    if (!parsed.error.empty()) {
        printMessage(parsed.error);
        return exitStatus(ExitCode::NotStarted);
    }
    if (parsed.help || parsed.version) {
        std::fputs((parsed.help ? usageText() : versionText()).c_str(), stdout);
        return exitStatus(ExitCode::Ok);
    }
    // The page is played as the window is: from the time of day, a seed of its own.
    std::string error;
    const std::unique_ptr<Session> session = Session::prepare(parsed.options, HostKind::Window, error);
    if (!session) {
        printFileMessage(error);
        return exitStatus(ExitCode::NotStarted);
    }
    WebHost host(session->options());
    host.watch(session->game());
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

// The state of the run as JSON, the same as a headless state dump, for the
// page's tests; null between runs. Valid until the next call.
extern "C" EMSCRIPTEN_KEEPALIVE const char* glorpak_web_state() {
    if (current == nullptr) return nullptr;
    stateText = glorpak::stateJson(current->game());
    return stateText.c_str();
}

// The step boundaries the run has passed: a recording saved now ends there.
extern "C" EMSCRIPTEN_KEEPALIVE double glorpak_web_boundary() {
    return current == nullptr ? -1.0 : static_cast<double>(current->pc().boundaryCount());
}

// The PC's keys by KeyboardEvent.code, for the page's keyboard, touch
// controls and gamepads: "Escape=1,...,ArrowUp=57416".
extern "C" EMSCRIPTEN_KEEPALIVE const char* glorpak_web_keys() {
    keyText = glorpak::keyboardEventCodes();
    return keyText.c_str();
}

int main() {
    for (;;) {
        const std::vector<std::string> arguments = nextRun();
        const int exitCode = runOnce(arguments);
        std::fflush(stdout);
        std::fflush(stderr);
        glorpak_web_run_ended(exitCode);
    }
}
