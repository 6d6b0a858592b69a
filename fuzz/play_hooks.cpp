#include "fuzz/play_hooks.h"

#include <cstdio>
#include <cstdlib>

#include "fuzz/play_invariants.h"

namespace glorpak::fuzzing {

namespace {

int sweepDepth = 0;

std::function<void(const Game&, const std::string&)>& brokenRuleHandler() {
    static std::function<void(const Game&, const std::string&)> handler = [](const Game& g, const std::string& rule) {
        dprintf(2, "glorpak play rule broken: %s\n  at %.3f s: demoMode %d playerCount %d currentPlayer %d lives %d "
                   "invadersKilled %d score %d\n",
                rule.c_str(), static_cast<double>(g.pc.clock.now() - g.pc.startNs()) / 1e9, g.demoMode,
                g.playerCount, g.currentPlayer, g.lives, g.invadersKilled, static_cast<int>(g.score));
        std::abort();
    };
    return handler;
}

struct SweepScope {
    SweepScope() { ++sweepDepth; }
    ~SweepScope() { --sweepDepth; }
};

}  // namespace

PlayCounts& playCounts() {
    static PlayCounts counts;
    return counts;
}

void onBrokenRule(std::function<void(const Game&, const std::string&)> handler) {
    brokenRuleHandler() = std::move(handler);
}

}  // namespace glorpak::fuzzing

using glorpak::Game;
using namespace glorpak::fuzzing;

// The real steps, and the wrappers the linker puts in their place for every
// call from another file.
extern "C" {
void __real__ZN7glorpak15stepMysteryShipERNS_4GameE(Game& g);
void __real__ZN7glorpak10marchSweepERNS_4GameE(Game& g);
void __real__ZN7glorpak9startTurnERNS_4GameE(Game& g);

void __wrap__ZN7glorpak15stepMysteryShipERNS_4GameE(Game& g) {
    __real__ZN7glorpak15stepMysteryShipERNS_4GameE(g);
    if (sweepDepth == 0) return;
    // The last of the four steps of a cell: the cell is complete.
    ++playCounts().cells;
    if (const std::string rule = brokenPlayRule(g); !rule.empty()) brokenRuleHandler()(g, rule);
}

void __wrap__ZN7glorpak10marchSweepERNS_4GameE(Game& g) {
    SweepScope scope;
    __real__ZN7glorpak10marchSweepERNS_4GameE(g);
    ++playCounts().sweeps;
}

// A game starts with its first turn.
void __wrap__ZN7glorpak9startTurnERNS_4GameE(Game& g) {
    if (g.firstTurn == 1) {
        if (g.demoMode == 1) ++playCounts().demoGames;
        else if (g.playerCount == 2) ++playCounts().twoPlayerGames;
        else ++playCounts().onePlayerGames;
    }
    __real__ZN7glorpak9startTurnERNS_4GameE(g);
}
}
