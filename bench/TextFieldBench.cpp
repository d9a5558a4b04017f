// Dynamic text fields: a 1920 x 1080 frame with 50 fields of 20 characters
// in the native sans-serif device font, every field's text changed every
// frame (a clock's worth of digits), laid out again and drawn. The glyph
// cache of the device fonts is what keeps this within a frame's budget
// (8 ms on one core).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "native/NativeHost.h"
#include "swf/raster/Rasterizer.h"
#include "swf/render/TextFieldDrawing.h"
#include "swf/text/TextLayout.h"

namespace {

constexpr int kWidth = 1920, kHeight = 1080;
constexpr int kColumns = 5, kRows = 10;

void TextFields_50x20(benchmark::State& state) {
    native::NativeHost host;
    swf::DeviceFonts fonts(&host);
    if (!fonts.font("_sans", false, false)) {
        state.SkipWithError("no sans-serif device font (scripts/deps installs fonts-liberation)");
        return;
    }
    std::vector<swf::FieldSettings> fields;
    for (int i = 0; i < kColumns * kRows; ++i) {
        swf::FieldSettings s;
        float x = float(i % kColumns) * kWidth / kColumns * 20, y = float(i / kColumns) * 108 * 20;
        s.bounds = {x, y, x + 380 * 20, y + 100 * 20};
        s.format.face = "_sans";
        s.format.size = 28 * 20;
        s.format.color = {20, 20, 120, 255};
        s.format.align = swf::TextAlign(i % 3);
        fields.push_back(s);
    }
    std::vector<uint32_t> pixels(size_t(kWidth) * kHeight);
    swf::Surface target{pixels.data(), kWidth, kHeight, kWidth};
    swf::Rasterizer raster;
    swf::FieldLayout layout;
    std::vector<swf::Edge> scratch;
    std::vector<swf::Paint> paints(1);
    const swf::Transform toPixels = swf::Transform::scale(1.0 / 20, 1.0 / 20);
    auto fill = [&](std::vector<swf::Edge>& edges, swf::Rgba color) {
        paints[0].color = color;
        raster.fill(target, edges, paints);
    };
    long frame = 0;
    std::u32string text;
    for (auto _ : state) {
        std::fill(pixels.begin(), pixels.end(), 0xFFFFFFFFu);
        for (size_t i = 0; i < fields.size(); ++i) {
            char line[32];
            std::snprintf(line, sizeof line, "%02ld:%02ld:%02ld.%03ld f%02zu #%03ld",
                          frame / 3600 % 24, frame / 60 % 60, frame % 60, frame * 17 % 1000, i,
                          (frame + long(i)) % 1000);
            text.assign(line, line + 20);
            swf::layoutField(fields[i], text, fonts, layout);
            swf::paintFieldLayout(layout, toPixels, scratch, fill);
        }
        ++frame;
        benchmark::DoNotOptimize(pixels.data());
        benchmark::ClobberMemory();
    }
}

BENCHMARK(TextFields_50x20)->Unit(benchmark::kMillisecond);

}  // namespace
