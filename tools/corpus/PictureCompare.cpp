/*
 * Compares two pictures with one shared per-pixel test, either counting the differing pixels or
 * drawing them. For pictures of equal size the red pixels are exactly those counted. When sizes
 * differ, the count covers the larger extent while the drawing shows only the common area.
 */
#include "PictureCompare.h"

#include <algorithm>
#include <cstdlib>

namespace corpus {
namespace {

bool isOutlier(const uint8_t* a, const uint8_t* b, int tolerance) {
    // The limit itself still passes: at tolerance 2, 100 against 102 is equal and 100 against 103
    // is not.
    for (int c = 0; c < 4; ++c)
        if (std::abs(int(a[c]) - int(b[c])) > tolerance) return true;
    return false;
}

}  // namespace

long countOutliers(const native::RgbaPicture& actual, const native::RgbaPicture& expected,
                   int tolerance) {
    // Takes the larger of each dimension: 10 x 20 against 15 x 10 gives 15 * 20 = 300.
    if (actual.width != expected.width || actual.height != expected.height)
        return long(std::max(actual.width, expected.width)) *
               std::max(actual.height, expected.height);
    long outliers = 0;
    for (int y = 0; y < actual.height; ++y)
        for (int x = 0; x < actual.width; ++x)
            outliers += isOutlier(actual.pixel(x, y), expected.pixel(x, y), tolerance);
    return outliers;
}

native::RgbaPicture differencePicture(const native::RgbaPicture& actual, const native::RgbaPicture& expected,
                                   int tolerance) {
    native::RgbaPicture out;
    out.width = std::min(actual.width, expected.width);
    out.height = std::min(actual.height, expected.height);
    out.rgba.resize(size_t(out.width) * size_t(out.height) * 4);
    uint8_t* dst = out.rgba.data();
    for (int y = 0; y < out.height; ++y) {
        for (int x = 0; x < out.width; ++x, dst += 4) {
            const uint8_t* a = actual.pixel(x, y);
            const uint8_t* e = expected.pixel(x, y);
            if (isOutlier(a, e, tolerance)) {
                dst[0] = 255, dst[1] = 0, dst[2] = 0;
            } else {
                // The three channels add at most 765 / 12 = 63, so black becomes 192, white 255,
                // and the byte cannot overflow.
                uint8_t grey = uint8_t(192 + (e[0] + e[1] + e[2]) / 12);
                dst[0] = dst[1] = dst[2] = grey;
            }
            // Always opaque, so a pixel that differs in alpha alone still shows as red.
            dst[3] = 255;
        }
    }
    return out;
}

}  // namespace corpus
