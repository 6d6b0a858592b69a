#pragma once

namespace glorpak {

class Pc;

// Whoever drives the PC from outside: a window with sound and input, or the
// headless runner. It gets its turn at the step boundary where a host frame is
// due (every 1/60 s of virtual time).
class Host {
  public:
    virtual ~Host() = default;
    virtual void frame(Pc& pc) = 0;
};

// The one way a run is ended from outside the game: a host frame throws it,
// and it unwinds through the game's steps (which never catch it) to the
// session that runs the program, the one place that catches it. The session
// then ends the run as at any other end: the high score of a game in play is
// kept, the recording is closed at the step where the run ended, and the exit
// code is 0. A replay that the host ends early is not taken for one that went
// astray.
struct HostEnded {
    enum class Reason {
        WindowClosed,  // the window was closed (or SIGINT or SIGTERM came to it), or the page ended
                       // the run
        StopSignal,    // SIGINT or SIGTERM came to a run without a window
        ScriptQuit,    // the script's quit
        TimeLimit,     // --until
        ReplayEnded,   // the replay reached the step where the recorded run ended
    };
    Reason reason;
};

}  // namespace glorpak
