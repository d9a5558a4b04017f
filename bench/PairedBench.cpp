// Our rasteriser and Cairo drawing the same scene in alternate frames, so
// that both see the same moments of a machine whose speed drifts (shared
// hosts do): the ratio is the median of the ratios of neighbouring frames.
// Reported as counters: ours_ms, cairo_ms (medians) and ratio (Cairo's time
// over ours, above 1 where we are faster).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <vector>

#include "SceneDrawers.h"

namespace {

template <class Draw>
double millisecondsOf(Draw&& draw) {
    auto start = std::chrono::steady_clock::now();
    draw();
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
        .count();
}

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

void drawPaired(benchmark::State& state, bench::Scene (*make)()) {
    const bench::Scene scene = make();
    bench::OurDrawer ours(scene);
    bench::CairoDrawer cairo(scene);
    ours.draw();  // first frames allocate and warm the caches
    cairo.draw();
    std::vector<double> oursMs, cairoMs, ratios;
    bool oursFirst = true;
    for (auto _ : state) {
        double a, b;
        if (oursFirst) {
            a = millisecondsOf([&] { ours.draw(); });
            b = millisecondsOf([&] { cairo.draw(); });
        } else {
            b = millisecondsOf([&] { cairo.draw(); });
            a = millisecondsOf([&] { ours.draw(); });
        }
        oursFirst = !oursFirst;
        benchmark::DoNotOptimize(ours.pixels());
        benchmark::DoNotOptimize(cairo.pixels());
        oursMs.push_back(a);
        cairoMs.push_back(b);
        ratios.push_back(b / a);
    }
    state.counters["ours_ms"] = median(oursMs);
    state.counters["cairo_ms"] = median(cairoMs);
    state.counters["ratio"] = median(ratios);
}

void Paired_S1(benchmark::State& s) { drawPaired(s, bench::makeScene1); }
void Paired_S2(benchmark::State& s) { drawPaired(s, bench::makeScene2); }
void Paired_S1Mixed(benchmark::State& s) { drawPaired(s, bench::makeScene1Mixed); }

// Enough frame pairs for a stable median; each pair is one iteration.
BENCHMARK(Paired_S1)->Unit(benchmark::kMillisecond)->Iterations(200);
BENCHMARK(Paired_S2)->Unit(benchmark::kMillisecond)->Iterations(60);
BENCHMARK(Paired_S1Mixed)->Unit(benchmark::kMillisecond)->Iterations(60);

}  // namespace
