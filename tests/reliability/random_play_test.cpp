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
#include "fuzz/play_input.h"
#include "fuzz/play_invariants.h"
#include "platform/illegal_call.h"
#include "present/attract_screen.h"

namespace glorpak {
namespace {

constexpr std::int64_t kPlayNs = 180LL * Clock::kNsPerSecond;

struct Played {
    std::string brokenRule;  // the first, with when it broke
    std::string illegalCall;
    int sweeps = 0, games = 0;
};

// The game's main loop, with the play rules checked after every sweep.
void playChecked(Game& g, Played& played) {
    startUp(g);
    Display& d = g.pc.display;
    for (;;) {
        runAttractScreen(g);
        d.locate(1, 7);
        d.printText("      ", false);
        d.locate(1, 35);
        d.printText("      ", false);
        setupWave(g);
        startTurn(g);
        ++played.games;
        g.marchPhase = 1;
        while (g.lives > 0) {
            marchSweep(g);
            ++played.sweeps;
            if (const std::string rule = fuzzing::brokenPlayRule(g); !rule.empty() && played.brokenRule.empty()) {
                played.brokenRule = rule + " after sweep " + std::to_string(played.sweeps);
            }
        }
        endGame(g);
    }
}

// Ends the run after its virtual minutes.
class Timeout : public Host {
public:
    explicit Timeout(std::int64_t endNs) : endNs_(endNs) {}
    void frame(Pc& pc) override {
        if (pc.clock.now() >= endNs_) throw ProgramExit{0};
        pc.speaker.trimEndedBefore(pc.clock.now());
    }

private:
    std::int64_t endNs_;
};

// Plays the bytes as the fuzz target reads them: seed, set-up, march delay, input.
Played play(const std::string& bytes, const std::string& storePath) {
    fuzzing::ByteReader in(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size());
    PcSetup setup;
    setup.seed = in.byte();
    setup.seed = setup.seed * 256 + in.byte();
    const std::uint8_t config = in.byte();
    const int delayTens = in.byte();
    setup.mousePresent = config & 1;
    Pc pc(setup);
    Game g(pc);
    g.hardwareOverride.adapter = std::min(2, (config >> 1) & 3);
    g.hardwareOverride.speedLetter = std::string(1, "smfm"[(config >> 3) & 3]);
    if (config & 0x20) pc.commandLine.setArguments(std::to_string(delayTens * 10));
    g.storePath = storePath;
    for (const fuzzing::TimedEvent& e : fuzzing::playInput(in, kPlayNs)) pc.queueInputAt(pc.startNs() + e.atNs, e.event);
    Timeout timeout(pc.startNs() + kPlayNs);
    pc.setHost(&timeout);
    Played played;
    try {
        playChecked(g, played);
    } catch (const ProgramExit&) {
    } catch (const IllegalCall& e) {
        played.illegalCall = e.what();
    }
    pc.setHost(nullptr);
    return played;
}

std::vector<std::pair<std::string, std::string>> seedInputs() {
    std::vector<std::pair<std::string, std::string>> inputs;
    for (const auto& entry : std::filesystem::directory_iterator(GLORPAK_SOURCE_DIR "/fuzz/corpus/random_play")) {
        std::ifstream in(entry.path(), std::ios::binary);
        inputs.emplace_back(entry.path().filename().string(),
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
        bytes += static_cast<char>(1 | ((config % 3) << 1) | ((config / 3) << 3));  // mouse, adapter, speed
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
