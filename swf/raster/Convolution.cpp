#include "Convolution.h"

#include <algorithm>
#include <cmath>

#include "PixelOps.h"

namespace swf {

void applyConvolution(const Surface& surface, const Convolution& c) {
    int w = surface.width, h = surface.height;
    if (c.columns <= 0 || c.rows <= 0 || c.columns > kMaxConvolutionSide ||
        c.rows > kMaxConvolutionSide || size_t(c.columns * c.rows) > c.matrix.size() || w <= 0 ||
        h <= 0)
        return;
    std::vector<float> weights(c.matrix.begin(), c.matrix.begin() + c.columns * c.rows);
    for (float& v : weights)
        if (!std::isfinite(v)) v = 0;
    float divisor = std::isfinite(c.divisor) && c.divisor != 0 ? c.divisor : 1;
    float bias = std::isfinite(c.bias) ? c.bias : 0;
    std::vector<Rgba> straight(size_t(w) * size_t(h));
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            straight[size_t(y) * size_t(w) + size_t(x)] = pixel::unpremultiply(surface.row(y)[x]);
    auto at = [&](int x, int y) -> Rgba {
        if (x < 0 || y < 0 || x >= w || y >= h) {
            if (!c.clamp) return c.outside;
            x = std::clamp(x, 0, w - 1);
            y = std::clamp(y, 0, h - 1);
        }
        return straight[size_t(y) * size_t(w) + size_t(x)];
    };
    auto toByte = [&](float sum) -> uint8_t {
        float v = sum / divisor + bias;
        if (!(v > 0)) return 0;
        return uint8_t(std::min(v, 255.0f) + 0.5f);
    };
    int cx = c.columns / 2, cy = c.rows / 2;
    for (int y = 0; y < h; ++y) {
        uint32_t* row = surface.row(y);
        for (int x = 0; x < w; ++x) {
            float sum[4] = {0, 0, 0, 0};
            for (int j = 0; j < c.rows; ++j)
                for (int i = 0; i < c.columns; ++i) {
                    float k = weights[size_t(j * c.columns + i)];
                    if (k == 0) continue;
                    Rgba p = at(x + i - cx, y + j - cy);
                    sum[0] += k * float(p.r);
                    sum[1] += k * float(p.g);
                    sum[2] += k * float(p.b);
                    sum[3] += k * float(p.a);
                }
            Rgba out{toByte(sum[0]), toByte(sum[1]), toByte(sum[2]), toByte(sum[3])};
            if (c.preserveAlpha) out.a = straight[size_t(y) * size_t(w) + size_t(x)].a;
            row[x] = premultiply(out);
        }
    }
}

}  // namespace swf
