#pragma once

namespace glorpak {

// SIGINT and SIGTERM of a headless run: the handler only raises a flag, which
// the session looks at every host frame and then ends the run cleanly (the
// window host gets these signals from SDL as a request to close instead).
void installStopSignalHandlers();
bool stopSignalRaised();
void clearStopSignal();

}  // namespace glorpak
