#include "platform/random.h"

#include <cstring>

#include "platform/pc.h"

namespace glorpak {

namespace {
std::uint64_t splitmix(std::uint64_t x) {
    x += 0x9E3779B97F4A7C15ULL;
    x = (x ^ (x >> 30)) * 0xBF58476D1CE4E5B9ULL;
    x = (x ^ (x >> 27)) * 0x94D049BB133111EBULL;
    return x ^ (x >> 31);
}
}  // namespace

void Random::reseed(std::uint64_t seed) {
    state_ = splitmix(seed);
    if (state_ == 0) state_ = 0x2545F4914F6CDD1DULL;  // xorshift must not start at 0
}

float Random::randomUnit() {
    pc_.enter(pc_.costs.randomUnit);
    // xorshift64*
    state_ ^= state_ >> 12;
    state_ ^= state_ << 25;
    state_ ^= state_ >> 27;
    const std::uint64_t out = state_ * 0x2545F4914F6CDD1DULL;
    // The top 24 bits give every float in [0, 1) with a step of 2^-24.
    return static_cast<float>(out >> 40) * (1.0f / 16777216.0f);
}

void Random::reseedRandom(float seed) {
    pc_.enter(pc_.costs.randomUnit);
    std::uint32_t bits = 0;
    std::memcpy(&bits, &seed, sizeof bits);
    reseed(bits ^ restartMix_);
}

void Random::mixIntoRestarts(std::uint64_t seed) {
    // Nothing for seed 1, the headless default, whose games stay those of
    // the clock alone.
    restartMix_ = splitmix(seed) ^ splitmix(1);
}

}  // namespace glorpak
