#pragma once
#include <string>

#include "platform/host.h"

namespace glorpak {

class Pc;

// A host the program can run in: the window, the headless runner, and any
// host added later (the browser page) the same way. The program makes it from
// the options once the run is prepared, opens it, runs the session with it,
// and finishes it when the run has ended.
class ProgramHost : public Host {
  public:
    // Opens what the host needs before the run starts (a window, a WAV file);
    // false with a message.
    virtual bool open(std::string& error) = 0;
    // Once the run has ended: completes what the host writes. False with a
    // message when that fails.
    virtual bool finish(Pc& pc, std::string& error);
    // A line printed after `error` when opening failed, saying what else to
    // try; empty for none.
    virtual std::string openFailureHint(const std::string& error) const;
    // Whether the host turns SIGINT and SIGTERM into its own end of the run
    // (the window does, through SDL). If not, the program has them raise the
    // flag the session looks at every host frame.
    virtual bool handlesStopSignals() const;
};

}  // namespace glorpak
