#include <gtest/gtest.h>

#include "ImageFixtures.h"
#include "swf/image/Inflate.h"

namespace {

using namespace image_fixtures;

TEST(InflateBounded, StopsAtTheLimit) {
    Bytes big(3'000'000);
    for (size_t i = 0; i < big.size(); ++i) big[i] = uint8_t(i * 7 / 5);
    Bytes compressed = zlibCompress(big);
    for (size_t limit : {size_t(1), size_t(65536), size_t(65537), size_t(2'999'999)}) {
        Bytes out = swf::inflateBounded(compressed, limit);
        ASSERT_EQ(out.size(), limit);
        EXPECT_TRUE(std::equal(out.begin(), out.end(), big.begin()));
    }
    EXPECT_EQ(swf::inflateBounded(compressed, 5'000'000), big);
}

TEST(InflateBounded, BrokenStreamsGiveWhatCameOut) {
    Bytes data(200'000, 9);
    Bytes compressed = zlibCompress(data);
    Bytes cut(compressed.begin(), compressed.begin() + compressed.size() / 2);
    EXPECT_LT(swf::inflateBounded(cut, data.size()).size(), data.size());
    EXPECT_TRUE(swf::inflateBounded(Bytes{0x78, 0x9C, 0xFF, 0xFF, 0xFF}, 100).size() < 100);
    EXPECT_TRUE(swf::inflateBounded({}, 100).empty());
    EXPECT_TRUE(swf::inflateBounded(compressed, 0).empty());
}

}  // namespace
