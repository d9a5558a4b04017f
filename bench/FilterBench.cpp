// Filters and blend modes at stage size (1920 x 1080, one core): a blur over
// the whole stage, and objects drawn into layers of their own and blended
// onto a bitmap background, as the renderer's drawLayered does.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstring>

#include "BenchScenes.h"
#include "swf/raster/Composite.h"
#include "swf/render/Filters.h"

namespace {

// An opaque picture with detail at every scale: the scene's bitmap tiled.
std::vector<uint32_t> bitmapBackground(const bench::Scene& scene) {
    std::vector<uint32_t> pixels(size_t(bench::kStageWidth) * bench::kStageHeight);
    const swf::Image& image = *scene.bitmap;
    for (int y = 0; y < bench::kStageHeight; ++y)
        for (int x = 0; x < bench::kStageWidth; ++x)
            pixels[size_t(y) * bench::kStageWidth + size_t(x)] =
                image.pixels[size_t(y % image.height) * size_t(image.width) +
                             size_t(x % image.width)];
    return pixels;
}

// Blur 20 at quality 3 over a full-stage layer.
void Filters_StageBlur20Quality3(benchmark::State& state) {
    std::vector<uint32_t> layer = bitmapBackground(bench::makeScene1Mixed());
    swf::Surface surface{layer.data(), bench::kStageWidth, bench::kStageHeight, bench::kStageWidth};
    std::vector<swf::Filter> filters{swf::BlurFilter{20, 20, 3}};
    for (auto _ : state) {
        swf::applyFilters(filters, surface, {});
        benchmark::DoNotOptimize(layer.data());
        benchmark::ClobberMemory();
    }
}

// What a kept picture costs once it only moved (the renderer's drawCached
// reusing it): the full-stage blurred layer of Filters_StageBlur20Quality3
// put down over the stage, with no drawing and no blur.
void Filters_StageBlurKeptAndMoved(benchmark::State& state) {
    std::vector<uint32_t> layer = bitmapBackground(bench::makeScene1Mixed());
    swf::Surface surface{layer.data(), bench::kStageWidth, bench::kStageHeight, bench::kStageWidth};
    swf::applyFilters({swf::BlurFilter{20, 20, 3}}, surface, {});
    std::vector<uint32_t> target(layer.size(), 0xFFFFFFFF);
    for (auto _ : state) {
        swf::composite(surface,
                       {target.data(), bench::kStageWidth, bench::kStageHeight, bench::kStageWidth},
                       {swf::BlendMode::Normal, 255});
        benchmark::DoNotOptimize(target.data());
        benchmark::ClobberMemory();
    }
}

// 200 solid blobs of scene 1 (radius 30..300 pixels; its 100 blobs twice,
// the second time mirrored), each drawn into a layer the size of its bounds and
// blended with screen and multiply in turn onto a bitmap background (the
// background's copy counts as part of the frame).
void Blend_200ObjectsScreenMultiply(benchmark::State& state) {
    const bench::Scene scene = bench::makeScene1();
    const std::vector<uint32_t> background = bitmapBackground(bench::makeScene1Mixed());
    std::vector<uint32_t> target(background.size());
    std::vector<swf::Paint> paints;
    for (const bench::Blob& b : scene.blobs) paints.push_back(bench::makePaint(b.fill, scene));
    std::vector<uint32_t> layer;
    std::vector<swf::Edge> edges;
    swf::Rasterizer rasterizer;
    double layerPixels = 0;
    const swf::Transform mirrored{-1, 0, 0, 1, float(bench::kStageWidth), 0};
    for (auto _ : state) {
        std::memcpy(target.data(), background.data(), target.size() * 4);
        swf::Surface stage{target.data(), bench::kStageWidth, bench::kStageHeight,
                           bench::kStageWidth};
        for (int i = 0; i < 200; ++i) {
            size_t k = size_t(i) % scene.blobs.size();
            edges.clear();
            bench::appendEdges(scene.blobs[k], i < 100 ? swf::Transform{} : mirrored, edges);
            float x0 = 1e9f, y0 = 1e9f, x1 = -1e9f, y1 = -1e9f;
            for (const swf::Edge& e : edges)
                for (swf::Point p : {e.from, e.ctrl, e.to}) {
                    x0 = std::min(x0, p.x), y0 = std::min(y0, p.y);
                    x1 = std::max(x1, p.x), y1 = std::max(y1, p.y);
                }
            int lx = std::max(0, int(x0) - 2), ly = std::max(0, int(y0) - 2);
            int rx = std::min(bench::kStageWidth, int(x1) + 3);
            int ry = std::min(bench::kStageHeight, int(y1) + 3);
            if (rx <= lx || ry <= ly) continue;
            int w = rx - lx, h = ry - ly;
            layerPixels += double(w) * h;
            layer.assign(size_t(w) * size_t(h), 0);
            for (swf::Edge& e : edges) {
                e.from = {e.from.x - float(lx), e.from.y - float(ly)};
                e.ctrl = {e.ctrl.x - float(lx), e.ctrl.y - float(ly)};
                e.to = {e.to.x - float(lx), e.to.y - float(ly)};
            }
            swf::Paint paint = paints[k];
            if (paint.kind != swf::Paint::Kind::Solid)
                paint.toDevice = swf::Transform::translate(-float(lx), -float(ly)) *
                                 (i < 100 ? swf::Transform{} : mirrored) * paint.toDevice;
            rasterizer.fill({layer.data(), w, h, w}, edges, {&paint, 1});
            swf::BlendMode mode = i % 2 ? swf::BlendMode::Multiply : swf::BlendMode::Screen;
            swf::composite({layer.data(), w, h, w}, {stage.row(ly) + lx, w, h, stage.stride},
                           {mode, 255});
        }
        benchmark::DoNotOptimize(target.data());
        benchmark::ClobberMemory();
    }
    // How many layer pixels a frame clears, fills and blends.
    state.counters["layerPixels"] =
        benchmark::Counter(layerPixels, benchmark::Counter::kAvgIterations);
}

BENCHMARK(Filters_StageBlur20Quality3)->Unit(benchmark::kMillisecond);
BENCHMARK(Filters_StageBlurKeptAndMoved)->Unit(benchmark::kMillisecond);
BENCHMARK(Blend_200ObjectsScreenMultiply)->Unit(benchmark::kMillisecond);

}  // namespace
