#pragma once
// Small surfaces and shape builders for the rasteriser tests.
#include <cstdint>
#include <vector>

#include "swf/raster/Rasterizer.h"

namespace raster_test {

struct Canvas {
    int width, height;
    std::vector<uint32_t> pixels;
    Canvas(int w, int h, uint32_t fill = 0) : width(w), height(h), pixels(size_t(w) * h, fill) {}
    swf::Surface surface() { return {pixels.data(), width, height, width}; }
    uint32_t at(int x, int y) const { return pixels[size_t(y) * width + x]; }
    uint32_t alpha(int x, int y) const { return at(x, y) >> 24; }
    uint32_t red(int x, int y) const { return (at(x, y) >> 16) & 255; }
    uint32_t green(int x, int y) const { return (at(x, y) >> 8) & 255; }
    uint32_t blue(int x, int y) const { return at(x, y) & 255; }
};

// A closed polygon as line edges with the given fills.
inline void addPolygon(std::vector<swf::Edge>& out, std::initializer_list<swf::Point> pts,
                       uint16_t fill0, uint16_t fill1 = 0) {
    std::vector<swf::Point> v(pts);
    for (size_t i = 0; i < v.size(); ++i) {
        swf::Edge e;
        e.from = v[i];
        e.to = v[(i + 1) % v.size()];
        e.fill0 = fill0;
        e.fill1 = fill1;
        out.push_back(e);
    }
}

inline void addRect(std::vector<swf::Edge>& out, float x0, float y0, float x1, float y1,
                    uint16_t fill0, uint16_t fill1 = 0) {
    addPolygon(out, {{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}}, fill0, fill1);
}

inline swf::Paint solid(uint8_t r, uint8_t g, uint8_t b, uint8_t a = 255) {
    swf::Paint p;
    p.color = {r, g, b, a};
    return p;
}

}  // namespace raster_test
