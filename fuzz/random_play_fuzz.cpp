// Random play: random keys and mouse events into a headless game for a few
// virtual minutes, on a random adapter, speed and seed. After every cell of
// the march the play rules hold (play_hooks.cpp), and no PC call is illegal.
// The bytes: seed (2), set-up (1: bit 0 mouse, bits 1-2 adapter, bits 3-4
// speed, bit 5 a march delay on the command line), march delay / 10 (1), then
// the input of play_input.h.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "app/game.h"
#include "fuzz/fuzz_support.h"
#include "fuzz/play_hooks.h"
#include "fuzz/play_input.h"
#include "host/common/session.h"
#include "platform/illegal_call.h"

namespace glorpak {
namespace {

constexpr std::int64_t kPlayNs = 180LL * Clock::kNsPerSecond;

// Ends the run after the given virtual time.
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

}  // namespace
}  // namespace glorpak

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace glorpak;
    fuzzing::ByteReader in(data, size);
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
    g.storePath = "/dev/null";  // never a store: nothing is kept between runs
    for (const fuzzing::TimedEvent& e : fuzzing::playInput(in, kPlayNs)) pc.queueInputAt(pc.startNs() + e.atNs, e.event);

    fuzzing::QuietStderr quiet;
    Timeout timeout(pc.startNs() + kPlayNs);
    pc.setHost(&timeout);
    try {
        runGameProgram(g);
    } catch (const ProgramExit&) {
    } catch (const IllegalCall& e) {
        fuzzing::broken(e.what());
    }
    pc.setHost(nullptr);
    if (std::getenv("GLORPAK_PLAY_COUNTS") != nullptr) {
        const fuzzing::PlayCounts& n = fuzzing::playCounts();
        std::printf("cells %llu sweeps %llu games: one-player %llu two-player %llu demo %llu; score %d\n",
                    static_cast<unsigned long long>(n.cells), static_cast<unsigned long long>(n.sweeps),
                    static_cast<unsigned long long>(n.onePlayerGames), static_cast<unsigned long long>(n.twoPlayerGames),
                    static_cast<unsigned long long>(n.demoGames), static_cast<int>(g.score));
    }
    return 0;
}
