#include "LayerSignature.h"

#include <bit>
#include <type_traits>

#include "../movie/Movie.h"

namespace swf {

void Signature::mix(float v) { mixBits(std::bit_cast<uint32_t>(v)); }
void Signature::mix(double v) { mixBits(std::bit_cast<uint64_t>(v)); }

namespace {

// Every member a filter record has, by what its type holds.
template <typename F>
void addFilter(Signature& s, const F& f) {
    if constexpr (requires { f.blurX; }) s.add(f.blurX, f.blurY);
    if constexpr (requires { f.angle; }) s.add(f.angle, f.distance);
    if constexpr (requires { f.strength; })
        s.add(f.strength, f.inner, f.knockout, f.compositeSource, f.passes);
    else if constexpr (requires { f.passes; })
        s.add(f.passes);
    if constexpr (requires { f.onTop; }) s.add(f.onTop);
    if constexpr (requires { f.color; }) s.add(f.color);
    if constexpr (requires { f.shadowColor; }) s.add(f.shadowColor, f.highlightColor);
    if constexpr (requires { f.stops; })
        for (const GradientStop& stop : f.stops) s.add(stop.ratio, stop.color);
    if constexpr (requires { f.matrixX; })
        s.add(f.matrixX, f.matrixY, f.divisor, f.bias, f.defaultColor, f.clamp, f.preserveAlpha);
    if constexpr (requires { f.matrix; })
        for (float v : f.matrix) s.add(v);
    if constexpr (requires { f.map; })
        s.add(static_cast<const void*>(f.map.get()), f.mapX, f.mapY, uint64_t(f.componentX),
              uint64_t(f.componentY), f.scaleX, f.scaleY, uint8_t(f.mode));
}

void addFill(Signature& s, const FillStyle& f) {
    s.add(uint8_t(f.kind), f.color, f.matrix, f.image.get(), f.repeat, f.smooth,
          uint8_t(f.gradient.spread), uint8_t(f.gradient.interpolation), f.gradient.focalPoint);
    for (const GradientStop& stop : f.gradient.stops) s.add(stop.ratio, stop.color);
}

void addPoint(Signature& s, Point p) { s.add(p.x, p.y); }

// A script's drawing can change in place: all of it counts.
void addGeometry(Signature& s, const ShapeGeometry& g) {
    s.add(uint8_t(g.fillRule), g.layers.size());
    for (const ShapeLayer& layer : g.layers) {
        s.add(layer.fills.size(), layer.lines.size(), layer.edges.size(), layer.strokes.size());
        for (const FillStyle& f : layer.fills) addFill(s, f);
        for (const LineStyle& l : layer.lines) {
            s.add(l.width, l.color, uint8_t(l.startCap), uint8_t(l.endCap), uint8_t(l.join),
                  l.miterLimit, l.noClose, l.fill.has_value());
            if (l.fill) addFill(s, *l.fill);
        }
        for (const Edge& e : layer.edges) {
            addPoint(s, e.from);
            addPoint(s, e.ctrl);
            addPoint(s, e.to);
            s.add(e.curve, e.fill0, e.fill1);
        }
        for (const StrokePath& path : layer.strokes) {
            s.add(path.style, path.segments.size());
            for (const StrokeSegment& seg : path.segments) {
                addPoint(s, seg.from);
                addPoint(s, seg.ctrl);
                addPoint(s, seg.to);
                s.add(seg.curve);
            }
        }
    }
}

// The layer's own object counts without its colour transform and blend
// mode: those apply when the layer is put down.
void addObject(Signature& s, DisplayObject& obj, const Movie& movie, int nesting) {
    s.add(uint8_t(obj.kind()), static_cast<const void*>(obj.character()), obj.ratio, obj.visible,
          obj.clipDepth, obj.opaqueBackground.has_value());
    if (nesting > 0) s.add(obj.cxform, uint8_t(obj.blendMode));
    if (obj.opaqueBackground) s.add(*obj.opaqueBackground);
    s.add(obj.filters.size());
    for (const Filter& f : obj.filters) {
        s.add(uint8_t(f.index()));
        std::visit([&](const auto& record) { addFilter(s, record); }, f);
    }
    if (MovieClip* clip = obj.asClip()) addGeometry(s, clip->drawing.geometry());
    if (obj.kind() == DisplayKind::EditText) {
        TextFieldModel& model = static_cast<EditText&>(obj).model(movie);
        s.add(static_cast<const void*>(&model), model.version(), model.scroll, model.hscroll,
              model.selectionBegin, model.selectionEnd);
    }
    if (obj.kind() == DisplayKind::Button) s.add(uint8_t(static_cast<Button&>(obj).state));
    Container* c = obj.asContainer();
    if (!c) return;
    s.add(c->children.size());
    if (nesting > 64) return;  // as deep as the renderer draws
    for (auto& [depth, child] : c->children) {
        s.add(depth, child->matrix);
        addObject(s, *child, movie, nesting + 1);
    }
}

}  // namespace

uint64_t layerSignature(DisplayObject& obj, const Movie& movie, const Transform& local,
                        const ColorTransform& cx) {
    Signature s;
    s.add(local, cx);
    addObject(s, obj, movie, 0);
    return s.value();
}

}  // namespace swf
