#include "ColorMatrix.h"

#include <algorithm>
#include <cmath>

#include "PixelOps.h"

namespace swf {

namespace {

uint8_t toByte(float v) {
    if (!(v > 0)) return 0;  // NaN too
    return uint8_t(std::min(v, 255.0f) + 0.5f);
}

}  // namespace

void applyColorMatrix(const Surface& surface, const float matrix[20]) {
    // A transparent pixel comes out the same everywhere: worked out once.
    uint32_t fromClear = 0;
    bool clearKnown = false;
    for (int y = 0; y < surface.height; ++y) {
        uint32_t* row = surface.row(y);
        for (int x = 0; x < surface.width; ++x) {
            uint32_t p = row[x];
            if (p == 0 && clearKnown) {
                row[x] = fromClear;
                continue;
            }
            Rgba c = pixel::unpremultiply(p);
            float in[4] = {float(c.r), float(c.g), float(c.b), float(c.a)};
            uint8_t out[4];
            for (int k = 0; k < 4; ++k) {
                const float* m = matrix + k * 5;
                out[k] = toByte(m[0] * in[0] + m[1] * in[1] + m[2] * in[2] + m[3] * in[3] + m[4]);
            }
            row[x] = premultiply({out[0], out[1], out[2], out[3]});
            if (p == 0) {
                fromClear = row[x];
                clearKnown = true;
            }
        }
    }
}

}  // namespace swf
