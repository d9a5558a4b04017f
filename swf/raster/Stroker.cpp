// Strokes as fills: every segment becomes a rectangle, every join and cap a
// small polygon, all wound the same way so that the nonzero fill of their
// union is the stroke.
#include <algorithm>
#include <cmath>
#include <numbers>

#include "CurveFlattening.h"
#include "Rasterizer.h"

namespace swf {

namespace {

struct Vec {
    double x, y;
    Vec operator+(Vec o) const { return {x + o.x, y + o.y}; }
    Vec operator-(Vec o) const { return {x - o.x, y - o.y}; }
    Vec operator*(double s) const { return {x * s, y * s}; }
};
inline double cross(Vec a, Vec b) { return a.x * b.y - a.y * b.x; }
inline double dot(Vec a, Vec b) { return a.x * b.x + a.y * b.y; }
inline double length(Vec a) { return std::sqrt(dot(a, a)); }

struct Vertex {
    Vec p;
    bool insideCurve;  // a chord end inside a flattened curve
};

class StrokeBuilder {
public:
    StrokeBuilder(const StrokeStyle& style, uint16_t paint, std::vector<Edge>& out)
        : style_(style), r_(style.width * 0.5), paint_(paint), out_(out) {}

    void polyline(const Polyline& line) {
        flatten(line);
        if (points_.empty()) return;
        size_t n = points_.size();
        if (n == 1) {
            zeroLength(points_[0].p);
            return;
        }
        Vec start{line.front().from.x, line.front().from.y};
        Vec end{line.back().to.x, line.back().to.y};
        bool closed = n > 2 && length(start - end) < 1e-6;
        for (size_t i = 0; i + 1 < n; ++i) segment(points_[i].p, points_[i + 1].p);
        for (size_t i = 1; i + 1 < n; ++i)
            join(points_[i - 1].p, points_[i].p, points_[i + 1].p, points_[i].insideCurve);
        if (closed) {
            // The last point is the first one again: join across it.
            join(points_[n - 2].p, points_[0].p, points_[1].p, false);
        } else {
            cap(points_[0].p, points_[1].p, style_.startCap);
            cap(points_[n - 1].p, points_[n - 2].p, style_.endCap);
        }
    }

private:
    void flatten(const Polyline& line) {
        points_.clear();
        auto push = [this](double x, double y, bool inside) {
            if (!std::isfinite(x) || !std::isfinite(y)) {
                broken_ = true;
                return;
            }
            Vec p{x, y};
            if (!points_.empty() && length(p - points_.back().p) < 1e-6) {
                points_.back().insideCurve = points_.back().insideCurve && inside;
                return;
            }
            points_.push_back({p, inside});
        };
        broken_ = false;
        for (const StrokeSegment& s : line) {
            if (points_.empty()) push(s.from.x, s.from.y, false);
            if (!s.curve) {
                push(s.to.x, s.to.y, false);
                continue;
            }
            flattenQuad(s.from.x, s.from.y, s.ctrl.x, s.ctrl.y, s.to.x, s.to.y,
                        [&](double, double, double bx, double by) { push(bx, by, true); });
            if (!points_.empty()) points_.back().insideCurve = false;
        }
        if (broken_) points_.clear();
    }

    Vec normal(Vec a, Vec b) const {
        Vec d = b - a;
        double len = length(d);
        return {-d.y / len * r_, d.x / len * r_};
    }

    void segment(Vec a, Vec b) {
        Vec n = normal(a, b);
        polygon({a + n, b + n, b - n, a - n});
    }

    void join(Vec prev, Vec v, Vec next, bool insideCurve) {
        Vec n0 = normal(prev, v), n1 = normal(v, next);
        double turn = cross(v - prev, next - v);
        if (std::fabs(turn) < 1e-12 && dot(v - prev, next - v) > 0) return;  // straight on
        LineJoin kind = insideCurve ? LineJoin::Bevel : style_.join;
        if (kind == LineJoin::Round) {
            circle(v);
            return;
        }
        double s = turn > 0 ? -1 : 1;  // the outer side of the turn
        Vec p0 = v + n0 * s, p1 = v + n1 * s;
        if (kind == LineJoin::Miter) {
            Vec bis = n0 + n1;
            double bl = length(bis);
            if (bl > 1e-12) {
                double dist = 2 * r_ * r_ / bl;  // vertex to miter tip
                if (dist <= style_.miterLimit * r_) {
                    polygon({v, p0, v + bis * (s * dist / bl), p1});
                    return;
                }
            }
        }
        polygon({v, p0, p1});
    }

    void cap(Vec end, Vec inner, LineCap kind) {
        if (kind == LineCap::Round) {
            circle(end);
        } else if (kind == LineCap::Square) {
            Vec n = normal(inner, end);
            Vec d{n.y, -n.x};  // along the segment, outwards, length r
            polygon({end + n, end + n + d, end - n + d, end - n});
        }
    }

    // A stroke of zero length: a dot shaped by the start cap.
    void zeroLength(Vec p) {
        if (style_.startCap == LineCap::Round) {
            circle(p);
        } else if (style_.startCap == LineCap::Square) {
            polygon({{p.x - r_, p.y - r_}, {p.x + r_, p.y - r_}, {p.x + r_, p.y + r_}, {p.x - r_, p.y + r_}});
        }
    }

    void circle(Vec c) {
        double a = std::acos(std::max(-1.0, 1 - kFlatness / r_));
        int n = std::clamp(int(std::ceil(std::numbers::pi / a)), 8, 256);
        ring_.clear();
        for (int i = 0; i < n; ++i) {
            double t = 2 * std::numbers::pi * i / n;
            ring_.push_back({c.x + r_ * std::cos(t), c.y + r_ * std::sin(t)});
        }
        polygonRing();
    }

    void polygon(std::initializer_list<Vec> pts) {
        ring_.assign(pts.begin(), pts.end());
        polygonRing();
    }

    // Emits ring_ as a closed contour, turned so all contours wind alike.
    void polygonRing() {
        double area = 0;
        for (size_t i = 0; i < ring_.size(); ++i)
            area += cross(ring_[i], ring_[(i + 1) % ring_.size()]);
        if (area < 0) std::reverse(ring_.begin(), ring_.end());
        for (size_t i = 0; i < ring_.size(); ++i) {
            Vec a = ring_[i], b = ring_[(i + 1) % ring_.size()];
            Edge e;
            e.from = {float(a.x), float(a.y)};
            e.to = {float(b.x), float(b.y)};
            e.fill0 = paint_;
            out_.push_back(e);
        }
    }

    const StrokeStyle& style_;
    double r_;
    uint16_t paint_;
    std::vector<Edge>& out_;
    std::vector<Vertex> points_;
    std::vector<Vec> ring_;
    bool broken_ = false;
};

}  // namespace

void Rasterizer::stroke(std::span<const Polyline> lines, const StrokeStyle& style,
                        uint16_t paintIndex, std::vector<Edge>& out) {
    if (!(style.width > 0) || !std::isfinite(style.width) || paintIndex == 0) return;
    StrokeBuilder builder(style, paintIndex, out);
    for (const Polyline& line : lines)
        if (!line.empty()) builder.polyline(line);
}

}  // namespace swf
