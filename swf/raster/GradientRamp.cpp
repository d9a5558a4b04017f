// Gradient colour tables: 256 colours over ratios 0..255, interpolated between
// the stops in sRGB or in linear RGB.
#include <algorithm>
#include <cmath>

#include "Paint.h"

namespace swf {

namespace {

double toLinear(double c) {
    c /= 255.0;
    return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}

uint8_t fromLinear(double l) {
    double c = l <= 0.0031308 ? l * 12.92 : 1.055 * std::pow(l, 1 / 2.4) - 0.055;
    return uint8_t(std::clamp(std::lround(c * 255.0), 0L, 255L));
}

// Truncated, not rounded: the movies' expected gradients sit up to one step
// below the rounded colours, never above.
uint8_t lerp8(uint8_t a, uint8_t b, double t) {
    return uint8_t(std::clamp(std::floor(a + (b - a) * t), 0.0, 255.0));
}

}  // namespace

std::shared_ptr<const GradientRamp> GradientRamp::build(const Gradient& g) {
    auto ramp = std::make_shared<GradientRamp>();
    const std::vector<GradientStop>& stops = g.stops;
    if (stops.empty()) {
        ramp->colors.fill(Rgba{0, 0, 0, 0});
        ramp->premultiplied.fill(0);
        return ramp;
    }
    bool linear = g.interpolation == InterpolationMode::Linear;
    // Each entry comes from the first stop, in the order given, whose ratio
    // is at or after it, and the stop before that one. Stops whose ratios
    // fall back are not sorted: they only steer the segment that follows
    // them. Where stops share a ratio, the first of them ends the segment
    // below and the last starts the one above.
    for (int k = 0; k < 256; ++k) {
        size_t next = 0;
        while (next < stops.size() && stops[next].ratio < k) ++next;
        Rgba c;
        if (next == 0) {
            c = stops.front().color;
        } else if (next == stops.size()) {
            c = stops.back().color;
        } else {
            const GradientStop& s0 = stops[next - 1];
            const GradientStop& s1 = stops[next];
            double t = double(k - s0.ratio) / double(s1.ratio - s0.ratio);
            if (linear) {
                auto ch = [t](uint8_t a, uint8_t b) {
                    return fromLinear(toLinear(a) + (toLinear(b) - toLinear(a)) * t);
                };
                c = {ch(s0.color.r, s1.color.r), ch(s0.color.g, s1.color.g),
                     ch(s0.color.b, s1.color.b), lerp8(s0.color.a, s1.color.a, t)};
            } else {
                c = {lerp8(s0.color.r, s1.color.r, t), lerp8(s0.color.g, s1.color.g, t),
                     lerp8(s0.color.b, s1.color.b, t), lerp8(s0.color.a, s1.color.a, t)};
            }
        }
        ramp->colors[k] = c;
        ramp->premultiplied[k] = premultiply(c);
    }
    return ramp;
}

}  // namespace swf
