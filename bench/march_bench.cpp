// Wall time of the game's own work in one sweep of the full Formation: 55
// invaders redrawn (110 putImage calls) and the bombs, missile, input and
// mystery ship stepped at every cell. Sound is off and the march delay is 1,
// so the virtual busy-wait adds next to nothing; the virtual clock still runs,
// but no host is attached, so nothing waits for the wall clock.
#include <benchmark/benchmark.h>

#include "flow/march.h"
#include "support/play_fixture.h"
#include "support/rig.h"

namespace glorpak {
namespace {

void BM_MarchSweepFullFormation(benchmark::State& state) {
    testing::Rig rig(2, "m");
    Game& g = rig.g;
    testing::play::startGame(g, 1);
    g.soundOn = 0;
    g.marchDelay = 1;
    const Formation fresh = g.formation;

    for (auto _ : state) {
        marchSweep(g);
        // Once the Formation turns it drops a row; put it back before it can
        // land, so every timed sweep is a sweep of the full first wave.
        if (g.formation.originY != fresh.originY) {
            state.PauseTiming();
            g.formation = fresh;
            g.marchPhase = 1;
            state.ResumeTiming();
        }
    }
}
BENCHMARK(BM_MarchSweepFullFormation)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace glorpak
