// The scene movies of assets/movies/ drawn by the whole engine: movie read
// once, then each frame rendered by the player (display list, shape cache,
// paints, rasteriser) into a 1920 x 1080 buffer.
#include <benchmark/benchmark.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "BenchScenes.h"
#include "swf/Player.h"
#include "native/NativeImageDecoder.h"

namespace {

void playMovie(benchmark::State& state, const char* name) {
    std::ifstream in(std::string(TSS_SOURCE_DIR) + "/assets/movies/" + name + ".swf",
                     std::ios::binary);
    std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)),
                               std::istreambuf_iterator<char>());
    if (bytes.empty()) {
        state.SkipWithError("movie missing: run benchmovies assets/movies");
        return;
    }
    swf::Player player(swf::loadMovie(bytes, native::nativeImageDecoder()));
    std::vector<uint32_t> pixels(size_t(bench::kStageWidth) * bench::kStageHeight);
    swf::Surface target{pixels.data(), bench::kStageWidth, bench::kStageHeight, bench::kStageWidth};
    for (auto _ : state) {
        player.render(target);
        benchmark::DoNotOptimize(pixels.data());
        benchmark::ClobberMemory();
    }
}

void Player_S1(benchmark::State& s) { playMovie(s, "S1"); }
void Player_S2(benchmark::State& s) { playMovie(s, "S2"); }
void Player_S1Mixed(benchmark::State& s) { playMovie(s, "S1-mixed"); }

BENCHMARK(Player_S1)->Unit(benchmark::kMillisecond);
BENCHMARK(Player_S2)->Unit(benchmark::kMillisecond);
BENCHMARK(Player_S1Mixed)->Unit(benchmark::kMillisecond);

}  // namespace
