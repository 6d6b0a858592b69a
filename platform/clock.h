#pragma once
#include <cstdint>

namespace glorpak {

// The PC's virtual clock: nanoseconds since midnight of the day the run began.
// The game sees it only through the 18.2 Hz tick count of the BIOS timer.
class Clock {
  public:
    static constexpr std::int64_t kNsPerSecond = 1'000'000'000;
    static constexpr std::int64_t kNsPerDay = 86'400 * kNsPerSecond;
    // 18.2 ticks a second, 1,572,480 a day, so every midnight falls on a tick.
    static constexpr std::int64_t kTicksPerDay = 1'572'480;

    explicit Clock(std::int64_t startNs = 12 * 3600 * kNsPerSecond) : now_(startNs) {}

    std::int64_t now() const { return now_; }
    void advance(std::int64_t ns) { now_ += ns; }
    void advanceTo(std::int64_t ns) {
        if (ns > now_) now_ = ns;
    }

    // Whole ticks since the start of day 0 at a given instant, and the instant a tick begins.
    static std::int64_t tickAt(std::int64_t ns) { return ns * 182 / (10 * kNsPerSecond); }
    static std::int64_t tickStart(std::int64_t tick) {
        return (tick * 10 * kNsPerSecond + 181) / 182;
    }
    // Seconds of `ticks` clock ticks, in single precision as the BIOS timer reads them.
    static float tickSeconds(std::int64_t ticks) {
        return static_cast<float>(static_cast<double>(ticks) / 18.2);
    }

    // Seconds since midnight, advancing in whole ticks, back to 0 at midnight.
    float timerSeconds() const { return tickSeconds(tickAt(now_) % kTicksPerDay); }

  private:
    std::int64_t now_;
};

}  // namespace glorpak
