// The window's crisp scale done on the CPU, a whole picture at a time, with
// and without scanlines: the scanlines darken rows inside the copy the scale
// makes anyway, so the two should cost the same.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "host/sdl/crisp_scaler.h"
#include "platform/display.h"

namespace glorpak {
namespace {

void scaleWholePicture(benchmark::State& state, bool scanlines) {
    const Size picture{Display::kWidth, Display::kHeight};
    // The default window: three times the picture, 4:3.
    const Size area{3 * Display::kWidth, 3 * Display::kWidth * 3 / 4};
    std::vector<std::uint32_t> pixels(static_cast<std::size_t>(picture.w * picture.h));
    for (std::size_t i = 0; i < pixels.size(); ++i)
        pixels[i] = 0xFF000000u | static_cast<std::uint32_t>(i * 2654435761u >> 8);
    std::vector<std::uint32_t> out(static_cast<std::size_t>(area.w * area.h));
    CrispScaler scaler;
    scaler.setScanlines(scanlines);
    for (auto _ : state) {
        scaler.scale(pixels.data(), picture, area, out.data(), area.w);
        benchmark::DoNotOptimize(out.data());
        benchmark::ClobberMemory();
    }
}

void BM_CrispScaleWholePicture(benchmark::State& state) {
    scaleWholePicture(state, false);
}
BENCHMARK(BM_CrispScaleWholePicture);

void BM_CrispScaleWholePictureScanlines(benchmark::State& state) {
    scaleWholePicture(state, true);
}
BENCHMARK(BM_CrispScaleWholePictureScanlines);

}  // namespace
}  // namespace glorpak
