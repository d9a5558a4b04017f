// The scene movies of assets/movies/ drawn by the whole engine: movie read
// once, then each frame rendered by the player (display list, shape cache,
// paints, rasteriser) into a 1920 x 1080 buffer. S3 is the scripted scene,
// the demo clock (Date read every frame, hands turned by script, a text
// field, ninety flakes made by attachMovie and each moved by its own
// onEnterFrame, a streamed soundtrack): its frames are played, not only drawn.
#include <benchmark/benchmark.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "BenchScenes.h"
#include "native/NativeImageDecoder.h"
#include "swf/Player.h"

namespace {

std::vector<uint8_t> movieBytes(const char* name) {
    std::ifstream in(std::string(TSS_SOURCE_DIR) + "/assets/movies/" + name + ".swf",
                     std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void playMovie(benchmark::State& state, const char* name) {
    std::vector<uint8_t> bytes = movieBytes(name);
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

// One frame of S3 a round: its scripts and timelines, and with `draw` also its
// drawing at 1920 x 1080 and the frame's sound mixed.
void playScripted(benchmark::State& state, bool draw) {
    std::vector<uint8_t> bytes = movieBytes("clock");
    if (bytes.empty()) {
        state.SkipWithError("movie missing: run demomovie assets/movies/clock.swf");
        return;
    }
    swf::Player player(swf::loadMovie(bytes, native::nativeImageDecoder()));
    std::vector<uint32_t> pixels(size_t(bench::kStageWidth) * bench::kStageHeight);
    swf::Surface target{pixels.data(), bench::kStageWidth, bench::kStageHeight, bench::kStageWidth};
    const int64_t frame = player.frameMicroseconds();
    std::vector<int16_t> sound(size_t(44100 * frame / 1'000'000) * 2);
    // The flakes are made in the first frame: time the frames after it.
    player.advance(frame);
    for (auto _ : state) {
        player.advance(frame);
        if (draw) {
            player.render(target);
            player.mixAudio(sound);
        }
        benchmark::DoNotOptimize(pixels.data());
        benchmark::ClobberMemory();
    }
}

void Player_S3Scripts(benchmark::State& s) { playScripted(s, false); }
void Player_S3Frame(benchmark::State& s) { playScripted(s, true); }

BENCHMARK(Player_S1)->Unit(benchmark::kMillisecond);
BENCHMARK(Player_S2)->Unit(benchmark::kMillisecond);
BENCHMARK(Player_S1Mixed)->Unit(benchmark::kMillisecond);
BENCHMARK(Player_S3Scripts)->Unit(benchmark::kMillisecond);
BENCHMARK(Player_S3Frame)->Unit(benchmark::kMillisecond);

}  // namespace
