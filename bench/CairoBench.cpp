// The scenes drawn by Cairo, as the yardstick.
#include <benchmark/benchmark.h>

#include "SceneDrawers.h"

namespace {

void drawScene(benchmark::State& state, bench::Scene (*make)()) {
    const bench::Scene scene = make();
    bench::CairoDrawer drawer(scene);
    for (auto _ : state) {
        drawer.draw();
        benchmark::DoNotOptimize(drawer.pixels());
    }
}

void Cairo_S1(benchmark::State& s) { drawScene(s, bench::makeScene1); }
void Cairo_S2(benchmark::State& s) { drawScene(s, bench::makeScene2); }
void Cairo_S1Mixed(benchmark::State& s) { drawScene(s, bench::makeScene1Mixed); }

BENCHMARK(Cairo_S1)->Unit(benchmark::kMillisecond);
BENCHMARK(Cairo_S2)->Unit(benchmark::kMillisecond);
BENCHMARK(Cairo_S1Mixed)->Unit(benchmark::kMillisecond);

}  // namespace
