// The scenes drawn by our rasteriser, one fill() per blob.
#include <benchmark/benchmark.h>

#include "SceneDrawers.h"

namespace {

void drawScene(benchmark::State& state, bench::Scene (*make)()) {
    const bench::Scene scene = make();
    bench::OurDrawer drawer(scene);
    for (auto _ : state) {
        drawer.draw();
        benchmark::DoNotOptimize(drawer.pixels());
        benchmark::ClobberMemory();
    }
}

void Ours_S1(benchmark::State& s) { drawScene(s, bench::makeScene1); }
void Ours_S2(benchmark::State& s) { drawScene(s, bench::makeScene2); }
void Ours_S1Mixed(benchmark::State& s) { drawScene(s, bench::makeScene1Mixed); }

BENCHMARK(Ours_S1)->Unit(benchmark::kMillisecond);
BENCHMARK(Ours_S2)->Unit(benchmark::kMillisecond);
BENCHMARK(Ours_S1Mixed)->Unit(benchmark::kMillisecond);

}  // namespace
