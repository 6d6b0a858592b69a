// Time per call of the drawing operations the game makes most often.
#include <benchmark/benchmark.h>

#include "support/rig.h"

namespace glorpak {
namespace {

// Rig 2 is the VGA adapter, as in the pace tool's adapter order. Xor with the same image repeats,
// so alternate iterations draw and erase the invader.
void BM_PutImageXor14x8(benchmark::State& state) {
    testing::Rig rig(2);
    Display& d = rig.pc.display;
    const Image& invader = rig.g.images.Invader10A;
    for (auto _ : state) d.putImage(100, 50, invader, PutAction::Xor);
}
BENCHMARK(BM_PutImageXor14x8);

void BM_PutImagePset14x8(benchmark::State& state) {
    testing::Rig rig(2);
    Display& d = rig.pc.display;
    const Image& invader = rig.g.images.Invader10A;
    for (auto _ : state) d.putImage(100, 50, invader, PutAction::Pset);
}
BENCHMARK(BM_PutImagePset14x8);

// x walks 0..319 and wraps, so each read falls on another pixel of row 100; DoNotOptimize keeps
// the otherwise unused result.
void BM_PixelAt(benchmark::State& state) {
    testing::Rig rig(2);
    Display& d = rig.pc.display;
    int x = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(d.pixelAt(x, 100));
        x = (x + 1) % 320;
    }
}
BENCHMARK(BM_PixelAt);

void BM_GetImageShield(benchmark::State& state) {
    testing::Rig rig(2);
    Display& d = rig.pc.display;
    Image& slot = rig.g.images.playerShields[1][1];
    for (auto _ : state) d.getImage(32, 150, 48, 165, slot);
}
BENCHMARK(BM_GetImageShield);

// Located anew each time so every field prints at row 1, column 7; n rises by 10 and wraps before
// 100000.
void BM_PrintNumberField(benchmark::State& state) {
    testing::Rig rig(2);
    Display& d = rig.pc.display;
    int n = 0;
    for (auto _ : state) {
        d.locate(1, 7);
        d.printNumberField(n);
        n = (n + 10) % 100000;
    }
}
BENCHMARK(BM_PrintNumberField);

}  // namespace
}  // namespace glorpak
