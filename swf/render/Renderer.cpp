#include "Renderer.h"

#include <algorithm>
#include <cmath>

#include "../movie/Movie.h"
#include "../raster/Composite.h"
#include "Filters.h"
#include "LayerSignature.h"

namespace swf {

namespace {

bool invisible(const ColorTransform& cx) { return cx.aMul <= 0 && cx.aAdd <= 0; }

Paint solidPaint(Rgba c, const ColorTransform& cx) {
    Paint p;
    p.kind = Paint::Kind::Solid;
    p.color = cx.isIdentity() ? c : cx.apply(c);
    return p;
}

bool invertible(const Transform& t) {
    Transform unused;
    return t.inverted(unused);
}

Paint makePaint(const FillStyle& f, const Transform& m, const ColorTransform& cx,
                bool smoothBitmaps) {
    if (f.kind == Paint::Kind::Solid) return solidPaint(f.color, cx);
    Paint p;
    p.kind = f.kind;
    p.toDevice = m * f.matrix;
    if (!cx.isIdentity()) p.cxform = cx;
    if (f.kind == Paint::Kind::Bitmap) {
        if (!f.image || f.image->empty() || !invertible(p.toDevice))
            return solidPaint({0, 0, 0, 0}, {});
        p.image = f.image;
        p.repeat = f.repeat;
        p.smooth = f.smooth && smoothBitmaps;
        return p;
    }
    if (!f.ramp) return solidPaint({0, 0, 0, 0}, {});
    // A gradient squeezed to nothing shows its last colour.
    if (!invertible(p.toDevice)) return solidPaint(f.ramp->colors[255], cx);
    p.ramp = f.ramp;
    p.spread = f.gradient.spread;
    p.focalPoint = f.gradient.focalPoint;
    return p;
}

Edge transformed(const Edge& e, const Transform& m, bool flip) {
    Edge out{m.apply(e.from), m.apply(e.ctrl), m.apply(e.to), e.curve, e.fill0, e.fill1};
    // A mirrored shape has its fills on the other sides of its edges.
    if (flip) std::swap(out.fill0, out.fill1);
    return out;
}

// An object's matrix on the target: its parent's times its own, with the
// translation kept to whole twips of the target (1/20 pixel). Positions then
// fall on the same pixels as in the movies' expected pictures where scaled
// parents give fractional twips.
Transform placed(const Transform& parent, const Transform& own);

}  // namespace

namespace {

Transform placed(const Transform& parent, const Transform& own) {
    Transform m = parent * own;
    m.tx = std::round(m.tx * 20) / 20;
    m.ty = std::round(m.ty * 20) / 20;
    return m;
}

bool finite(const Rect& r) {
    return std::isfinite(r.xMin) && std::isfinite(r.yMin) && std::isfinite(r.xMax) &&
           std::isfinite(r.yMax);
}

// Grows `box` by `local` under `m`; false when `local` is empty.
bool growBy(const Rect& local, const Transform& m, Rect& box) {
    if (local.empty()) return false;
    Point corners[4] = {m.apply({local.xMin, local.yMin}), m.apply({local.xMax, local.yMin}),
                        m.apply({local.xMin, local.yMax}), m.apply({local.xMax, local.yMax})};
    for (const Point& p : corners) {
        box.xMin = std::min(box.xMin, p.x);
        box.xMax = std::max(box.xMax, p.x);
        box.yMin = std::min(box.yMin, p.y);
        box.yMax = std::max(box.yMax, p.y);
    }
    return true;
}

// What `obj` covers under `m`, its children's own bounds included; false
// when nothing.
bool growByBounds(const DisplayObject& obj, const Transform& m, Rect& box, int nesting = 0) {
    if (nesting > 64) return false;
    bool any = growBy(obj.ownBounds(), m, box);
    if (const Container* c = obj.asContainer())
        for (const auto& [depth, child] : c->children)
            any |= growByBounds(*child, m * child->matrix, box, nesting + 1);
    return any;
}

// The same with what drawing reaches; false in `known` when some part cannot be told.
bool growByReach(const DisplayObject& obj, const Transform& m, Rect& box, bool& known,
                 int nesting = 0) {
    if (nesting > 64) {
        known = false;
        return true;
    }
    bool any = false;
    if (std::optional<Rect> drawn = obj.drawnBounds())
        any = growBy(*drawn, m, box);
    else
        known = false;
    if (const Container* c = obj.asContainer())
        for (const auto& [depth, child] : c->children)
            any |= growByReach(*child, placed(m, child->matrix), box, known, nesting + 1);
    return any || !known;
}

// The part of `area`'s mask that lies over `r` (inside the area's rectangle).
const uint8_t* maskOver(const uint8_t* mask, int stride, const PixelRect& area,
                        const PixelRect& r) {
    if (!mask) return nullptr;
    return mask + ptrdiff_t(r.y0 - area.y0) * stride + (r.x0 - area.x0);
}

bool finite(const Transform& m) {
    return std::isfinite(m.a) && std::isfinite(m.b) && std::isfinite(m.c) && std::isfinite(m.d) &&
           std::isfinite(m.tx) && std::isfinite(m.ty);
}

}  // namespace

bool Renderer::offscreen(const Rect& bounds, const Transform& m) const {
    Point corners[4] = {m.apply({bounds.xMin, bounds.yMin}), m.apply({bounds.xMax, bounds.yMin}),
                        m.apply({bounds.xMin, bounds.yMax}), m.apply({bounds.xMax, bounds.yMax})};
    float x0 = corners[0].x, x1 = x0, y0 = corners[0].y, y1 = y0;
    for (const Point& p : corners) {
        x0 = std::min(x0, p.x);
        x1 = std::max(x1, p.x);
        y0 = std::min(y0, p.y);
        y1 = std::max(y1, p.y);
    }
    // A pixel of margin: hairlines reach beyond bounds drawn at their centre.
    const PixelRect& r = area_.rect;
    return x1 < float(r.x0) - 1 || y1 < float(r.y0) - 1 || x0 > float(r.x1) + 1 ||
           y0 > float(r.y1) + 1;
}

std::optional<PixelRect> Renderer::knownReach(const DisplayObject& obj, const Transform& m) const {
    constexpr float kHuge = 1e30f;
    Rect box{kHuge, kHuge, -kHuge, -kHuge};
    bool known = true;
    if (!growByReach(obj, m, box, known)) return PixelRect{};
    if (!known || !finite(box)) return std::nullopt;
    // Two pixels of margin: anti-aliased edges and hairlines reach past the outline.
    auto clampInt = [](float v) { return int(std::clamp(v, -1e9f, 1e9f)); };
    return PixelRect{clampInt(std::floor(box.xMin)) - 2, clampInt(std::floor(box.yMin)) - 2,
                     clampInt(std::ceil(box.xMax)) + 2, clampInt(std::ceil(box.yMax)) + 2};
}

PixelRect Renderer::reach(const DisplayObject& obj, const Transform& m, bool clipped) const {
    std::optional<PixelRect> r = knownReach(obj, m);
    if (!r) return area_.rect;
    return clipped ? r->intersect(area_.rect) : *r;
}

void Renderer::render(const Movie& movie, MovieClip& root, const Surface& target,
                      const Transform& stage, Rgba background) {
    if (!target.pixels || target.width <= 0 || target.height <= 0) return;
    movie_ = &movie;
    filterScale_ = {std::hypot(stage.a, stage.b) * 20, std::hypot(stage.c, stage.d) * 20};
    area_ = Area{target, {0, 0, target.width, target.height}, nullptr, 0};
    building_ = nullptr;
    masksUsed_ = layersUsed_ = maskBytes_ = layerBytes_ = 0;
    saved_.clear();
    uint32_t bg = premultiply(background);
    for (int y = 0; y < target.height; ++y) std::fill_n(target.row(y), target.width, bg);
    if (!root.drawing.empty()) drawGeometry(root.drawing.geometry(), stage, ColorTransform{});
    ++frame_;
    drawList(root, stage, ColorTransform{});
    // Pictures of objects not drawn this frame (gone, hidden, or drawn
    // afresh) are let go.
    for (auto it = cache_.begin(); it != cache_.end();) {
        if (it->second.frame == frame_ && it->second.owner.get() == it->first) {
            ++it;
            continue;
        }
        cacheBytes_ -= it->second.pixels.size() * 4;
        it = cache_.erase(it);
    }
    cacheCounts_.kept = cache_.size();
}

void Renderer::drawOnto(const Movie& movie, DisplayObject& obj, const Surface& target,
                        const Transform& m, const ColorTransform& cx) {
    if (!target.pixels || target.width <= 0 || target.height <= 0 || !finite(m)) return;
    movie_ = &movie;
    filterScale_ = {std::hypot(m.a, m.b) * 20, std::hypot(m.c, m.d) * 20};
    area_ = Area{target, {0, 0, target.width, target.height}, nullptr, 0};
    building_ = nullptr;
    masksUsed_ = layersUsed_ = maskBytes_ = layerBytes_ = 0;
    saved_.clear();
    ++frame_;
    drawContent(obj, m, cx);
}

void Renderer::drawList(Container& parent, const Transform& m, const ColorTransform& cx) {
    std::vector<int> clipsUntil;  // the open clip layers' last depths
    for (auto& [depth, child] : parent.children) {
        while (!clipsUntil.empty() && depth > clipsUntil.back()) {
            clipsUntil.pop_back();
            popMask();
        }
        if (child->clipDepth == 0) {
            drawObject(*child, m, cx);
        } else if (pushMask(*child, placed(m, child->matrix))) {
            clipsUntil.push_back(child->clipDepth);
        }
    }
    for (size_t i = 0; i < clipsUntil.size(); ++i) popMask();
}

void Renderer::drawObject(DisplayObject& obj, const Transform& parentM,
                          const ColorTransform& parentCx) {
    if (area_.rect.empty()) return;  // hidden by an empty mask
    Transform m = placed(parentM, obj.matrix);
    ColorTransform cx = parentCx * obj.cxform;
    if (!obj.visible || invisible(cx) || !finite(m)) return;
    if (!obj.scrollRect) return drawPlaced(obj, m, cx);
    // Only the scroll rect shows, its corner at the object's origin.
    const Rect& sr = *obj.scrollRect;
    if (!pushRectMask({0, 0, (sr.xMax - sr.xMin) * 20, (sr.yMax - sr.yMin) * 20}, m)) return;
    drawPlaced(obj, m * Transform::translate(-sr.xMin * 20, -sr.yMin * 20), cx);
    popMask();
}

void Renderer::drawPlaced(DisplayObject& obj, Transform m, const ColorTransform& cx) {
    if (obj.opaqueBackground) drawOpaqueBackground(obj, m, *obj.opaqueBackground, cx);
    BlendMode mode = obj.blendMode;
    // Alpha and erase act on the layer below, which only a parent drawn as
    // a layer of its own gives them; elsewhere they show nothing (as the
    // movies' expected pictures show).
    if ((mode == BlendMode::Alpha || mode == BlendMode::Erase) &&
        !(obj.parent && obj.parent->blendMode == BlendMode::Layer))
        return;
    if (mode != BlendMode::Normal || !obj.filters.empty() || obj.cacheAsBitmap) {
        // The object's alpha applies to the layer as a whole.
        float alpha = std::clamp(255 * cx.aMul + cx.aAdd, 0.0f, 255.0f);
        ColorTransform inner = cx;
        inner.aMul = 1;
        inner.aAdd = 0;
        drawLayered(obj, m, inner, {mode, uint8_t(alpha + 0.5f)});
        return;
    }
    drawContent(obj, m, cx);
}

void Renderer::drawContent(DisplayObject& obj, const Transform& m, const ColorTransform& cx) {
    switch (obj.kind()) {
        case DisplayKind::Shape: {
            const ShapeCharacter& shape = static_cast<Shape&>(obj).shape();
            if (!offscreen(shape.drawnBounds, m)) drawGeometry(shape.geometry, m, cx);
            break;
        }
        case DisplayKind::MorphShape: {
            auto& morph = static_cast<MorphShape&>(obj);
            if (!offscreen(morph.morph().drawnBounds, m)) drawGeometry(morph.geometry(), m, cx);
            break;
        }
        case DisplayKind::StaticText:
            drawText(static_cast<StaticText&>(obj).text(), m, cx);
            break;
        case DisplayKind::Bitmap:
            drawBitmap(static_cast<Bitmap&>(obj).bitmap(), m, cx);
            break;
        case DisplayKind::MovieClip:
        case DisplayKind::Button: {
            Container& container = *obj.asContainer();
            if (MovieClip* clip = obj.asClip(); clip && !clip->drawing.empty())
                drawGeometry(clip->drawing.geometry(), m, cx);
            if (!building_) {
                drawList(container, m, cx);
                break;
            }
            // A mask is the sum of its parts; clip layers inside it are ignored.
            for (auto& [depth, child] : container.children) {
                Transform cm = placed(m, child->matrix);
                if (child->clipDepth == 0 && finite(cm)) drawContent(*child, cm, cx);
            }
            break;
        }
        case DisplayKind::EditText:
            drawEditText(static_cast<EditText&>(obj), m, cx);
            break;
        case DisplayKind::Video:
            break;  // video shows nothing yet
    }
}

void Renderer::drawLayered(DisplayObject& obj, const Transform& m, const ColorTransform& cx,
                           CompositeOp op) {
    if ((obj.cacheAsBitmap || !obj.filters.empty()) && drawCached(obj, m, cx, op)) return;
    FilterReach grow = filterReach(obj.filters, filterScale_);
    // The layer holds what the object draws grown by its filters' reach,
    // as far as that can reach the area.
    PixelRect drawn = reach(obj, m, false);
    if (drawn.empty()) return;
    const PixelRect& a = area_.rect;
    PixelRect r =
        PixelRect{drawn.x0 - grow.x, drawn.y0 - grow.y, drawn.x1 + grow.x, drawn.y1 + grow.y}
            .intersect({a.x0 - grow.x, a.y0 - grow.y, a.x1 + grow.x, a.y1 + grow.y});
    PixelRect shown = r.intersect(a);
    if (shown.empty()) return;
    size_t bytes = size_t(r.width()) * size_t(r.height()) * 4;
    if (layerBytes_ + bytes > kMaxLayerBytes) {
        drawContent(obj, m, cx);
        return;
    }
    layerBytes_ += bytes;
    // Nested draws may add layers and move the vectors in layers_ (not their
    // buffers): only the pixel pointer is kept across them.
    if (layersUsed_ == layers_.size()) layers_.emplace_back();
    layers_[layersUsed_].assign(size_t(r.width()) * size_t(r.height()), 0);
    Surface layer{layers_[layersUsed_++].data(), r.width(), r.height(), r.width()};
    Area below = area_;
    area_ = Area{layer, {0, 0, r.width(), r.height()}, nullptr, 0};
    drawContent(obj, Transform::translate(-r.x0, -r.y0) * m, cx);
    area_ = below;
    if (!obj.filters.empty())
        applyFilters(obj.filters, layer, filterScale_, {float(m.tx - r.x0), float(m.ty - r.y0)});
    Surface source{layer.row(shown.y0 - r.y0) + (shown.x0 - r.x0), shown.width(), shown.height(),
                   layer.stride};
    Surface destination{below.surface.row(shown.y0) + shown.x0, shown.width(), shown.height(),
                        below.surface.stride};
    Mask mask{maskOver(below.mask, below.maskStride, below.rect, shown), shown.width(),
              shown.height(), below.maskStride};
    composite(source, destination, op, mask.coverage ? &mask : nullptr);
    --layersUsed_;
    layerBytes_ -= bytes;
}

bool Renderer::drawCached(DisplayObject& obj, const Transform& m, const ColorTransform& cx,
                          CompositeOp op) {
    // The picture is drawn under `local`, and put down whole pixels away.
    const double ox = std::floor(m.tx), oy = std::floor(m.ty);
    if (!(std::fabs(ox) < 1e8 && std::fabs(oy) < 1e8)) return false;
    Transform local = m;
    local.tx -= ox;
    local.ty -= oy;
    std::optional<PixelRect> drawn = knownReach(obj, local);
    if (!drawn) return false;
    if (drawn->empty()) return true;
    FilterReach grow = filterReach(obj.filters, filterScale_);
    PixelRect r{drawn->x0 - grow.x, drawn->y0 - grow.y, drawn->x1 + grow.x, drawn->y1 + grow.y};
    if (r.width() > kMaxCachedLayerSide || r.height() > kMaxCachedLayerSide) return false;
    const int dx = int(ox), dy = int(oy);
    PixelRect at{r.x0 + dx, r.y0 + dy, r.x1 + dx, r.y1 + dy};
    PixelRect shown = at.intersect(area_.rect);
    if (shown.empty()) return true;  // nothing of it shows

    Signature key;
    key.add(layerSignature(obj, *movie_, local, cx), filterScale_.x, filterScale_.y,
            uint8_t(quality_));
    CachedLayer& kept = cache_[&obj];
    const size_t count = size_t(r.width()) * size_t(r.height());
    if (kept.owner.get() != &obj || kept.signature != key.value() || kept.pixels.empty()) {
        size_t before = kept.pixels.size() * 4;
        if (cacheBytes_ - before + count * 4 > kMaxCachedLayerBytes) {
            cacheBytes_ -= before;
            cache_.erase(&obj);
            return false;
        }
        cacheBytes_ = cacheBytes_ - before + count * 4;
        kept.owner = obj.handle();
        kept.signature = key.value();
        kept.rect = r;
        kept.pixels.assign(count, 0);
        Surface layer{kept.pixels.data(), r.width(), r.height(), r.width()};
        Area below = area_;
        area_ = Area{layer, {0, 0, r.width(), r.height()}, nullptr, 0};
        drawContent(obj, Transform::translate(-r.x0, -r.y0) * local, cx);
        area_ = below;
        if (!obj.filters.empty())
            applyFilters(obj.filters, layer, filterScale_,
                         {float(local.tx - r.x0), float(local.ty - r.y0)});
        ++cacheCounts_.redrawn;
    } else {
        ++cacheCounts_.reused;
    }
    kept.frame = frame_;
    const int stride = kept.rect.width();
    Surface source{
        kept.pixels.data() + size_t(shown.y0 - at.y0) * size_t(stride) + size_t(shown.x0 - at.x0),
        shown.width(), shown.height(), stride};
    Surface destination{area_.surface.row(shown.y0) + shown.x0, shown.width(), shown.height(),
                        area_.surface.stride};
    Mask mask{maskOver(area_.mask, area_.maskStride, area_.rect, shown), shown.width(),
              shown.height(), area_.maskStride};
    composite(source, destination, op, mask.coverage ? &mask : nullptr);
    return true;
}

template <typename Build>
bool Renderer::pushCoverage(const PixelRect& r, Build&& build) {
    size_t bytes = r.empty() ? 0 : size_t(r.width()) * size_t(r.height());
    if (maskBytes_ + bytes > kMaxMaskBytes) return false;
    if (masksUsed_ == masks_.size()) masks_.emplace_back();
    masks_[masksUsed_].assign(bytes, 0);
    uint8_t* coverage = masks_[masksUsed_++].data();  // kept: nested draws may move the vectors
    maskBytes_ += bytes;
    saved_.push_back(area_);
    const Area outer = area_;
    if (!r.empty()) {
        // The coverage, itself limited by the clip layers around it.
        area_.rect = r;
        area_.mask = maskOver(outer.mask, outer.maskStride, outer.rect, r);
        building_ = coverage;
        build();
        building_ = nullptr;
    }
    area_ = Area{outer.surface, r, coverage, r.width()};
    return true;
}

bool Renderer::pushMask(DisplayObject& maskObject, const Transform& m) {
    PixelRect r = finite(m) ? reach(maskObject, m) : PixelRect{};
    return pushCoverage(r, [&] { drawContent(maskObject, m, ColorTransform{}); });
}

bool Renderer::pushRectMask(const Rect& local, const Transform& m) {
    constexpr float kHuge = 1e30f;
    Rect box{kHuge, kHuge, -kHuge, -kHuge};
    PixelRect r;
    if (finite(m) && growBy(local, m, box) && finite(box)) {
        auto clampInt = [](float v) { return int(std::clamp(v, -1e9f, 1e9f)); };
        r = PixelRect{clampInt(std::floor(box.xMin)), clampInt(std::floor(box.yMin)),
                      clampInt(std::ceil(box.xMax)), clampInt(std::ceil(box.yMax))}
                .intersect(area_.rect);
    }
    return pushCoverage(r, [&] {
        const std::vector<Edge> rect = {
            {{local.xMin, local.yMin}, {}, {local.xMax, local.yMin}, false, 0, 1},
            {{local.xMax, local.yMin}, {}, {local.xMax, local.yMax}, false, 0, 1},
            {{local.xMax, local.yMax}, {}, {local.xMin, local.yMax}, false, 0, 1},
            {{local.xMin, local.yMax}, {}, {local.xMin, local.yMin}, false, 0, 1},
        };
        transformEdges(rect, m);
        fillEdges(FillRule::NonZero);
    });
}

void Renderer::popMask() {
    area_ = saved_.back();
    saved_.pop_back();
    --masksUsed_;
    maskBytes_ -= masks_[masksUsed_].size();
}

void Renderer::fillEdges(FillRule rule) {
    const PixelRect& r = area_.rect;
    if (r.empty() || edges_.empty()) return;
    bool whole =
        r.x0 == 0 && r.y0 == 0 && r.x1 == area_.surface.width && r.y1 == area_.surface.height;
    if (!whole) {
        // Draw into the rectangle as a surface of its own.
        for (Edge& e : edges_) {
            e.from = {e.from.x - float(r.x0), e.from.y - float(r.y0)};
            e.ctrl = {e.ctrl.x - float(r.x0), e.ctrl.y - float(r.y0)};
            e.to = {e.to.x - float(r.x0), e.to.y - float(r.y0)};
        }
        for (Paint& p : paints_)
            if (p.kind != Paint::Kind::Solid)
                p.toDevice = Transform::translate(-r.x0, -r.y0) * p.toDevice;
    }
    Mask clip{area_.mask, r.width(), r.height(), area_.maskStride};
    const Mask* clipPtr = area_.mask ? &clip : nullptr;
    if (building_) {
        raster_.fillMask(building_, r.width(), r.height(), r.width(), edges_, clipPtr, rule);
        return;
    }
    Surface target = area_.surface;
    if (!whole)
        target =
            Surface{area_.surface.row(r.y0) + r.x0, r.width(), r.height(), area_.surface.stride};
    raster_.fill(target, edges_, paints_, clipPtr, rule);
}

void Renderer::drawOpaqueBackground(const DisplayObject& obj, Transform& m, Rgba color,
                                    const ColorTransform& cx) {
    constexpr float kHuge = 1e30f;
    Rect box{kHuge, kHuge, -kHuge, -kHuge};
    if (!growByBounds(obj, m, box)) return;
    // An object with an opaque background is drawn as a picture of itself
    // whose corner sits on the nearest whole pixel: the background fills that
    // picture, and the object moves with it.
    float x0 = std::floor(box.xMin + 0.5f), y0 = std::floor(box.yMin + 0.5f);
    float x1 = x0 + std::ceil(box.xMax - box.xMin - 1e-3f);
    float y1 = y0 + std::ceil(box.yMax - box.yMin - 1e-3f);
    m = Transform::translate(x0 - box.xMin, y0 - box.yMin) * m;
    std::vector<Edge> rect = {
        {{x0, y0}, {}, {x1, y0}, false, 0, 1},
        {{x1, y0}, {}, {x1, y1}, false, 0, 1},
        {{x1, y1}, {}, {x0, y1}, false, 0, 1},
        {{x0, y1}, {}, {x0, y0}, false, 0, 1},
    };
    transformEdges(rect, Transform{});
    color.a = 255;  // opaque, whatever the file says
    paints_.clear();
    paints_.push_back(solidPaint(color, cx));
    fillEdges(FillRule::NonZero);
}

void Renderer::transformEdges(const std::vector<Edge>& in, const Transform& m) {
    edges_.clear();
    bool flip = m.determinant() < 0;
    for (const Edge& e : in) edges_.push_back(transformed(e, m, flip));
}

void Renderer::appendEdges(const std::vector<Edge>& in, const Transform& m, uint16_t fill) {
    bool flip = m.determinant() < 0;
    for (const Edge& e : in) {
        Edge out = transformed(e, m, flip);
        out.fill0 = out.fill0 ? fill : 0;
        out.fill1 = out.fill1 ? fill : 0;
        edges_.push_back(out);
    }
}

void Renderer::drawGeometry(const ShapeGeometry& g, const Transform& m, const ColorTransform& cx) {
    for (const ShapeLayer& layer : g.layers) {
        if (!layer.edges.empty() && (building_ || !layer.fills.empty())) {
            paints_.clear();
            if (!building_)
                for (const FillStyle& f : layer.fills)
                    paints_.push_back(makePaint(f, m, cx, smoothBitmaps()));
            transformEdges(layer.edges, m);
            fillEdges(g.fillRule);
        }
        if (layer.strokes.empty() || building_) continue;  // masks are fills only
        // Paths of one line style are stroked together, in style order.
        order_.resize(layer.strokes.size());
        for (size_t i = 0; i < order_.size(); ++i) order_[i] = i;
        std::stable_sort(order_.begin(), order_.end(), [&](size_t a, size_t b) {
            return layer.strokes[a].style < layer.strokes[b].style;
        });
        for (size_t i = 0; i < order_.size();) {
            uint16_t style = layer.strokes[order_[i]].style;
            size_t first = i;
            while (i < order_.size() && layer.strokes[order_[i]].style == style) ++i;
            if (style == 0 || style > layer.lines.size()) continue;
            const LineStyle& ls = layer.lines[style - 1];
            drawStrokes(layer, first, i, ls, m, cx);
        }
    }
}

void Renderer::drawStrokes(const ShapeLayer& layer, size_t first, size_t last, const LineStyle& ls,
                           const Transform& m, const ColorTransform& cx) {
    // Singular values of the transform: how much it stretches at most and least.
    double e = (m.a * m.a + m.b * m.b + m.c * m.c + m.d * m.d) / 2;
    double det = std::fabs(m.determinant());
    double root = std::sqrt(std::max(0.0, e * e - det * det));
    double sMax = std::sqrt(e + root), sMin = std::sqrt(std::max(0.0, e - root));
    StrokeStyle st;
    st.startCap = ls.startCap;
    st.endCap = ls.endCap;
    st.join = ls.join;
    st.miterLimit = ls.miterLimit;
    // A stretched line is stroked in shape space and stretched with it; other
    // lines are stroked in device space, never thinner than a pixel.
    bool stretched = sMin > 0 && sMax > sMin * 1.05 && ls.width * sMin >= 1;
    // Stroking happens in `space`: device pixels, or shape space scaled to about pixel size.
    Transform space = stretched ? Transform::scale(sMax, sMax) : m;
    size_t count = 0;
    for (size_t k = first; k < last; ++k, ++count) {
        if (polylines_.size() <= count) polylines_.emplace_back();
        Polyline& out = polylines_[count];
        out.clear();
        for (const StrokeSegment& s : layer.strokes[order_[k]].segments)
            out.push_back({space.apply(s.from), space.apply(s.ctrl), space.apply(s.to), s.curve});
    }
    st.width = float(ls.width * (stretched ? sMax : std::sqrt(det)));
    if (!(st.width >= 1)) st.width = 1;  // hairlines and thin lines stay visible
    strokeEdges_.clear();
    Rasterizer::stroke(std::span<const Polyline>(polylines_.data(), count), st, 1, strokeEdges_);
    if (stretched)
        transformEdges(strokeEdges_, m * Transform::scale(1 / sMax, 1 / sMax));
    else
        edges_.swap(strokeEdges_);
    paints_.clear();
    paints_.push_back(ls.fill ? makePaint(*ls.fill, m, cx, smoothBitmaps())
                              : solidPaint(ls.color, cx));
    fillEdges(FillRule::NonZero);
}

void Renderer::drawText(const TextCharacter& text, const Transform& m, const ColorTransform& cx) {
    for (const TextRun& run : text.runs) {
        const Character* c = movie_->character(run.fontId);
        if (!c || c->kind != CharacterKind::Font) continue;
        const auto& font = *static_cast<const FontCharacter*>(c);
        if (drawDeviceRun(run, font, m * text.matrix, cx)) continue;
        float scale = run.height / font.emSize;
        edges_.clear();
        for (const TextRun::Placed& g : run.glyphs) {
            if (g.glyph >= font.glyphs.size()) continue;
            Transform gm = m * text.matrix * Transform{scale, 0, 0, scale, g.x, run.y};
            appendEdges(font.glyphs[g.glyph].edges, gm, 1);
        }
        if (edges_.empty()) continue;
        paints_.clear();
        paints_.push_back(solidPaint(run.color, cx));
        fillEdges(FillRule::NonZero);
    }
}

void Renderer::drawBitmap(const BitmapCharacter& bitmap, const Transform& m,
                          const ColorTransform& cx) {
    if (!bitmap.image || bitmap.image->empty()) return;
    // A bitmap placed by itself covers its pixels, 20 twips each.
    float w = float(bitmap.image->width) * 20, h = float(bitmap.image->height) * 20;
    std::vector<Edge> rect = {
        {{0, 0}, {}, {w, 0}, false, 0, 1},
        {{w, 0}, {}, {w, h}, false, 0, 1},
        {{w, h}, {}, {0, h}, false, 0, 1},
        {{0, h}, {}, {0, 0}, false, 0, 1},
    };
    transformEdges(rect, m);
    FillStyle f;
    f.kind = Paint::Kind::Bitmap;
    f.image = bitmap.image;
    f.matrix = Transform::scale(20, 20);
    f.repeat = false;
    f.smooth = false;
    paints_.clear();
    paints_.push_back(makePaint(f, m, cx, smoothBitmaps()));
    fillEdges(FillRule::NonZero);
}

}  // namespace swf
