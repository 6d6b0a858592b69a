#pragma once
#include <cstdint>
#include <deque>

namespace glorpak {

class Pc;

// One scheduled tone: when it starts, its pitch and how long it sounds.
struct Tone {
    std::int64_t startNs = 0;
    int frequency = 0;
    std::int64_t durationNs = 0;
    std::int64_t endNs() const { return startNs + durationNs; }
};

// The PC speaker with the background tone queue: up to 38 tones wait besides
// the one playing. The schedule of every tone is kept for the hosts (audio) and
// for tests; a host trims what it has played.
class Speaker {
  public:
    static constexpr int kQueueCapacity = 38;

    explicit Speaker(Pc& pc) : pc_(pc) {}

    // A square-wave tone of `frequency` Hz for `ticks` clock ticks of 1/18.2 s.
    void sound(int frequency, float ticks);
    // From now on every request is queued and returns at once.
    void setBackgroundMode() { background_ = true; }
    bool backgroundMode() const { return background_; }

    // The schedule: tones numbered from firstIndex() on (earlier ones trimmed).
    const std::deque<Tone>& schedule() const { return schedule_; }
    std::uint64_t firstIndex() const { return firstIndex_; }
    std::uint64_t toneCount() const { return firstIndex_ + schedule_.size(); }
    // Forgets tones that ended before `ns` (hosts call this after rendering them).
    void trimEndedBefore(std::int64_t ns);
    // The instant the last scheduled tone ends (or 0).
    std::int64_t queueEnd() const { return queueEnd_; }

  private:
    Pc& pc_;
    bool background_ = false;
    std::deque<Tone> schedule_;
    std::uint64_t firstIndex_ = 0;
    std::deque<std::int64_t> waitingStarts_;  // start instants of tones not yet started
    std::int64_t queueEnd_ = 0;
};

}  // namespace glorpak
