// The displacement map filter against a plain reference computation, and
// what a uniform map does to a picture.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <vector>

#include "swf/raster/DisplacementMap.h"

namespace {

using swf::Displacement;
using Edge = swf::Displacement::Edge;

std::vector<uint32_t> randomOpaque(size_t n, uint32_t seed) {
    std::mt19937 rng(seed);
    std::vector<uint32_t> out(n);
    for (uint32_t& p : out) p = 0xFF000000u | (rng() & 0xFFFFFFu);
    return out;
}

// The map's straight channel value, worked out in floating point.
double straight(uint32_t p, uint32_t component) {
    double a = double(p >> 24);
    if (component == 8) return a;
    if (component == 0) return 128;
    int shift = component == 1 ? 16 : component == 2 ? 8 : 0;
    return a == 0 ? 0 : std::min(255.0, std::round(double((p >> shift) & 255) * 255 / a));
}

// Each pixel under the map read from where the map sends it.
std::vector<uint32_t> reference(const std::vector<uint32_t>& in, int w, int h,
                                const std::vector<uint32_t>& map, int mw, int mh,
                                const Displacement& d) {
    std::vector<uint32_t> out = in;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            int mx = x - int(d.mapX), my = y - int(d.mapY);
            if (mx < 0 || my < 0 || mx >= mw || my >= mh) continue;
            uint32_t m = map[size_t(my * mw + mx)];
            int sx = x + int(std::floor((straight(m, d.componentX) - 128) * d.scaleX / 256));
            int sy = y + int(std::floor((straight(m, d.componentY) - 128) * d.scaleY / 256));
            bool inside = sx >= 0 && sy >= 0 && sx < w && sy < h;
            if (!inside && d.edge == Edge::Color) {
                out[size_t(y * w + x)] = d.outside;
                continue;
            }
            if (!inside && d.edge == Edge::Wrap) sx = ((sx % w) + w) % w, sy = ((sy % h) + h) % h;
            if (!inside && d.edge == Edge::Clamp)
                sx = std::clamp(sx, 0, w - 1), sy = std::clamp(sy, 0, h - 1);
            if (!inside && d.edge == Edge::Ignore) sx = x, sy = y;
            out[size_t(y * w + x)] = in[size_t(sy * w + sx)];
        }
    return out;
}

TEST(DisplacementMap, MatchesThePlainComputation) {
    const int w = 11, h = 9, mw = 7, mh = 6;
    const std::vector<uint32_t> picture = randomOpaque(size_t(w * h), 1);
    // A half-transparent map, so straight channels differ from stored ones.
    std::vector<uint32_t> map = randomOpaque(size_t(mw * mh), 2);
    for (size_t i = 0; i < map.size(); i += 3) {
        uint32_t a = 96 + uint32_t(i % 150);
        auto ch = [&](int s) { return ((map[i] >> s & 255) * a / 255) << s; };
        map[i] = a << 24 | ch(16) | ch(8) | ch(0);
    }
    struct Case {
        const char* name;
        float mapX, mapY;
        uint32_t componentX, componentY;
        float scaleX, scaleY;
        Edge edge;
    } cases[] = {
        {"wrap, red and green", 2, 1, 1, 2, 20, -30, Edge::Wrap},
        {"clamp, blue and alpha", -2, 3, 4, 8, 40, 17, Edge::Clamp},
        {"ignore, far", 5, -1, 2, 1, 300, 250, Edge::Ignore},
        {"colour, negative scales", 0, 0, 1, 4, -64, -90, Edge::Color},
        {"no channel named", 1, 1, 0, 0, 100, 100, Edge::Wrap},
    };
    for (const Case& c : cases) {
        Displacement d;
        d.map = map.data();
        d.mapWidth = mw;
        d.mapHeight = mh;
        d.mapX = c.mapX;
        d.mapY = c.mapY;
        d.componentX = c.componentX;
        d.componentY = c.componentY;
        d.scaleX = c.scaleX;
        d.scaleY = c.scaleY;
        d.edge = c.edge;
        d.outside = 0x80402010;
        std::vector<uint32_t> got = picture;
        swf::applyDisplacement({got.data(), w, h, w}, d);
        EXPECT_EQ(got, reference(picture, w, h, map, mw, mh, d)) << c.name;
    }
}

TEST(DisplacementMap, AUniformMapMovesThePicture) {
    // Columns 0..5 of one row; red 255 at scale 4 reads one pixel to the
    // right (127 * 4 / 256 = 1.98), red 0 two to the left.
    const std::vector<uint32_t> row = {0xFF000000, 0xFF000001, 0xFF000002,
                                       0xFF000003, 0xFF000004, 0xFF000005};
    struct Case {
        uint32_t mapPixel;
        Edge edge;
        std::vector<uint32_t> want;
    } cases[] = {
        {0xFFFF0000, Edge::Clamp, {1, 2, 3, 4, 5, 5}},
        {0xFFFF0000, Edge::Wrap, {1, 2, 3, 4, 5, 0}},
        {0xFF000000, Edge::Ignore, {0, 1, 0, 1, 2, 3}},
        {0xFF800000, Edge::Color, {0, 1, 2, 3, 4, 5}},  // the middle moves nothing
    };
    for (const Case& c : cases) {
        std::vector<uint32_t> map(6, c.mapPixel), got = row;
        Displacement d;
        d.map = map.data();
        d.mapWidth = 6;
        d.mapHeight = 1;
        d.componentX = 1;
        d.scaleX = 4;
        d.edge = c.edge;
        swf::applyDisplacement({got.data(), 6, 1, 6}, d);
        for (uint32_t& p : got) p &= 0xFF;
        EXPECT_EQ(got, c.want) << std::hex << c.mapPixel << " mode " << int(c.edge);
    }
}

}  // namespace
