// The game's pace in virtual time, for every adapter and speed: how long a
// missile takes from the space-bar press to its impact at the top, and how
// long a sweep of the full Formation and of a single invader last. The cost
// model sets these numbers; this tool shows them and checks the targets.
//
//   glorpak_pace [--cpu PERCENT] [--no-mouse]
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>

#include "combat/base_missile.h"
#include "flow/march.h"
#include "input/mouse_input.h"
#include "support/play_fixture.h"
#include "support/rig.h"

namespace {

using namespace glorpak;
using testing::Rig;

constexpr double kNsPerSecond = 1e9;

// How the PC is set up for every measurement.
struct Machine {
    double cpuPercent = 100;
    bool mouse = true;  // a mouse driver, as the hosts have one unless --no-mouse
};

// A one-player game as a real one starts, with the speed table's bombs
// unless `bombs` is false.
struct PaceGame : Rig {
    PaceGame(int adapter, const char* speed, const Machine& m, bool bombs)
        : Rig(adapter, speed,
              PcSetup{.seed = 1, .cpuPercent = m.cpuPercent, .mousePresent = m.mouse}) {
        resetMouse(g);
        const i16 bombsPerStep = g.bombsPerStep;
        testing::play::startGame(g, 1);
        g.bombsPerStep = bombs ? bombsPerStep : i16{0};
    }
};

// Seconds from the space-bar press to the missile's impact at the top (the
// first tone of impactAtTop), for a Base at 265 whose missile flies up the
// empty right-hand side of the field. Empty when the missile ended otherwise.
std::optional<double> missileFlight(int adapter, const char* speed, const Machine& m, bool bombs) {
    PaceGame game(adapter, speed, m, bombs);
    Game& g = game.g;
    Display& d = g.pc.display;
    d.putImage(g.baseX, 176, g.images.BaseImage, PutAction::Xor);
    g.baseX = g.prevBaseX = 265;
    d.putImage(g.baseX, 176, g.images.BaseImage, PutAction::Xor);

    const std::int64_t press = g.pc.clock.now() + Clock::kNsPerSecond / 20;
    g.pc.queueInputAt(press, InputEvent::key(testing::play::kSpace));
    g.pc.queueInputAt(press + Clock::kNsPerSecond / 20, InputEvent::key(testing::play::kSpaceUp));
    const std::uint64_t mark = g.pc.speaker.toneCount();
    const std::int64_t giveUp = press + 20 * Clock::kNsPerSecond;
    while (g.lives > 0 && g.pc.clock.now() < giveUp) {
        marchSweep(g);
        for (const Tone& t : testing::fight::tonesSince(g.pc.speaker, mark)) {
            if (t.frequency == 3000) return static_cast<double>(t.startNs - press) / kNsPerSecond;
        }
        if (g.shotReady == 1 && g.shotsFired > -6) return std::nullopt;  // struck something
    }
    return std::nullopt;
}

// Seconds of one sweep: of the full first wave, or of its one invader left.
double sweep(int adapter, const char* speed, const Machine& m, bool oneInvader) {
    PaceGame game(adapter, speed, m, false);
    Game& g = game.g;
    if (oneInvader) {
        for (int c = 1; c <= kColumns; ++c) {
            for (int r = 1; r <= kRows; ++r) {
                if (c != 6 || r != 3) removeInvader(g, c, r);
            }
        }
    }
    const std::int64_t start = g.pc.clock.now();
    marchSweep(g);
    return static_cast<double>(g.pc.clock.now() - start) / kNsPerSecond;
}

std::string seconds(const std::optional<double>& s) {
    if (!s) return "   -  ";
    char text[32];
    std::snprintf(text, sizeof text, "%6.3f", *s);
    return text;
}

bool check(const char* what, bool ok) {
    std::printf("  %-60s %s\n", what, ok ? "ok" : "MISSED");
    return ok;
}

}  // namespace

int main(int argc, char** argv) {
    Machine m;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--cpu") == 0 && i + 1 < argc) {
            m.cpuPercent = std::atof(argv[++i]);
        } else if (std::strcmp(argv[i], "--no-mouse") == 0) {
            m.mouse = false;
        } else {
            std::fprintf(stderr, "usage: %s [--cpu PERCENT] [--no-mouse]\n", argv[0]);
            return 2;
        }
    }
    if (m.cpuPercent <= 0) {
        std::fprintf(stderr, "--cpu wants a percentage above 0\n");
        return 2;
    }

    const char* adapters[] = {"CGA", "EGA", "VGA"};
    const char* speeds[] = {"s", "m", "f"};
    std::printf("Virtual seconds at %.0f%% of the reference PC's speed, %s mouse driver.\n\n",
                m.cpuPercent, m.mouse ? "with a" : "without a");
    std::printf("adapter speed  missile  (bombs on)  full sweep  one-invader sweep\n");
    std::optional<double> vgaMissile[3];
    double vgaFull = 0, vgaOne = 0;
    for (int a = 0; a < 3; ++a) {
        for (int s = 0; s < 3; ++s) {
            const auto flight = missileFlight(a, speeds[s], m, false);
            const auto flightWithBombs = missileFlight(a, speeds[s], m, true);
            const double full = sweep(a, speeds[s], m, false);
            const double one = sweep(a, speeds[s], m, true);
            std::printf("%-7s %-5s  %s    %s     %6.3f      %7.4f\n", adapters[a], speeds[s],
                        seconds(flight).c_str(), seconds(flightWithBombs).c_str(), full, one);
            if (a == 2) {
                vgaMissile[s] = flight;
                if (s == 1) {
                    vgaFull = full;
                    vgaOne = one;
                }
            }
        }
    }

    std::printf("\nTargets (VGA, no bombs):\n");
    bool ok = true;
    const auto& slow = vgaMissile[0];
    const auto& medium = vgaMissile[1];
    const auto& fast = vgaMissile[2];
    ok &= check("medium: missile from press to impactAtTop in 0.8 .. 1.2 s",
                medium && *medium >= 0.8 && *medium <= 1.2);
    ok &= check("slow: at least 1.5 times as long as medium",
                slow && medium && *slow >= 1.5 * *medium);
    ok &= check("fast: at most half as long as medium", fast && medium && *fast <= 0.5 * *medium);
    ok &= check("medium: full-Formation sweep in 0.25 .. 0.5 s", vgaFull >= 0.25 && vgaFull <= 0.5);
    ok &= check("medium: one-invader sweep at least 20 times shorter", vgaOne * 20 <= vgaFull);
    return ok ? 0 : 1;
}
