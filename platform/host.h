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

}  // namespace glorpak
