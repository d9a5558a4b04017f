// The blending shortcuts against the general formulas they stand in for.
#include <gtest/gtest.h>

#include <vector>

#include "Canvas.h"
#include "swf/raster/PixelOps.h"
#include "swf/raster/SpanBlend.h"

using namespace swf;
using namespace raster_test;

namespace {

TEST(Blend, OpaqueSourceShortcutMatchesGeneralCoverageBlend) {
    const uint32_t sources[] = {0xFF000000u, 0xFFFFFFFFu, 0xFF12A4E7u, 0xFF808080u};
    const uint32_t backdrops[] = {0x00000000u, 0xFFFFFFFFu, 0x80402010u, 0xFF3C9D01u};
    for (uint32_t src : sources)
        for (uint32_t dst : backdrops)
            for (uint32_t a = 0; a < 256; ++a)
                ASSERT_EQ(pixel::opaqueOverWithCoverage(src, dst, a),
                          pixel::overWithCoverage(src, dst, a))
                    << std::hex << src << " over " << dst << " at " << std::dec << a;
}

// Span fills store in overlapping 16-byte steps, and long ones with the
// string store: every length and alignment must write its pixels and
// nothing on either side.
TEST(Blend, SpanFillWritesExactlyItsPixels) {
    constexpr uint32_t kGuard = 0x12345678u, kColor = 0xFFAABBCCu;
    std::vector<int> lengths;
    for (int len = 0; len <= 70; ++len) lengths.push_back(len);
    for (int len : {255, 256, 257, 1000, 4099}) lengths.push_back(len);
    for (int offset = 0; offset < 4; ++offset)
        for (int len : lengths) {
            std::vector<uint32_t> buf(size_t(len) + 16, kGuard);
            uint32_t* d = buf.data() + 4 + offset;
            span::fill(d, len, kColor);
            for (int i = 0; i < int(buf.size()); ++i) {
                bool inside = buf.data() + i >= d && buf.data() + i < d + len;
                ASSERT_EQ(buf[size_t(i)], inside ? kColor : kGuard)
                    << "offset " << offset << " len " << len << " at " << i;
            }
        }
}

// An opaque solid fill without a clip takes a shorter road than other fills;
// a clip that hides nothing sends the same draw down the general one. Both
// must leave the same pixels, over an opaque and a translucent backdrop.
TEST(Blend, OpaqueSolidFillMatchesTheGeneralPath) {
    std::vector<Edge> edges;
    addPolygon(edges, {{3.3f, 1.7f}, {60.2f, 9.1f}, {41.6f, 38.4f}, {7.9f, 30.25f}}, 1);
    addRect(edges, 20.5f, 12.25f, 30.75f, 22.6f, 0, 1);  // a hole
    std::vector<uint8_t> open(64 * 40, 255);
    const Mask noClip{open.data(), 64, 40, 64};
    const Paint paint = solid(200, 40, 90);
    for (uint32_t backdrop : {0xFF204060u, 0x80102030u}) {
        Canvas fast(64, 40, backdrop), general(64, 40, backdrop);
        Rasterizer().fill(fast.surface(), edges, {&paint, 1});
        Rasterizer().fill(general.surface(), edges, {&paint, 1}, &noClip);
        EXPECT_EQ(fast.pixels, general.pixels) << std::hex << backdrop;
        EXPECT_NE(fast.pixels, Canvas(64, 40, backdrop).pixels);
    }
}

}  // namespace
