#include "ui/StockGlyphs.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <initializer_list>
#include <utility>
#include <vector>

namespace ui {

namespace {

constexpr int kSize = 16;

struct Point {
    double x, y;
};

double DistanceToSegment(Point p, Point a, Point b) {
    double dx = b.x - a.x, dy = b.y - a.y;
    double t = ((p.x - a.x) * dx + (p.y - a.y) * dy) / (dx * dx + dy * dy);
    t = std::clamp(t, 0.0, 1.0);
    return std::hypot(p.x - (a.x + t * dx), p.y - (a.y + t * dy));
}

// Thick strokes in one colour, smoothed at their edges through the alpha channel.
Bitmap Strokes(COLORREF ink, double width,
               std::initializer_list<std::pair<Point, Point>> segments) {
    std::vector<std::uint32_t> pixels(kSize * kSize);
    for (int y = 0; y < kSize; ++y) {
        for (int x = 0; x < kSize; ++x) {
            Point centre{x + 0.5, y + 0.5};
            double distance = 1e9;
            for (const auto& [a, b] : segments)
                distance = std::min(distance, DistanceToSegment(centre, a, b));
            double cover = std::clamp(width / 2 + 0.5 - distance, 0.0, 1.0);
            auto mix = [&](int shift) {
                double i = (ink >> shift) & 0xFF;
                return static_cast<std::uint32_t>(std::lround(i * cover));
            };
            // COLORREF holds red in its low byte; the pixels are 0xAARRGGBB, premultiplied.
            auto alpha = static_cast<std::uint32_t>(std::lround(cover * 255));
            pixels[y * kSize + x] = alpha << 24 | mix(0) << 16 | mix(8) << 8 | mix(16);
        }
    }
    return Bitmap::FromPixels(kSize, kSize, pixels.data());
}

}  // namespace

Bitmap OkGlyph() {
    return Strokes(RGB(0x1E, 0x8C, 0x3A), 2.6,
                   {{{2.5, 8.5}, {6.5, 12.5}}, {{6.5, 12.5}, {13.5, 3.5}}});
}

Bitmap CancelGlyph() {
    return Strokes(RGB(0xC8, 0x24, 0x24), 2.4,
                   {{{3.5, 3.5}, {12.5, 12.5}}, {{12.5, 3.5}, {3.5, 12.5}}});
}

}  // namespace ui
