// The same scenes drawn by Cairo, as the yardstick: same paths (quadratic
// curves raised to cubics), same paints, same target size.
#include <benchmark/benchmark.h>
#include <cairo.h>

#include "BenchScenes.h"

namespace {

cairo_matrix_t toCairo(const swf::Transform& t) {
    cairo_matrix_t m;
    cairo_matrix_init(&m, t.a, t.b, t.c, t.d, t.tx, t.ty);
    return m;
}

// Cairo pattern matrices map user space to pattern space: the inverse.
void setPatternMatrix(cairo_pattern_t* p, const swf::Transform& toStage) {
    swf::Transform inv;
    if (toStage.inverted(inv)) {
        cairo_matrix_t m = toCairo(inv);
        cairo_pattern_set_matrix(p, &m);
    }
}

cairo_pattern_t* makePattern(const bench::BlobFill& f, cairo_surface_t* bitmap) {
    cairo_pattern_t* p = nullptr;
    switch (f.kind) {
        case bench::BlobFill::Kind::Solid:
            return cairo_pattern_create_rgba(f.color.r / 255.0, f.color.g / 255.0, f.color.b / 255.0,
                                             f.color.a / 255.0);
        case bench::BlobFill::Kind::Linear:
        case bench::BlobFill::Kind::Radial:
            p = f.kind == bench::BlobFill::Kind::Linear
                    ? cairo_pattern_create_linear(-16384, 0, 16384, 0)
                    : cairo_pattern_create_radial(0, 0, 0, 0, 0, 16384);
            for (const swf::GradientStop& s : f.gradient.stops)
                cairo_pattern_add_color_stop_rgba(p, s.ratio / 255.0, s.color.r / 255.0,
                                                  s.color.g / 255.0, s.color.b / 255.0,
                                                  s.color.a / 255.0);
            cairo_pattern_set_extend(p, CAIRO_EXTEND_PAD);
            break;
        case bench::BlobFill::Kind::Bitmap:
            p = cairo_pattern_create_for_surface(bitmap);
            cairo_pattern_set_extend(p, CAIRO_EXTEND_REPEAT);
            cairo_pattern_set_filter(p, CAIRO_FILTER_BILINEAR);
            break;
    }
    setPatternMatrix(p, f.matrix);
    return p;
}

void drawScene(benchmark::State& state, bench::Scene (*make)()) {
    const bench::Scene scene = make();
    cairo_surface_t* bitmap = nullptr;
    if (scene.bitmap) {
        bitmap = cairo_image_surface_create_for_data(
            reinterpret_cast<unsigned char*>(scene.bitmap->pixels.data()), CAIRO_FORMAT_ARGB32,
            scene.bitmap->width, scene.bitmap->height, scene.bitmap->width * 4);
    }
    std::vector<cairo_pattern_t*> patterns;
    for (const bench::Blob& b : scene.blobs) patterns.push_back(makePattern(b.fill, bitmap));
    cairo_surface_t* surface =
        cairo_image_surface_create(CAIRO_FORMAT_ARGB32, bench::kStageWidth, bench::kStageHeight);
    cairo_t* cr = cairo_create(surface);
    for (auto _ : state) {
        cairo_set_source_rgb(cr, 1, 1, 1);
        cairo_paint(cr);
        for (size_t i = 0; i < scene.blobs.size(); ++i) {
            const bench::Blob& b = scene.blobs[i];
            cairo_new_path(cr);
            double x = b.start.x, y = b.start.y;
            cairo_move_to(cr, x, y);
            for (const bench::Blob::Curve& c : b.curves) {
                cairo_curve_to(cr, x + 2.0 / 3 * (c.ctrl.x - x), y + 2.0 / 3 * (c.ctrl.y - y),
                               c.to.x + 2.0 / 3 * (c.ctrl.x - c.to.x),
                               c.to.y + 2.0 / 3 * (c.ctrl.y - c.to.y), c.to.x, c.to.y);
                x = c.to.x;
                y = c.to.y;
            }
            cairo_close_path(cr);
            cairo_set_source(cr, patterns[i]);
            cairo_fill(cr);
        }
        cairo_surface_flush(surface);
        benchmark::DoNotOptimize(cairo_image_surface_get_data(surface));
    }
    cairo_destroy(cr);
    cairo_surface_destroy(surface);
    for (cairo_pattern_t* p : patterns) cairo_pattern_destroy(p);
    if (bitmap) cairo_surface_destroy(bitmap);
}

void Cairo_S1(benchmark::State& s) { drawScene(s, bench::makeScene1); }
void Cairo_S2(benchmark::State& s) { drawScene(s, bench::makeScene2); }
void Cairo_S1Mixed(benchmark::State& s) { drawScene(s, bench::makeScene1Mixed); }

BENCHMARK(Cairo_S1)->Unit(benchmark::kMillisecond);
BENCHMARK(Cairo_S2)->Unit(benchmark::kMillisecond);
BENCHMARK(Cairo_S1Mixed)->Unit(benchmark::kMillisecond);

}  // namespace
