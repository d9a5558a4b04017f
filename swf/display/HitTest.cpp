#include "HitTest.h"

#include <algorithm>
#include <cmath>

namespace swf {

namespace {

constexpr int kCurveSteps = 16;
constexpr int kMaxDepth = 64;

// Calls `line(from, to)` for the edge, curves cut into short lines.
template <typename F>
void flatten(Point from, Point ctrl, Point to, bool curve, F&& line) {
    if (!curve) {
        line(from, to);
        return;
    }
    Point prev = from;
    for (int i = 1; i <= kCurveSteps; ++i) {
        float t = float(i) / kCurveSteps, u = 1 - t;
        Point p{u * u * from.x + 2 * u * t * ctrl.x + t * t * to.x,
                u * u * from.y + 2 * u * t * ctrl.y + t * t * to.y};
        line(prev, p);
        prev = p;
    }
}

// The winding of a line about `p` seen along a ray towards +x.
int crossing(Point a, Point b, Point p) {
    bool up = a.y <= p.y && b.y > p.y, down = b.y <= p.y && a.y > p.y;
    if (!up && !down) return 0;
    float x = a.x + (p.y - a.y) * (b.x - a.x) / (b.y - a.y);
    if (x <= p.x) return 0;
    return up ? 1 : -1;
}

float distanceSquared(Point a, Point b, Point p) {
    float dx = b.x - a.x, dy = b.y - a.y;
    float len = dx * dx + dy * dy;
    float t = len > 0 ? std::clamp(((p.x - a.x) * dx + (p.y - a.y) * dy) / len, 0.0f, 1.0f) : 0;
    float ex = a.x + t * dx - p.x, ey = a.y + t * dy - p.y;
    return ex * ex + ey * ey;
}

bool layerContains(const ShapeLayer& layer, FillRule rule, Point p) {
    for (size_t style = 1; style <= layer.fills.size(); ++style) {
        int winding = 0;
        for (const Edge& e : layer.edges) {
            if (e.fill0 != style && e.fill1 != style) continue;
            int sign = (e.fill0 == style ? 1 : 0) - (e.fill1 == style ? 1 : 0);
            flatten(e.from, e.ctrl, e.to, e.curve,
                    [&](Point a, Point b) { winding += sign * crossing(a, b, p); });
        }
        if (rule == FillRule::EvenOdd ? (winding & 1) : winding != 0) return true;
    }
    for (const StrokePath& path : layer.strokes) {
        if (path.style == 0 || path.style > layer.lines.size()) continue;
        // Hairlines still take a pixel.
        float half = std::max(layer.lines[path.style - 1].width, 20.0f) / 2;
        bool hit = false;
        for (const StrokeSegment& s : path.segments)
            flatten(s.from, s.ctrl, s.to, s.curve, [&](Point a, Point b) {
                hit = hit || distanceSquared(a, b, p) <= half * half;
            });
        if (hit) return true;
    }
    return false;
}

bool inside(const Rect& r, Point p) {
    return !r.empty() && p.x >= r.xMin && p.x <= r.xMax && p.y >= r.yMin && p.y <= r.yMax;
}

void grow(Rect& out, bool& any, const Rect& r, const Transform& m) {
    if (r.xMin > r.xMax || r.yMin > r.yMax || (r.xMin == r.xMax && r.yMin == r.yMax)) return;
    Point ps[4] = {m.apply({r.xMin, r.yMin}), m.apply({r.xMax, r.yMin}), m.apply({r.xMin, r.yMax}),
                   m.apply({r.xMax, r.yMax})};
    for (Point q : ps) {
        // The player keeps bounds in whole twips.
        q = {std::round(q.x), std::round(q.y)};
        if (!any) {
            out = {q.x, q.y, q.x, q.y};
            any = true;
        }
        out.xMin = std::min(out.xMin, q.x);
        out.yMin = std::min(out.yMin, q.y);
        out.xMax = std::max(out.xMax, q.x);
        out.yMax = std::max(out.yMax, q.y);
    }
}

void boundsInto(const DisplayObject& obj, const Transform& m, Rect& out, bool& any, int depth) {
    if (depth > kMaxDepth) return;
    grow(out, any, obj.ownBounds(), m);
    if (const Container* c = obj.asContainer())
        for (const auto& [d, child] : c->children)
            boundsInto(*child, m * child->matrix, out, any, depth + 1);
}

// `p` in the object's own space.
bool shapeHit(const DisplayObject& obj, Point p, int depth) {
    if (depth > kMaxDepth) return false;
    switch (obj.kind()) {
        case DisplayKind::Shape: {
            const ShapeCharacter& shape = static_cast<const Shape&>(obj).shape();
            return inside(shape.drawnBounds, p) && geometryContains(shape.geometry, p);
        }
        case DisplayKind::MorphShape: {
            auto& morph = const_cast<MorphShape&>(static_cast<const MorphShape&>(obj));
            return inside(morph.morph().drawnBounds, p) && geometryContains(morph.geometry(), p);
        }
        case DisplayKind::MovieClip:
        case DisplayKind::Button: {
            if (const MovieClip* clip = const_cast<DisplayObject&>(obj).asClip())
                if (geometryContains(clip->drawing.geometry(), p)) return true;
            for (const auto& [d, child] : obj.asContainer()->children) {
                Transform inverse;
                if (!child->matrix.inverted(inverse)) continue;
                if (shapeHit(*child, inverse.apply(p), depth + 1)) return true;
            }
            return false;
        }
        default:
            // Text, bitmaps and video answer for their whole box.
            return inside(obj.ownBounds(), p);
    }
}

}  // namespace

Transform toStage(const DisplayObject& obj) {
    Transform m;
    for (const DisplayObject* o = &obj; o; o = o->parent) m = o->matrix * m;
    return m;
}

Rect boundsUnder(const DisplayObject& obj, const Transform& m) {
    Rect out{0, 0, 0, 0};
    bool any = false;
    boundsInto(obj, m, out, any, 0);
    return out;
}

Rect boxUnder(const Rect& box, const Transform& m) {
    Rect out{0, 0, 0, 0};
    bool any = false;
    grow(out, any, box, m);
    return out;
}

bool geometryContains(const ShapeGeometry& geometry, Point p) {
    for (const ShapeLayer& layer : geometry.layers)
        if (layerContains(layer, geometry.fillRule, p)) return true;
    return false;
}

bool hitTestPoint(const DisplayObject& obj, double stageX, double stageY, bool shapeFlag) {
    if (!std::isfinite(stageX) || !std::isfinite(stageY)) return false;
    Transform m = toStage(obj);
    Point p{float(stageX), float(stageY)};
    if (!shapeFlag) {
        // Bounds scaled down to a point still hold that point.
        Rect r{0, 0, 0, 0};
        bool any = false;
        boundsInto(obj, m, r, any, 0);
        return any && p.x >= r.xMin && p.x <= r.xMax && p.y >= r.yMin && p.y <= r.yMax;
    }
    Transform inverse;
    if (!m.inverted(inverse)) return false;
    return shapeHit(obj, inverse.apply(p), 0);
}

EditText* fieldUnder(Container& container, double stageX, double stageY) {
    for (auto it = container.children.rbegin(); it != container.children.rend(); ++it) {
        DisplayObject& child = *it->second;
        if (!child.visible) continue;
        if (child.kind() == DisplayKind::EditText) {
            if (hitTestPoint(child, stageX, stageY, false)) return static_cast<EditText*>(&child);
        } else if (MovieClip* clip = child.asClip()) {
            if (EditText* field = fieldUnder(*clip, stageX, stageY)) return field;
        }
    }
    return nullptr;
}

}  // namespace swf
