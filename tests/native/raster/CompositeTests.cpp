// Compositing a layer onto the surface below: source-over, with the layer's
// opacity and a mask's coverage.
#include <gtest/gtest.h>

#include <optional>
#include <vector>

#include "swf/raster/Composite.h"
#include "swf/raster/PixelOps.h"

namespace {

struct Case {
    const char* name;
    uint32_t source, destination;
    uint8_t alpha;
    std::optional<uint8_t> coverage;
};

// What one pixel must come to, written out: the source scaled by the layer's
// opacity and the coverage, then over the destination.
uint32_t expected(const Case& c) {
    uint32_t s = swf::pixel::scale(c.source, swf::pixel::toScale(c.alpha));
    if (c.coverage) s = swf::pixel::scale(s, swf::pixel::toScale(*c.coverage));
    return s + swf::pixel::scale(c.destination, swf::pixel::toScale(255 - (s >> 24)));
}

TEST(Composite, SourceOverWithOpacityAndMask) {
    const Case cases[] = {
        {"opaque source replaces", 0xFFFF0000, 0xFF0000FF, 255, std::nullopt},
        {"transparent source leaves", 0x00000000, 0xFF0000FF, 255, std::nullopt},
        {"half source mixes", 0x80800000, 0xFF0000FF, 255, std::nullopt},
        {"half opacity", 0xFFFF0000, 0xFF0000FF, 128, std::nullopt},
        {"zero opacity leaves", 0xFFFF0000, 0xFF0000FF, 0, std::nullopt},
        {"over a transparent backdrop", 0x80402010, 0x00000000, 255, std::nullopt},
        {"masked out", 0xFFFF0000, 0xFF0000FF, 255, 0},
        {"half covered", 0xFFFF0000, 0xFF0000FF, 255, 128},
        {"half covered, half opacity", 0xFF00FF00, 0x80000080, 128, 128},
    };
    for (const Case& c : cases) {
        // A 3 x 2 layer onto the middle of a 5 x 4 surface.
        std::vector<uint32_t> layer(6, c.source), below(20, c.destination);
        std::vector<uint8_t> cover(6, c.coverage.value_or(255));
        swf::Surface source{layer.data(), 3, 2, 3};
        swf::Surface destination{below.data() + 5 + 1, 3, 2, 5};
        swf::Mask mask{cover.data(), 3, 2, 3};
        swf::composite(source, destination, {swf::BlendMode::Normal, c.alpha},
                       c.coverage ? &mask : nullptr);
        for (int y = 0; y < 4; ++y)
            for (int x = 0; x < 5; ++x) {
                bool inside = x >= 1 && x < 4 && y >= 1 && y < 3;
                EXPECT_EQ(below[size_t(y * 5 + x)], inside ? expected(c) : c.destination)
                    << c.name << " at " << x << "," << y;
            }
    }
}

}  // namespace
