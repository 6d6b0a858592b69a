#pragma once
#include <cstdint>
#include <cstdio>
#include <deque>
#include <string>
#include <vector>

#include "platform/input_event.h"

namespace glorpak {

// --latency-log FILE: for every key event, how long from the moment SDL
// stamped it to the return of the first present after the PC delivered it.
// One line per event: the scan code bytes it became, in hex, and the
// milliseconds, e.g. "e0,4d 21.730".
class LatencyLog {
  public:
    LatencyLog() = default;
    ~LatencyLog();
    LatencyLog(const LatencyLog&) = delete;
    LatencyLog& operator=(const LatencyLog&) = delete;

    bool open(const std::string& path, std::string& error);
    bool enabled() const { return file_ != nullptr; }

    // A key event with SDL's time stamp, handed to the PC for `boundary`.
    void sent(double eventMs, std::uint64_t boundary, const std::vector<InputEvent>& events);
    // Whether an event the PC has delivered by `boundaryNow` waits for a present.
    bool awaitingPresent(std::uint64_t boundaryNow) const;
    // A present returned at `presentMs`: writes the lines of every event
    // delivered by `boundaryNow`.
    void presented(std::uint64_t boundaryNow, double presentMs);

  private:
    struct Pending {
        double eventMs;
        std::uint64_t boundary;
        std::string codes;
    };
    std::FILE* file_ = nullptr;
    std::deque<Pending> pending_;  // in order of boundary
};

}  // namespace glorpak
