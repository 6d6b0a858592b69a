#pragma once

namespace glorpak {

// SIGINT and SIGTERM of a headless run: the handler only raises a flag, which
// the session looks at every host frame and then ends the run cleanly (the
// window host gets these signals from SDL as a request to close instead).
void installStopSignalHandlers();
// For a host that takes the stop signals itself (SDL, which sets its handler
// only where it finds the system's default): puts SIGINT and SIGTERM back to
// the default, which a shell may have left ignored (a program started in the
// background without job control), so that they end the run as documented.
void defaultStopSignals();
bool stopSignalRaised();
void clearStopSignal();

}  // namespace glorpak
