// The scenes drawn by our rasteriser, one fill() per blob, as a player would
// draw a frame: edges placed on the stage, then filled.
#include <benchmark/benchmark.h>

#include <algorithm>

#include "BenchScenes.h"

namespace {

void drawScene(benchmark::State& state, bench::Scene (*make)()) {
    const bench::Scene scene = make();
    std::vector<swf::Paint> paints;
    for (const bench::Blob& b : scene.blobs) paints.push_back(bench::makePaint(b.fill, scene));
    std::vector<uint32_t> pixels(size_t(bench::kStageWidth) * bench::kStageHeight);
    swf::Surface target{pixels.data(), bench::kStageWidth, bench::kStageHeight, bench::kStageWidth};
    swf::Rasterizer rasterizer;
    std::vector<swf::Edge> edges;
    const swf::Transform stage;  // the movie places every blob unmoved
    for (auto _ : state) {
        std::fill(pixels.begin(), pixels.end(), 0xFFFFFFFFu);
        for (size_t i = 0; i < scene.blobs.size(); ++i) {
            edges.clear();
            bench::appendEdges(scene.blobs[i], stage, edges);
            rasterizer.fill(target, edges, {&paints[i], 1});
        }
        benchmark::DoNotOptimize(pixels.data());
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
