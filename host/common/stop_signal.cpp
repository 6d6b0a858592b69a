/*
 * The signal handler and the polling functions share one flag: the handler only sets it,
 * stopSignalRaised reads it and clearStopSignal lowers it.
 */
#include "host/common/stop_signal.h"

#include <csignal>

namespace glorpak {

namespace {

volatile std::sig_atomic_t stopRaised = 0;

extern "C" void onStopSignal(int) {
    stopRaised = 1;
}

}  // namespace

void installStopSignalHandlers() {
    std::signal(SIGINT, onStopSignal);
    std::signal(SIGTERM, onStopSignal);
}

void defaultStopSignals() {
    std::signal(SIGINT, SIG_DFL);
    std::signal(SIGTERM, SIG_DFL);
}

bool stopSignalRaised() {
    return stopRaised != 0;
}

void clearStopSignal() {
    stopRaised = 0;
}

}  // namespace glorpak
