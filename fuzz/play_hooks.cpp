/*
 * Connects the play-rule checks to a game. checkPlay points the game's watcher at one shared
 * PlayChecks object. After each cell, that object counts the cell and passes the first broken
 * rule, with the game, to the handler. It also counts sweeps and the games begun. The counters and
 * the watcher are function-local statics shared by every game in the process, so the counts add up
 * across runs.
 */
#include "fuzz/play_hooks.h"

#include <cstdio>
#include <cstdlib>

#include "fuzz/play_invariants.h"

namespace glorpak::fuzzing {

namespace {

// A function-local static, built on first use, so onBrokenRule can replace it before any game is
// checked.
std::function<void(const Game&, const std::string&)>& brokenRuleHandler() {
    static std::function<void(const Game&, const std::string&)> handler =
        [](const Game& g, const std::string& rule) {
            // The time printed is virtual seconds since the PC started, taken from the game's
            // clock rather than the wall clock.
            dprintf(2,
                    "glorpak play rule broken: %s\n  at %.3f s: demoMode %d playerCount %d "
                    "currentPlayer %d lives %d "
                    "invadersKilled %d score %d\n",
                    rule.c_str(), static_cast<double>(g.pc.clock.now() - g.pc.startNs()) / 1e9,
                    g.demoMode, g.playerCount, g.currentPlayer, g.lives, g.invadersKilled,
                    static_cast<int>(g.score));
            std::abort();
        };
    return handler;
}

class PlayChecks final : public MarchWatcher {
  public:
    void cellDone(const Game& g) override {
        ++playCounts().cells;
        if (const std::string rule = brokenPlayRule(g); !rule.empty()) brokenRuleHandler()(g, rule);
    }
    void sweepDone(const Game&) override { ++playCounts().sweeps; }
    // A game starts with its first turn.
    void turnStarting(const Game& g) override {
        // A turn counts as a new game only when firstTurn is 1, so later turns of the same game
        // are not counted again.
        if (g.firstTurn != 1) return;
        if (g.demoMode == 1)
            ++playCounts().demoGames;
        else if (g.playerCount == 2)
            ++playCounts().twoPlayerGames;
        else
            ++playCounts().onePlayerGames;
    }
};

}  // namespace

PlayCounts& playCounts() {
    static PlayCounts counts;
    return counts;
}

void checkPlay(Game& g) {
    // One watcher object serves every game handed to checkPlay.
    static PlayChecks checks;
    g.watcher = &checks;
}

void onBrokenRule(std::function<void(const Game&, const std::string&)> handler) {
    brokenRuleHandler() = std::move(handler);
}

}  // namespace glorpak::fuzzing
