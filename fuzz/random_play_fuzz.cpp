// Random play: random keys and mouse events into a headless game for a few
// virtual minutes, on a random adapter, speed and seed (play_run.h). After
// every cell of the march the play rules hold (play_hooks.cpp), and no PC call
// is illegal.
#include <cstdio>
#include <cstdlib>

#include "fuzz/fuzz_support.h"
#include "fuzz/play_hooks.h"
#include "fuzz/play_run.h"
#include "host/common/session.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace glorpak;
    fuzzing::ByteReader in(data, size);
    // Never a store: nothing is kept from one input to the next.
    fuzzing::PlayRun run(in, "/dev/null");
    fuzzing::QuietStderr quiet;
    fuzzing::checkPlay(run.g);
    if (const std::string illegal = run.play(runGameProgram); !illegal.empty())
        fuzzing::broken(illegal);
    if (std::getenv("GLORPAK_PLAY_COUNTS") != nullptr) {
        const fuzzing::PlayCounts& n = fuzzing::playCounts();
        std::printf(
            "cells %llu sweeps %llu games: one-player %llu two-player %llu demo %llu; score %d\n",
            static_cast<unsigned long long>(n.cells), static_cast<unsigned long long>(n.sweeps),
            static_cast<unsigned long long>(n.onePlayerGames),
            static_cast<unsigned long long>(n.twoPlayerGames),
            static_cast<unsigned long long>(n.demoGames), static_cast<int>(run.g.score));
    }
    return 0;
}
