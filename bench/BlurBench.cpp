// One box-blur pass over a full window picture of the 4K skin set (2750 x 1548, 32 bits a pixel) and over
// the copy at 0.3 of that size (825 x 464) that the profile window's opening animation blurs. The
// program makes 10 passes per blurred picture.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <random>
#include <vector>

#include "ui/toolkit/BitmapEx.h"

namespace {

void BlurOnePass(benchmark::State& state) {
    const int width = static_cast<int>(state.range(0));
    const int height = static_cast<int>(state.range(1));
    std::vector<uint8_t> pixels(static_cast<size_t>(width) * height * 4);
    std::mt19937 random(1);
    for (uint8_t& byte : pixels) byte = static_cast<uint8_t>(random());
    CBitmapEx picture;
    if (!picture.Assign(width, height, 32, pixels.data(), static_cast<size_t>(width) * 4)) {
        state.SkipWithError("cannot hold the picture");
        return;
    }
    for (auto _ : state) {
        picture.BoxBlur();
        benchmark::DoNotOptimize(picture.Pixels());
    }
    state.SetItemsProcessed(state.iterations() * width * height);
}
BENCHMARK(BlurOnePass)->Args({2750, 1548})->Args({825, 464})->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
