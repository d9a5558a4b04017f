#include "Composite.h"

#include <algorithm>

#include "PixelOps.h"

namespace swf {

void composite(const Surface& source, const Surface& destination, const CompositeOp& op,
               const Mask* mask) {
    int width = std::min(source.width, destination.width);
    int height = std::min(source.height, destination.height);
    if (mask) {
        width = std::min(width, mask->width);
        height = std::min(height, mask->height);
    }
    if (op.alpha == 0 || width <= 0 || height <= 0) return;
    uint32_t alphaScale = pixel::toScale(op.alpha);
    for (int y = 0; y < height; ++y) {
        const uint32_t* src = source.row(y);
        uint32_t* dst = destination.row(y);
        const uint8_t* cover = mask ? mask->coverage + std::ptrdiff_t(y) * mask->stride : nullptr;
        for (int x = 0; x < width; ++x) {
            uint32_t s = src[x];
            if (s == 0) continue;
            if (op.alpha != 255) s = pixel::scale(s, alphaScale);
            if (cover) {
                if (cover[x] == 0) continue;
                s = pixel::scale(s, pixel::toScale(cover[x]));
            }
            dst[x] = pixel::over(s, dst[x]);
        }
    }
}

}  // namespace swf
