#include "DisplacementMap.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace swf {

namespace {

// The straight value of the first channel `component` names, or 128.
int channelOf(uint32_t premultiplied, uint32_t component) {
    const int a = int(premultiplied >> 24);
    int shift = -1;
    if (component & 1)
        shift = 16;
    else if (component & 2)
        shift = 8;
    else if (component & 4)
        shift = 0;
    else if (component & 8)
        return a;
    if (shift < 0) return 128;
    if (a == 0) return 0;
    const int c = int(premultiplied >> shift) & 255;
    return std::min(255, (c * 255 + a / 2) / a);
}

int wrapped(int v, int size) {
    v %= size;
    return v < 0 ? v + size : v;
}

}  // namespace

void applyDisplacement(const Surface& surface, const Displacement& d) {
    const int w = surface.width, h = surface.height;
    if (w <= 0 || h <= 0 || !d.map || d.mapWidth <= 0 || d.mapHeight <= 0) return;
    if (!std::isfinite(d.mapX) || !std::isfinite(d.mapY) || !std::isfinite(d.scaleX) ||
        !std::isfinite(d.scaleY))
        return;
    // The map's corner on whole pixels, and the part of the picture it covers.
    const long mapX = std::lround(std::fmax(-1e9f, std::fmin(1e9f, d.mapX)));
    const long mapY = std::lround(std::fmax(-1e9f, std::fmin(1e9f, d.mapY)));
    const int x0 = int(std::max<long>(0, mapX)), y0 = int(std::max<long>(0, mapY));
    const int x1 = int(std::min<long>(w, mapX + d.mapWidth));
    const int y1 = int(std::min<long>(h, mapY + d.mapHeight));
    if (x0 >= x1 || y0 >= y1) return;
    // Pixels are read from the picture as it was before any moved.
    std::vector<uint32_t> before(size_t(w) * size_t(h));
    for (int y = 0; y < h; ++y)
        std::copy_n(surface.row(y), w, before.begin() + std::ptrdiff_t(y) * w);
    auto source = [&](int x, int y) { return before[size_t(y) * size_t(w) + size_t(x)]; };
    for (int y = y0; y < y1; ++y) {
        const uint32_t* mapRow = d.map + size_t(y - mapY) * size_t(d.mapWidth);
        uint32_t* out = surface.row(y);
        for (int x = x0; x < x1; ++x) {
            const uint32_t m = mapRow[x - mapX];
            const int dx = int(std::floor((channelOf(m, d.componentX) - 128) * d.scaleX / 256));
            const int dy = int(std::floor((channelOf(m, d.componentY) - 128) * d.scaleY / 256));
            int sx = x + dx, sy = y + dy;
            if (sx < 0 || sy < 0 || sx >= w || sy >= h) {
                switch (d.edge) {
                    case Displacement::Edge::Wrap:
                        sx = wrapped(sx, w);
                        sy = wrapped(sy, h);
                        break;
                    case Displacement::Edge::Clamp:
                        sx = std::clamp(sx, 0, w - 1);
                        sy = std::clamp(sy, 0, h - 1);
                        break;
                    case Displacement::Edge::Ignore:
                        sx = x;
                        sy = y;
                        break;
                    case Displacement::Edge::Color:
                        out[x] = d.outside;
                        continue;
                }
            }
            out[x] = source(sx, sy);
        }
    }
}

}  // namespace swf
