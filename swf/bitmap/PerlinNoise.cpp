#include "PerlinNoise.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>

namespace swf::bitmap {

namespace {

// More octaves add nothing a channel's 8 bits can show.
constexpr int kMaxOctaves = 24;

// One channel's lattice: a shuffled table of 256 indices and a unit
// gradient for each.
struct Lattice {
    std::array<uint8_t, 256> order;
    std::array<double, 256> gx, gy;

    explicit Lattice(ParkMiller& random) {
        for (int i = 0; i < 256; ++i) {
            order[size_t(i)] = uint8_t(i);
            const double angle = double(random.next() % 65536) / 65536 * 2 * std::numbers::pi;
            gx[size_t(i)] = std::cos(angle);
            gy[size_t(i)] = std::sin(angle);
        }
        for (int i = 255; i > 0; --i) std::swap(order[size_t(i)], order[random.next() % (i + 1)]);
    }

    // The gradient's dot product with (dx, dy) at lattice point (i, j).
    double corner(long i, long j, double dx, double dy) const {
        const uint8_t h = order[uint8_t(order[uint8_t(i)] + uint8_t(j))];
        return gx[h] * dx + gy[h] * dy;
    }

    // Noise in about -1..1 at (x, y); lattice points repeat every `period`
    // cells where it is positive.
    double at(double x, double y, long periodX, long periodY) const {
        const double fx = std::floor(x), fy = std::floor(y);
        const double dx = x - fx, dy = y - fy;
        long i0 = long(fx), j0 = long(fy), i1 = i0 + 1, j1 = j0 + 1;
        auto wrap = [](long v, long period) {
            if (period <= 0) return v;
            v %= period;
            return v < 0 ? v + period : v;
        };
        i0 = wrap(i0, periodX), i1 = wrap(i1, periodX);
        j0 = wrap(j0, periodY), j1 = wrap(j1, periodY);
        auto fade = [](double t) { return t * t * t * (t * (t * 6 - 15) + 10); };
        const double u = fade(dx), v = fade(dy);
        const double top = std::lerp(corner(i0, j0, dx, dy), corner(i1, j0, dx - 1, dy), u);
        const double bottom =
            std::lerp(corner(i0, j1, dx, dy - 1), corner(i1, j1, dx - 1, dy - 1), u);
        return std::lerp(top, bottom, v) * std::numbers::sqrt2;
    }
};

}  // namespace

void perlinNoise(BitmapPixels& pixels, const PerlinOptions& o) {
    const int w = pixels.width(), h = pixels.height();
    ParkMiller random(o.seed);
    // Red, green, blue and alpha each have a lattice of their own.
    const std::array<Lattice, 4> lattices{Lattice(random), Lattice(random), Lattice(random),
                                          Lattice(random)};
    const int octaves = std::clamp(o.octaves, 0, kMaxOctaves);
    auto finite = [](double v) { return std::isfinite(v) ? v : 0.0; };
    const double baseX = std::fabs(finite(o.baseX)), baseY = std::fabs(finite(o.baseY));
    // The noise of lattice `c` at pixel (x, y), 0..255.
    auto value = [&](const Lattice& lattice, int x, int y) {
        double sum = 0, weight = 0, amplitude = 1, frequency = 1;
        for (int k = 0; k < octaves; ++k, amplitude /= 2, frequency *= 2) {
            const PerlinOptions::Offset off =
                size_t(k) < o.offsets.size() ? o.offsets[size_t(k)] : PerlinOptions::Offset{};
            // A base of 0 gives no variation along that side.
            const double sx = baseX > 0 ? frequency / baseX : 0;
            const double sy = baseY > 0 ? frequency / baseY : 0;
            const long periodX = o.stitch ? std::max(1L, std::lround(w * sx)) : 0;
            const long periodY = o.stitch ? std::max(1L, std::lround(h * sy)) : 0;
            const double n =
                lattice.at((x + finite(off.x)) * sx, (y + finite(off.y)) * sy, periodX, periodY);
            sum += (o.fractal ? n : std::fabs(n)) * amplitude;
            weight += amplitude;
        }
        if (weight == 0) return uint32_t(o.fractal ? 128 : 0);
        const double level = o.fractal ? (sum / weight + 1) * 127.5 : sum / weight * 255;
        return uint32_t(std::clamp(std::lround(level), 0L, 255L));
    };
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            uint32_t r = 0, g = 0, b = 0, a = 255;
            if (o.grey) {
                r = g = b = value(lattices[0], x, y);
            } else {
                if (o.channels & Red) r = value(lattices[0], x, y);
                if (o.channels & Green) g = value(lattices[1], x, y);
                if (o.channels & Blue) b = value(lattices[2], x, y);
            }
            if (o.channels & Alpha) a = value(lattices[3], x, y);
            pixels.setPixel32(x, y, a << 24 | r << 16 | g << 8 | b);
        }
}

}  // namespace swf::bitmap
