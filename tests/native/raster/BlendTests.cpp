// The blending shortcuts against the general formulas they stand in for.
#include <gtest/gtest.h>

#include <vector>

#include "swf/raster/PixelOps.h"
#include "swf/raster/SpanBlend.h"

using namespace swf;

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

// Span fills store in overlapping 16-byte steps: every length and alignment
// must write its pixels and nothing on either side.
TEST(Blend, SpanFillWritesExactlyItsPixels) {
    constexpr uint32_t kGuard = 0x12345678u, kColor = 0xFFAABBCCu;
    for (int offset = 0; offset < 4; ++offset)
        for (int len = 0; len <= 70; ++len) {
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

}  // namespace
