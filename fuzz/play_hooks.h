#pragma once
// The march's per-cell checks, through the game's MarchWatcher: after every
// cell of every sweep the play rules of play_invariants.h are checked, and the
// cells, sweeps and games begun are counted.
#include <cstdint>
#include <functional>
#include <string>

#include "app/game.h"

namespace glorpak::fuzzing {

struct PlayCounts {
    std::uint64_t cells = 0, sweeps = 0;
    std::uint64_t onePlayerGames = 0, twoPlayerGames = 0, demoGames = 0;
};
PlayCounts& playCounts();

// Checks and counts the play of `g` from now on.
void checkPlay(Game& g);

// What happens when a rule is broken; by default the message goes to stderr
// and the process aborts (a crash for libFuzzer).
void onBrokenRule(std::function<void(const Game&, const std::string&)> handler);

}  // namespace glorpak::fuzzing
