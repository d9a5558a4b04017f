#pragma once
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "swf/image/Image.h"

namespace image_fixtures {

// Each of the four channels of two 0xAARRGGBB pixels within `tolerance`.
inline testing::AssertionResult pixelNear(uint32_t actual, uint32_t expected, int tolerance = 0) {
    for (int shift = 0; shift < 32; shift += 8) {
        int a = int(actual >> shift & 0xFF), e = int(expected >> shift & 0xFF);
        if (std::abs(a - e) > tolerance) {
            char text[64];
            std::snprintf(text, sizeof text, "%08X, expected %08X (+-%d)", actual, expected,
                          tolerance);
            return testing::AssertionFailure() << text;
        }
    }
    return testing::AssertionSuccess();
}

// Every pixel of the image within `tolerance` of one colour.
inline testing::AssertionResult allPixelsNear(const swf::Image& image, uint32_t expected,
                                              int tolerance = 0) {
    for (int y = 0; y < image.height; ++y)
        for (int x = 0; x < image.width; ++x)
            if (auto r = pixelNear(image.at(x, y), expected, tolerance); !r)
                return r << " at (" << x << ", " << y << ")";
    return testing::AssertionSuccess();
}

}  // namespace image_fixtures
