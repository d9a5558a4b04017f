#include "TextFieldDrawing.h"

#include <cmath>

#include "../movie/Movie.h"
#include "Renderer.h"

namespace swf {

namespace {

void appendRect(std::vector<Edge>& out, const Transform& m, const Rect& r, bool reversed) {
    Point p[4] = {m.apply({r.xMin, r.yMin}), m.apply({r.xMax, r.yMin}), m.apply({r.xMax, r.yMax}),
                  m.apply({r.xMin, r.yMax})};
    for (int i = 0; i < 4; ++i) {
        Edge e;
        e.from = p[reversed ? (4 - i) % 4 : i];
        e.to = p[reversed ? (3 - i) % 4 : (i + 1) % 4];
        e.fill1 = 1;
        out.push_back(e);
    }
}

}  // namespace

void paintFieldLayout(const FieldLayout& layout, const Transform& m, std::vector<Edge>& scratch,
                      const FieldFillSink& sink) {
    if (layout.background && !layout.bounds.empty()) {
        scratch.clear();
        appendRect(scratch, m, layout.bounds, false);
        sink(scratch, layout.backgroundColor);
    }
    if (layout.border && !layout.bounds.empty()) {
        // A frame one device pixel wide, inside the bounds.
        double pixel = 1 / std::sqrt(std::max(std::fabs(m.determinant()), 1e-12));
        float t = float(std::min<double>(pixel, (layout.bounds.xMax - layout.bounds.xMin) / 2));
        Rect inner{layout.bounds.xMin + t, layout.bounds.yMin + t, layout.bounds.xMax - t,
                   layout.bounds.yMax - t};
        scratch.clear();
        appendRect(scratch, m, layout.bounds, false);
        if (!inner.empty()) appendRect(scratch, m, inner, true);
        sink(scratch, layout.borderColor);
    }
    // Glyphs in runs of one colour, then the underlines.
    auto sameColor = [](Rgba a, Rgba b) {
        return a.r == b.r && a.g == b.g && a.b == b.b && a.a == b.a;
    };
    for (size_t i = 0; i < layout.glyphs.size();) {
        Rgba color = layout.glyphs[i].color;
        scratch.clear();
        for (; i < layout.glyphs.size() && sameColor(layout.glyphs[i].color, color); ++i) {
            const PlacedGlyph& g = layout.glyphs[i];
            Transform gm = m * Transform{g.scale, 0, 0, g.scale, g.x, g.baseline};
            for (const Edge& e : g.glyph->edges)
                scratch.push_back({gm.apply(e.from), gm.apply(e.ctrl), gm.apply(e.to), e.curve,
                                   e.fill0, e.fill1});
        }
        if (!scratch.empty()) sink(scratch, color);
    }
    for (const Underline& u : layout.underlines) {
        scratch.clear();
        appendRect(scratch, m, {u.x0, u.y, u.x1, u.y + u.thickness}, false);
        sink(scratch, u.color);
    }
}

void Renderer::drawEditText(EditText& obj, const Transform& m, const ColorTransform& cx) {
    if (!text_) text_ = std::make_shared<TextFieldCache>(host_);
    const FieldLayout& layout = obj.model(*movie_).layout(text_->fonts());
    if (offscreen(layout.bounds, m)) return;
    // Text that does not fit is cut at the field's bounds: on a field that
    // keeps its axes, drawing is limited to the pixels the bounds cover.
    const Area outer = area_;
    if (!building_ && m.b == 0 && m.c == 0) {
        Point a = m.apply({layout.bounds.xMin, layout.bounds.yMin});
        Point b = m.apply({layout.bounds.xMax, layout.bounds.yMax});
        auto px = [](float v) { return int(std::clamp(std::round(v), -1e9f, 1e9f)); };
        PixelRect r{px(std::min(a.x, b.x)), px(std::min(a.y, b.y)), px(std::max(a.x, b.x)),
                    px(std::max(a.y, b.y))};
        r = r.intersect(outer.rect);
        if (r.empty()) return;
        area_.rect = r;
        if (outer.mask)
            area_.mask = outer.mask + ptrdiff_t(r.y0 - outer.rect.y0) * outer.maskStride +
                         (r.x0 - outer.rect.x0);
    }
    paintFieldLayout(layout, m, strokeEdges_, [&](std::vector<Edge>& edges, Rgba color) {
        edges_.swap(edges);
        paints_.clear();
        Paint p;
        p.color = cx.isIdentity() ? color : cx.apply(color);
        paints_.push_back(p);
        fillEdges(FillRule::NonZero);
        edges_.swap(edges);
    });
    area_ = outer;
}

}  // namespace swf

namespace swf {

bool Renderer::drawDeviceRun(const TextRun& run, const FontCharacter& font, const Transform& m,
                             const ColorTransform& cx) {
    // Only a font that names its characters but carries no outlines.
    const std::vector<uint16_t>& codes = !font.codes.empty() ? font.codes
                                         : font.info         ? font.info->codes
                                                             : font.codes;
    if (codes.empty()) return false;
    for (const Glyph& g : font.glyphs)
        if (!g.edges.empty()) return false;
    if (!text_) text_ = std::make_shared<TextFieldCache>(host_);
    DeviceFonts& fonts = text_->fonts();
    std::string face = font.info ? font.info->name : font.name;
    face = face.substr(0, face.find('\0'));
    bool bold = font.flags.bold || (font.info && font.info->flags.bold);
    bool italic = font.flags.italic || (font.info && font.info->flags.italic);
    TrueTypeFont* primary = fonts.font(face.empty() ? "_sans" : face, bold, italic);
    edges_.clear();
    for (const TextRun::Placed& p : run.glyphs) {
        if (p.glyph >= codes.size()) continue;
        TrueTypeFont* f = fonts.fontFor(codes[p.glyph], primary, bold, italic);
        if (!f) continue;
        float scale = run.height / float(f->unitsPerEm());
        Transform gm = m * Transform{scale, 0, 0, scale, p.x, run.y};
        appendEdges(f->glyph(f->glyphIndex(codes[p.glyph])).edges, gm, 1);
    }
    if (edges_.empty()) return true;
    paints_.clear();
    Paint paint;
    paint.color = cx.isIdentity() ? run.color : cx.apply(run.color);
    paints_.push_back(paint);
    fillEdges(FillRule::NonZero);
    return true;
}

}  // namespace swf
