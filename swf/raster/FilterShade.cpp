#include "FilterShade.h"

#include <algorithm>
#include <cstring>

#include "PixelOps.h"

namespace swf {

void shiftedAlpha(const Surface& source, int dx, int dy, bool invert, uint8_t* out) {
    int w = source.width, h = source.height;
    uint8_t outside = invert ? 255 : 0;
    for (int y = 0; y < h; ++y) {
        uint8_t* dst = out + std::ptrdiff_t(y) * w;
        int sy = y - dy;
        if (sy < 0 || sy >= h) {
            std::memset(dst, outside, size_t(w));
            continue;
        }
        const uint32_t* src = source.row(sy);
        for (int x = 0; x < w; ++x) {
            int sx = x - dx;
            uint8_t a = sx >= 0 && sx < w ? uint8_t(src[sx] >> 24) : 0;
            dst[x] = invert ? uint8_t(255 - a) : a;
        }
    }
}

void strengthen(uint8_t* plane, size_t count, float strength) {
    if (!(strength > 0)) strength = 0;
    strength = std::min(strength, 255.0f);
    if (strength == 1) return;
    uint8_t table[256];
    for (int i = 0; i < 256; ++i) table[i] = uint8_t(std::min(255.0f, float(i) * strength));
    for (size_t i = 0; i < count; ++i) plane[i] = table[plane[i]];
}

void bevelLevels(const uint8_t* blurred, int width, int height, int dx, int dy, float strength,
                 uint8_t* out) {
    if (!(strength > 0)) strength = 0;
    strength = std::min(strength, 255.0f);
    auto at = [&](int x, int y) -> int {
        if (x < 0 || y < 0 || x >= width || y >= height) return 0;
        return blurred[std::ptrdiff_t(y) * width + x];
    };
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            float diff = float(at(x + dx, y + dy) - at(x - dx, y - dy)) * strength;
            diff = std::clamp(diff, -255.0f, 255.0f);
            out[std::ptrdiff_t(y) * width + x] = uint8_t(int(diff + 255.0f + 1.0f) / 2);
        }
}

void solidTable(Rgba color, uint32_t table[256]) {
    uint32_t full = premultiply(color);
    for (int i = 0; i < 256; ++i) table[i] = pixel::scale(full, pixel::toScale(uint32_t(i)));
}

void bevelTable(Rgba shadow, Rgba highlight, uint32_t table[256]) {
    uint32_t dark = premultiply(shadow), light = premultiply(highlight);
    for (int i = 0; i < 256; ++i) {
        // 128 is neither; 0 and 255 are full shadow and full highlight.
        int strength = i < 128 ? (128 - i) * 255 / 128 : (i - 128) * 255 / 127;
        table[i] = pixel::scale(i < 128 ? dark : light, pixel::toScale(uint32_t(strength)));
    }
}

void compositeShade(const Surface& layer, const uint8_t* levels, const uint32_t table[256],
                    const ShadeMode& mode) {
    for (int y = 0; y < layer.height; ++y) {
        uint32_t* row = layer.row(y);
        const uint8_t* level = levels + std::ptrdiff_t(y) * layer.width;
        for (int x = 0; x < layer.width; ++x) {
            uint32_t own = row[x], shade = table[level[x]];
            uint32_t ownAlpha = own >> 24;
            if (mode.inner)
                shade = pixel::scale(shade, pixel::toScale(ownAlpha));
            else if (mode.knockout)
                shade = pixel::scale(shade, pixel::toScale(255 - ownAlpha));
            if (mode.knockout || mode.hideObject)
                row[x] = shade;
            else if (mode.inner || mode.onTop)
                row[x] = pixel::over(shade, own);
            else
                row[x] = pixel::over(own, shade);
        }
    }
}

}  // namespace swf
