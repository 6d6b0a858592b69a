#pragma once
#include <cstdint>

namespace glorpak {

class Pc;

// The random source: a small seeded generator of our own (xorshift with a
// splitmix seeding), so that a run is reproducible from its seed.
class Random {
  public:
    explicit Random(Pc& pc) : pc_(pc) { reseed(1); }

    // A uniformly distributed single-precision real in [0, 1).
    float randomUnit();
    // Restarts the sequence from a real seed (the attract screen passes the
    // timer), mixed with the run's seed if it is to vary the restarts.
    void reseedRandom(float seed);
    // Has every later reseedRandom mix `seed` in; seed 1 mixes in nothing.
    void mixIntoRestarts(std::uint64_t seed);

    // The generator without a step boundary or cost: for the host's set-up.
    void reseed(std::uint64_t seed);
    std::uint64_t state() const { return state_; }

  private:
    Pc& pc_;
    std::uint64_t state_ = 0;
    std::uint64_t restartMix_ = 0;
};

}  // namespace glorpak
