// Random play: random keys and mouse events into the whole game for a few
// virtual minutes on every adapter and speed. No PC call is ever illegal, and
// after every sweep of the march the play rules hold. (The fuzz target and the
// soak check the same rules after every cell.)
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

#include "app/startup.h"
#include "flow/march.h"
#include "flow/waves.h"
#include "fuzz/play_invariants.h"
#include "fuzz/play_run.h"
#include "present/attract_screen.h"

namespace glorpak {
namespace {

struct Played {
    std::string brokenRule;  // the first, with when it broke
    std::string illegalCall;
    int sweeps = 0, games = 0;
};

// The game's main loop, with the play rules checked after every sweep.
void playChecked(Game& g, Played& played) {
    startUp(g);
    for (;;) {
        runAttractScreen(g);
        startGame(g);
        ++played.games;
        while (g.lives > 0) {
            marchSweep(g);
            ++played.sweeps;
            if (const std::string rule = fuzzing::brokenPlayRule(g);
                !rule.empty() && played.brokenRule.empty()) {
                played.brokenRule = rule + " after sweep " + std::to_string(played.sweeps);
            }
        }
        endGame(g);
    }
}

// Plays the bytes as the fuzz target reads them.
Played play(const std::string& bytes, const std::string& storePath) {
    fuzzing::ByteReader in(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size());
    fuzzing::PlayRun run(in, storePath);
    Played played;
    played.illegalCall = run.play([&](Game& g) { playChecked(g, played); });
    return played;
}

std::vector<std::pair<std::string, std::string>> seedInputs() {
    std::vector<std::pair<std::string, std::string>> inputs;
    for (const auto& entry :
         std::filesystem::directory_iterator(GLORPAK_SOURCE_DIR "/fuzz/corpus/random_play")) {
        std::ifstream in(entry.path(), std::ios::binary);
        inputs.emplace_back(
            entry.path().filename().string(),
            std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()));
    }
    return inputs;
}

TEST(RandomPlay, TheSeedGamesBreakNoRuleAndMakeNoIllegalCall) {
    const auto seeds = seedInputs();
    ASSERT_GE(seeds.size(), 4u);
    int games = 0;
    for (const auto& [name, bytes] : seeds) {
        ::testing::internal::CaptureStderr();
        const Played p = play(bytes, "/proc/glorpak-no-store/x.sav");
        ::testing::internal::GetCapturedStderr();
        EXPECT_EQ(p.illegalCall, "") << name;
        EXPECT_EQ(p.brokenRule, "") << name;
        games += p.games;
    }
    EXPECT_GE(games, 10) << "the seeds were meant to start games";
}

// Random bytes on every adapter and speed: the mix of keys the fuzz target
// would start from.
TEST(RandomPlay, RandomInputOnEveryConfigurationBreaksNoRule) {
    std::mt19937 random(20'240'229);
    for (int config = 0; config < 9; ++config) {
        std::string bytes;
        bytes += static_cast<char>(config);
        bytes += static_cast<char>(random() & 0xFF);
        bytes += static_cast<char>(1 | ((config % 3) << 1) |
                                   ((config / 3) << 3));  // mouse, adapter, speed
        bytes += '\0';
        // Start a game at once, then random events every 0.1 to 1 s.
        bytes += std::string("\x19\x02\x02\x32\x02", 5) + static_cast<char>(config % 2);
        for (int i = 0; i < 400; ++i) {
            bytes += static_cast<char>(5 + random() % 45);
            for (int k = 0; k < 3; ++k) bytes += static_cast<char>(random() & 0xFF);
        }
        ::testing::internal::CaptureStderr();
        const Played p = play(bytes, "/proc/glorpak-no-store/x.sav");
        ::testing::internal::GetCapturedStderr();
        EXPECT_EQ(p.illegalCall, "") << "configuration " << config;
        EXPECT_EQ(p.brokenRule, "") << "configuration " << config;
        EXPECT_GE(p.games, 1) << "configuration " << config;
    }
}

}  // namespace
}  // namespace glorpak
