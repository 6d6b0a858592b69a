#pragma once
#include <functional>
#include <memory>
#include <vector>

#include "host/common/program_host.h"
#include "host/common/run_options.h"
#include "host/common/session.h"

namespace glorpak {

// One host this build of the program has: its kind, and how it is made for a
// run. The program's entry names the hosts it was built with; the program
// picks one by the command line (--headless or not).
struct HostFactory {
    HostKind kind = HostKind::Headless;
    std::function<std::unique_ptr<ProgramHost>(const RunOptions&)> make;
};

// The factory of a host made from the run's options.
template <typename H>
HostFactory hostFactory(HostKind kind) {
    return {kind, [](const RunOptions& options) { return std::make_unique<H>(options); }};
}

// The whole program from its command line to its exit code (see ExitCode):
// options and environment, the script and recording read before anything
// starts, then the run in the host the options ask for.
int runProgram(int argc, char** argv, const std::vector<HostFactory>& hosts);

}  // namespace glorpak
