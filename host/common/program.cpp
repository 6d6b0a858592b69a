#include "host/common/program.h"

#include <cstdio>
#include <string>
#include <vector>

#include "host/common/command_line_options.h"
#include "host/common/message_text.h"
#include "host/common/session.h"
#include "host/common/stop_signal.h"
#include "host/headless/headless_host.h"

namespace glorpak {

namespace {

int runHeadless(Session& session) {
    HeadlessHost host(session.options());
    std::string error;
    if (!host.open(error)) {
        std::fprintf(stderr, "glorpak: %s\n", error.c_str());
        return 2;
    }
    installStopSignalHandlers();
    int exitCode = session.run(host);
    if (!host.finish(session.pc(), error)) {
        std::fprintf(stderr, "glorpak: %s\n", error.c_str());
        if (exitCode == 0) exitCode = 1;
    }
    return exitCode;
}

}  // namespace

int runProgram(int argc, char** argv, const WindowRunner& runWindow) {
    const ParsedCommandLine parsed = parseCommandLine(std::vector<std::string>(argv + 1, argv + argc));
    if (!parsed.error.empty()) {
        std::fprintf(stderr, "glorpak: %s\n%s", parsed.error.c_str(), usageText().c_str());
        return 2;
    }
    if (parsed.help) {
        std::fputs(usageText().c_str(), stdout);
        return 0;
    }
    if (parsed.version) {
        std::fputs(versionText().c_str(), stdout);
        return 0;
    }
    const RunOptions& options = parsed.options;
    std::string error;
    const auto session =
        Session::prepare(options, options.headless ? HostKind::Headless : HostKind::Window, error);
    if (!session) {
        std::fprintf(stderr, "%s\n", printable(error).c_str());
        return 2;
    }
    if (options.headless) return runHeadless(*session);
    if (!runWindow) {
        std::fprintf(stderr, "glorpak: this glorpak was built without its window; run it with --headless\n");
        return 2;
    }
    return runWindow(*session);
}

}  // namespace glorpak
