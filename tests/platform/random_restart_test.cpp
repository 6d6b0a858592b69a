// The seed varies the games: with it mixed in, the attract screen's restart
// of the random source from the clock draws a sequence of its own for every
// seed, and seed 1 the one the clock alone gives; without it (the runs of
// older recordings) the restart forgets the seed.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "platform/pc.h"

namespace glorpak {
namespace {

// The first draws after a restart at noon.
std::vector<float> drawsAfterRestart(std::uint64_t seed, bool varies) {
    Pc pc(PcSetup{.seed = seed, .seedVariesGames = varies});
    pc.random.reseedRandom(43200.0f);
    std::vector<float> draws;
    draws.reserve(8);
    for (int i = 0; i < 8; ++i) draws.push_back(pc.random.randomUnit());
    return draws;
}

TEST(RandomRestarts, EverySeedVariesThemAndSeedOneLeavesThemToTheClock) {
    const std::vector<float> clockAlone = drawsAfterRestart(1, false);
    EXPECT_EQ(drawsAfterRestart(1, true), clockAlone);
    // Without the seed mixed in, any seed restarts alike.
    EXPECT_EQ(drawsAfterRestart(2, false), clockAlone);
    EXPECT_EQ(drawsAfterRestart(0xFFFF'FFFF'FFFF'FFFF, false), clockAlone);
    // With it, every seed has a sequence of its own, the same every time.
    const std::vector<std::uint64_t> seeds = {0, 2, 3, 7, 1ull << 32, 0xFFFF'FFFF'FFFF'FFFF};
    for (std::size_t i = 0; i < seeds.size(); ++i) {
        const std::vector<float> draws = drawsAfterRestart(seeds[i], true);
        EXPECT_EQ(draws, drawsAfterRestart(seeds[i], true)) << seeds[i];
        EXPECT_NE(draws, clockAlone) << seeds[i];
        for (std::size_t j = 0; j < i; ++j)
            EXPECT_NE(draws, drawsAfterRestart(seeds[j], true)) << seeds[i];
    }
    // And a restart at another time still draws another sequence.
    Pc pc(PcSetup{.seed = 7, .seedVariesGames = true});
    pc.random.reseedRandom(43200.055f);
    EXPECT_NE(pc.random.randomUnit(), drawsAfterRestart(7, true)[0]);
}

}  // namespace
}  // namespace glorpak
