#pragma once
// Quadratic curves as chains of straight segments, in device pixels.
#include <algorithm>
#include <cmath>

namespace swf {

// Largest distance allowed between a curve and its chords, in pixels, for
// the edges of anti-aliased fills. The movies' expected pictures follow
// curves closely, though not exactly: they match chords this fine, not
// coarser ones and not the exact curve.
inline constexpr double kFlatness = 0.07;
// The same for aliased fills, where each pixel is in or out by its centre
// alone, and for the paths that strokes follow (their outlines are then
// filled like any edges).
inline constexpr double kAliasedFlatness = 0.13;
inline constexpr double kStrokeFlatness = 0.13;
// Upper bound on segments per curve, so hostile curves cost a bounded amount.
inline constexpr int kMaxCurveSegments = 1024;

// Number of equal parameter steps that keeps the chords within `flatness`.
// The deviation of a chord over a step h is |p0 - 2 p1 + p2| h^2 / 4.
inline int curveSegments(double x0, double y0, double x1, double y1, double x2, double y2,
                         double flatness = kFlatness) {
    double ddx = x0 - 2 * x1 + x2, ddy = y0 - 2 * y1 + y2;
    double dd2 = ddx * ddx + ddy * ddy;
    const double oneSegment = (4 * flatness) * (4 * flatness);
    if (!(dd2 > oneSegment)) return 1;  // most short curves: no square roots
    double n = std::ceil(std::sqrt(std::sqrt(dd2) / (4 * flatness)));
    return n >= kMaxCurveSegments ? kMaxCurveSegments : int(n);
}

// Calls point(x, y) for the end of each chord of the curve p0 p1 p2, in
// order (p0 itself is not passed; the last point is exactly p2).
template <class PointFn>
void flattenQuadPoints(double x0, double y0, double x1, double y1, double x2, double y2,
                       PointFn&& point, double flatness = kFlatness) {
    int n = curveSegments(x0, y0, x1, y1, x2, y2, flatness);
    double h = 1.0 / n;
    double ax = x0 - 2 * x1 + x2, ay = y0 - 2 * y1 + y2;
    double dx = 2 * (x1 - x0) * h + ax * h * h, dy = 2 * (y1 - y0) * h + ay * h * h;
    double ddx = 2 * ax * h * h, ddy = 2 * ay * h * h;
    double px = x0, py = y0;
    for (int i = 1; i < n; ++i) {
        px += dx;
        py += dy;
        point(px, py);
        dx += ddx;
        dy += ddy;
    }
    point(x2, y2);
}

// Calls line(xa, ya, xb, yb) for each chord of the curve p0 p1 p2.
template <class LineFn>
void flattenQuad(double x0, double y0, double x1, double y1, double x2, double y2, LineFn&& line,
                 double flatness = kFlatness) {
    int n = curveSegments(x0, y0, x1, y1, x2, y2, flatness);
    if (n == 1) {
        line(x0, y0, x2, y2);
        return;
    }
    // Forward differences: B(t + h) - B(t) changes by a constant each step.
    double h = 1.0 / n;
    double ax = x0 - 2 * x1 + x2, ay = y0 - 2 * y1 + y2;
    double dx = 2 * (x1 - x0) * h + ax * h * h, dy = 2 * (y1 - y0) * h + ay * h * h;
    double ddx = 2 * ax * h * h, ddy = 2 * ay * h * h;
    double px = x0, py = y0;
    for (int i = 1; i < n; ++i) {
        double nx = px + dx, ny = py + dy;
        line(px, py, nx, ny);
        px = nx;
        py = ny;
        dx += ddx;
        dy += ddy;
    }
    line(px, py, x2, y2);
}

}  // namespace swf
