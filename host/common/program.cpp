#include "host/common/program.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "host/common/command_line_options.h"
#include "host/common/exit_code.h"
#include "host/common/message_text.h"
#include "host/common/settings.h"
#include "host/common/stop_signal.h"
#include "host/common/user_folders.h"

namespace glorpak {

bool ProgramHost::finish(Pc&, std::string&) {
    return true;
}

std::string ProgramHost::openFailureHint(const std::string&) const {
    return {};
}

bool ProgramHost::handlesStopSignals() const {
    return false;
}

namespace {

// What the environment adds to the options, read here once: the store's
// default place, and the window's measurements asked for by the bench.
void addEnvironment(RunOptions& options) {
    if (options.storePath.empty()) options.storePath = defaultStorePath(userDataFolder());
    options.audioStats = std::getenv("GLORPAK_AUDIO_STATS") != nullptr;
    if (const char* path = std::getenv("GLORPAK_FRAME_LOG"); path != nullptr) {
        options.frameLogPath = path;
    }
}

// The player's settings, where the command line left things open. The window
// reads them from their default place; a headless run only from --settings,
// so that its output never depends on the machine it runs on. Errors are one
// line each; the rest of the file is used.
void addSettings(RunOptions& options) {
    if (options.settingsPath.empty() && !options.headless)
        options.settingsPath = defaultSettingsPath();
    const SettingsRead read = readSettings(options.settingsPath);
    for (const std::string& e : read.errors) printFileMessage(e);
    options.settingsWritable = read.errors.empty();
    applySettings(read.settings, options);
}

const char* missingHostMessage(HostKind kind) {
    return kind == HostKind::Window
               ? "this glorpak was built without its window; run it with --headless"
               : "this glorpak was built without its headless runner";
}

int runInHost(Session& session, ProgramHost& host) {
    std::string error;
    if (host.handlesStopSignals()) defaultStopSignals();
    if (!host.open(error)) {
        printMessage(error);
        if (const std::string hint = host.openFailureHint(error); !hint.empty()) {
            printMessage(hint);
        }
        return exitStatus(ExitCode::NotStarted);
    }
    if (!host.handlesStopSignals()) installStopSignalHandlers();
    int exitCode = session.run(host);
    if (!host.finish(session.pc(), error)) {
        printMessage(error);
        if (exitCode == exitStatus(ExitCode::Ok)) exitCode = exitStatus(ExitCode::OutputFailed);
    }
    return exitCode;
}

}  // namespace

int runProgram(int argc, char** argv, const std::vector<HostFactory>& hosts) {
    const ParsedCommandLine parsed =
        parseCommandLine(std::vector<std::string>(argv + 1, argv + argc));
    if (!parsed.error.empty()) {
        printMessage(parsed.error);
        std::fputs(usageText().c_str(), stderr);
        return exitStatus(ExitCode::NotStarted);
    }
    if (parsed.help) {
        std::fputs(usageText().c_str(), stdout);
        return exitStatus(ExitCode::Ok);
    }
    if (parsed.version) {
        std::fputs(versionText().c_str(), stdout);
        return exitStatus(ExitCode::Ok);
    }
    RunOptions options = parsed.options;
    addEnvironment(options);
    addSettings(options);
    const HostKind kind = options.headless ? HostKind::Headless : HostKind::Window;
    std::string error;
    const auto session = Session::prepare(options, kind, error);
    if (!session) {
        printFileMessage(error);
        return exitStatus(ExitCode::NotStarted);
    }
    const auto factory = std::find_if(hosts.begin(), hosts.end(),
                                      [kind](const HostFactory& f) { return f.kind == kind; });
    if (factory == hosts.end()) {
        printMessage(missingHostMessage(kind));
        return exitStatus(ExitCode::NotStarted);
    }
    const std::unique_ptr<ProgramHost> host = factory->make(session->options());
    return runInHost(*session, *host);
}

}  // namespace glorpak
