#include <cairo.h>

#include "SceneDrawers.h"

namespace bench {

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

cairo_pattern_t* makePattern(const BlobFill& f, cairo_surface_t* bitmap) {
    cairo_pattern_t* p = nullptr;
    switch (f.kind) {
        case BlobFill::Kind::Solid:
            return cairo_pattern_create_rgba(f.color.r / 255.0, f.color.g / 255.0,
                                             f.color.b / 255.0, f.color.a / 255.0);
        case BlobFill::Kind::Linear:
        case BlobFill::Kind::Radial:
            p = f.kind == BlobFill::Kind::Linear
                    ? cairo_pattern_create_linear(-16384, 0, 16384, 0)
                    : cairo_pattern_create_radial(0, 0, 0, 0, 0, 16384);
            for (const swf::GradientStop& s : f.gradient.stops)
                cairo_pattern_add_color_stop_rgba(p, s.ratio / 255.0, s.color.r / 255.0,
                                                  s.color.g / 255.0, s.color.b / 255.0,
                                                  s.color.a / 255.0);
            cairo_pattern_set_extend(p, CAIRO_EXTEND_PAD);
            break;
        case BlobFill::Kind::Bitmap:
            p = cairo_pattern_create_for_surface(bitmap);
            cairo_pattern_set_extend(p, CAIRO_EXTEND_REPEAT);
            cairo_pattern_set_filter(p, CAIRO_FILTER_BILINEAR);
            break;
    }
    setPatternMatrix(p, f.matrix);
    return p;
}

}  // namespace

struct CairoDrawer::State {
    const Scene& scene;
    cairo_surface_t* bitmap = nullptr;
    std::vector<cairo_pattern_t*> patterns;
    cairo_surface_t* surface = nullptr;
    cairo_t* cr = nullptr;
};

CairoDrawer::CairoDrawer(const Scene& scene) : state_(new State{scene}) {
    State& s = *state_;
    if (scene.bitmap) {
        s.bitmap = cairo_image_surface_create_for_data(
            reinterpret_cast<unsigned char*>(scene.bitmap->pixels.data()), CAIRO_FORMAT_ARGB32,
            scene.bitmap->width, scene.bitmap->height, scene.bitmap->width * 4);
    }
    for (const Blob& b : scene.blobs) s.patterns.push_back(makePattern(b.fill, s.bitmap));
    s.surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, kStageWidth, kStageHeight);
    s.cr = cairo_create(s.surface);
}

CairoDrawer::~CairoDrawer() {
    State& s = *state_;
    cairo_destroy(s.cr);
    cairo_surface_destroy(s.surface);
    for (cairo_pattern_t* p : s.patterns) cairo_pattern_destroy(p);
    if (s.bitmap) cairo_surface_destroy(s.bitmap);
}

void CairoDrawer::draw() {
    State& s = *state_;
    cairo_t* cr = s.cr;
    cairo_set_source_rgb(cr, 1, 1, 1);
    cairo_paint(cr);
    for (size_t i = 0; i < s.scene.blobs.size(); ++i) {
        const Blob& b = s.scene.blobs[i];
        cairo_new_path(cr);
        double x = b.start.x, y = b.start.y;
        cairo_move_to(cr, x, y);
        for (const Blob::Curve& c : b.curves) {
            cairo_curve_to(cr, x + 2.0 / 3 * (c.ctrl.x - x), y + 2.0 / 3 * (c.ctrl.y - y),
                           c.to.x + 2.0 / 3 * (c.ctrl.x - c.to.x),
                           c.to.y + 2.0 / 3 * (c.ctrl.y - c.to.y), c.to.x, c.to.y);
            x = c.to.x;
            y = c.to.y;
        }
        cairo_close_path(cr);
        cairo_set_source(cr, s.patterns[i]);
        cairo_fill(cr);
    }
    cairo_surface_flush(s.surface);
}

const uint8_t* CairoDrawer::pixels() const { return cairo_image_surface_get_data(state_->surface); }

}  // namespace bench
