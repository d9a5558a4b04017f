/*
 * Checks the scan that turns a picture into region data, a header followed by rectangles for the
 * runs of pixels outside the key colour range. CollectRuns walks the rows and feeds a
 * RegionRunCollector, which asks one callback for buffer room and passes filled batches to
 * another. Finish has to follow the scan, since it delivers the batch marked as last. The Scan
 * helper performs this sequence and decodes the batches for most of the tests; the remaining ones
 * check the key range or drive the collector themselves.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "common/RegionRuns.h"

namespace {

using tss::KeyRange;
using tss::PixelRows;
using tss::RegionRunCollector;

// Key colours carry red in the low byte, whereas picture pixels carry blue there, so this constant
// and K are the same colour with the outer bytes swapped.
constexpr std::uint32_t kKeyColor = 0x00EA00FF;  // red 255, green 0, blue 234
constexpr std::uint32_t K = 0x00FF00EA;          // that colour as a picture pixel
constexpr std::uint32_t O = 0x00FFFFFF;          // a pixel of the note
// Left and top of the bounds start here so that the first run lowers them; a batch without runs
// still shows this value.
constexpr std::int32_t kFar = std::numeric_limits<std::int32_t>::max();

// Right and bottom are exclusive: pixels 2 to 4 of row 1 give {2, 1, 5, 2}. The defaulted
// comparison is what lets EXPECT_EQ compare rectangles and vectors of them.
struct Rect {
    std::int32_t left, top, right, bottom;
    bool operator==(const Rect&) const = default;
};

// One handed-out batch, read back from the region data.
struct Batch {
    // These four integers lie at byte offsets 0, 4, 8 and 12. The bounds follow at 16 and the
    // rectangles at 32, 16 bytes apart.
    std::int32_t headerSize, type, count, regionSize;
    Rect bounds;
    std::vector<Rect> rects;
    // Size of the whole buffer as reported to the callback, which can exceed what count rectangles
    // need.
    std::size_t bytes;
    bool last;
};

std::int32_t Int(const std::uint8_t* p) {
    std::int32_t v;
    // Copying the bytes avoids reading an integer through a byte pointer that may not be aligned
    // for it.
    std::memcpy(&v, p, 4);
    return v;
}
Rect RectAt(const std::uint8_t* p) { return {Int(p), Int(p + 4), Int(p + 8), Int(p + 12)}; }

// Runs the collector over a top-down picture, with a vector as its growing buffer.
struct Scan {
    std::vector<std::size_t> sizes;  // every size the buffer was given
    std::vector<Batch> batches;

    Scan(const std::vector<std::uint32_t>& pixels, int width, int height,
         KeyRange key = KeyRange::FromColors(kKeyColor, 0), int margin = 0) {
        std::vector<std::uint8_t> buffer;
        RegionRunCollector collector(
            margin,
            [&](std::size_t bytes) {
                sizes.push_back(bytes);
                // Resizing keeps the rectangles already written but may move the storage, so the
                // collector has to go on with the pointer returned here.
                buffer.resize(bytes);
                return buffer.data();
            },
            [&](const std::uint8_t* d, std::size_t bytes, bool last) {
                Batch b{Int(d),         Int(d + 4), Int(d + 8), Int(d + 12),
                        RectAt(d + 16), {},         bytes,      last};
                // The loop goes by count and not by the byte size, because the room behind the
                // last rectangle holds no data of this batch.
                for (std::int32_t i = 0; i < b.count; ++i)
                    b.rects.push_back(RectAt(d + 32 + 16 * i));
                // The batch is decoded into its own copy here because the collector reuses the
                // buffer for the next one.
                batches.push_back(b);
            });
        // The first width is the step from one row to the next, in pixels; the second is the
        // number of pixels scanned per row.
        tss::CollectRuns(PixelRows{pixels.data(), width, width, height}, key, collector);
        collector.Finish();
    }
    std::vector<Rect> AllRects() const {
        std::vector<Rect> all;
        for (const Batch& b : batches) all.insert(all.end(), b.rects.begin(), b.rects.end());
        return all;
    }
};

TEST(RegionRuns, KeyPixelsSplitARowIntoRuns) {
    // Row 1 of a 3-row picture; rows 0 and 2 are all key.
    std::vector<std::uint32_t> pixels(8, K);
    std::vector<std::uint32_t> row{K, K, O, O, O, K, O, O};
    pixels.insert(pixels.end(), row.begin(), row.end());
    pixels.insert(pixels.end(), 8, K);
    Scan run(pixels, 8, 3);
    ASSERT_EQ(run.batches.size(), 1u);
    const Batch& b = run.batches[0];
    EXPECT_EQ(b.headerSize, 32);
    EXPECT_EQ(b.type, 1);
    EXPECT_EQ(b.regionSize, 0);
    EXPECT_TRUE(b.last);
    // Row K K O O O K O O has runs at columns 2 to 4 and 6 to 7, the second closed by the end of
    // the row.
    EXPECT_EQ(b.rects, (std::vector<Rect>{{2, 1, 5, 2}, {6, 1, 8, 2}}));
    EXPECT_EQ(b.bounds, (Rect{2, 1, 8, 2}));
    // Room is taken for 100 rectangles at a time, so two runs already report 32 + 1600 bytes.
    EXPECT_EQ(b.bytes, 32u + 100 * 16);
}

TEST(RegionRuns, WithoutKeyPixelsEveryRowIsOneFullRun) {
    Scan run(std::vector<std::uint32_t>(5 * 4, O), 5, 4);
    ASSERT_EQ(run.batches.size(), 1u);
    // Equal runs in successive rows stay separate rectangles and are not merged into one tall one.
    EXPECT_EQ(run.AllRects(),
              (std::vector<Rect>{{0, 0, 5, 1}, {0, 1, 5, 2}, {0, 2, 5, 3}, {0, 3, 5, 4}}));
    EXPECT_EQ(run.batches[0].bounds, (Rect{0, 0, 5, 4}));
}

TEST(RegionRuns, OnlyKeyPixelsGiveOneEmptyLastBatch) {
    Scan run(std::vector<std::uint32_t>(6 * 3, K), 6, 3);
    ASSERT_EQ(run.batches.size(), 1u);
    EXPECT_TRUE(run.batches[0].last);
    EXPECT_EQ(run.batches[0].count, 0);
    EXPECT_EQ(run.batches[0].bounds, (Rect{kFar, kFar, 0, 0}));
}

TEST(RegionRuns, RowsStoredBottomFirstAreScannedFromTheTop) {
    // Stored bottom row first: the top row (stored last) has a run at [0, 1).
    std::vector<std::uint32_t> stored{K, K, K, O, K, K};
    std::vector<Batch> batches;
    std::vector<std::uint8_t> buffer;
    RegionRunCollector collector(
        0,
        [&](std::size_t bytes) {
            buffer.resize(bytes);
            return buffer.data();
        },
        [&](const std::uint8_t* d, std::size_t, bool) {
            EXPECT_EQ(Int(d + 8), 1);
            EXPECT_EQ(RectAt(d + 32), (Rect{0, 0, 1, 1}));
        });
    // The pointer starts at the top row, stored at index 3, and the step of -3 leads to the bottom
    // row at index 0. The bottom row is all key, so one rectangle is expected.
    tss::CollectRuns(PixelRows{stored.data() + 3, -3, 3, 2}, KeyRange::FromColors(kKeyColor, 0),
                     collector);
    collector.Finish();
}

// The name becomes part of the test's name, so it must be unique and made of letters and digits.
struct KeyCase {
    const char* name;
    std::uint32_t pixel;
    bool keyed;
};

class ToleranceRange : public ::testing::TestWithParam<KeyCase> {};

// Key (250, 0, 234) with tolerance (16, 16, 16): red 250 to 255 (the sum
// capped), green 0 to 16, blue 234 to 250.
TEST_P(ToleranceRange, BoundsAreIncluded) {
    KeyRange range = KeyRange::FromColors(0x00EA00FA, 0x00101010);
    EXPECT_EQ(range.Contains(GetParam().pixel), GetParam().keyed) << std::hex << GetParam().pixel;
}

// The misses lie one step outside a bound: 0xF9 is red 249 against a minimum of 250, and 0x11 is
// green 17 against a maximum of 16.
INSTANTIATE_TEST_SUITE_P(Pixels, ToleranceRange,
                         ::testing::Values(KeyCase{"LowBounds", 0x00FA00EA, true},
                                           KeyCase{"HighBounds", 0x00FF10FA, true},
                                           KeyCase{"Inside", 0x00FD08F0, true},
                                           KeyCase{"RedBelow", 0x00F900EA, false},
                                           KeyCase{"GreenAbove", 0x00FA11EA, false},
                                           KeyCase{"BlueBelow", 0x00FA00E9, false},
                                           KeyCase{"BlueAbove", 0x00FA00FB, false},
                                           KeyCase{"NoRed", 0x000000EA, false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(RegionRuns, BlackToleranceKeysOutOnlyTheExactColour) {
    KeyRange range = KeyRange::FromColors(kKeyColor, 0);
    EXPECT_TRUE(range.Contains(K));
    EXPECT_TRUE(range.Contains(K | 0xFF000000u)) << "the top byte plays no part";
    // Each of these differs from the key by one in a single channel, the smallest step that must
    // no longer match.
    for (std::uint32_t near : {0x00FE00EAu, 0x00FF01EAu, 0x00FF00E9u, 0x00FF00EBu})
        EXPECT_FALSE(range.Contains(near)) << std::hex << near;
}

TEST(RegionRuns, MarginWidensTheRectanglesButNotTheBounds) {
    std::vector<std::uint32_t> pixels{K, O, O, K, O, K, K, K};
    Scan run(pixels, 4, 2, KeyRange::FromColors(kKeyColor, 0), 1);
    ASSERT_EQ(run.batches.size(), 1u);
    // The run {1, 0, 3, 1} grows by one on all sides to {0, -1, 4, 2}. Nothing is clipped to the
    // picture, so coordinates may turn negative, while the bounds are built from the runs before
    // widening.
    EXPECT_EQ(run.AllRects(), (std::vector<Rect>{{0, -1, 4, 2}, {-1, 0, 2, 3}}));
    EXPECT_EQ(run.batches[0].bounds, (Rect{0, 0, 3, 2}));
}

TEST(RegionRuns, ManyRunsGoInBatchesOf2000FromABufferGrownBy100) {
    // 45 runs in each of 100 rows: 4,500 single-pixel runs.
    const int width = 90, height = 100;
    std::vector<std::uint32_t> pixels;
    // The width is even, so the alternation restarts in step on each row and the runs sit at
    // columns 0, 2, up to 88.
    for (int i = 0; i < width * height; ++i) pixels.push_back(i % 2 == 0 ? O : K);
    Scan run(pixels, width, height);

    ASSERT_EQ(run.batches.size(), 3u);
    EXPECT_EQ(run.batches[0].count, 2000);
    EXPECT_EQ(run.batches[1].count, 2000);
    EXPECT_EQ(run.batches[2].count, 500);
    EXPECT_FALSE(run.batches[0].last);
    EXPECT_FALSE(run.batches[1].last);
    EXPECT_TRUE(run.batches[2].last);
    // The room grows to 2000 rectangles and stays there; each batch is
    // handed out with the size of the whole buffer.
    ASSERT_EQ(run.sizes.size(), 20u);
    for (std::size_t i = 0; i < run.sizes.size(); ++i)
        EXPECT_EQ(run.sizes[i], 32 + (i + 1) * 100 * 16);
    for (const Batch& b : run.batches) EXPECT_EQ(b.bytes, 32u + 2000 * 16);
    // Each batch starts its bounds afresh: the second covers rows 44 to 88.
    EXPECT_EQ(run.batches[0].bounds, (Rect{0, 0, 89, 45}));
    EXPECT_EQ(run.batches[1].bounds, (Rect{0, 44, 89, 89}));
    // 44 full rows make 1980 runs and row 44 supplies the other 20, at columns 0 to 38. The second
    // batch therefore opens in the middle of that row, at column 40.
    EXPECT_EQ(run.batches[1].rects.front(), (Rect{40, 44, 41, 45}));

    std::vector<Rect> all = run.AllRects();
    ASSERT_EQ(all.size(), 4500u);
    // Walking the joined batches shows that no run is lost, doubled or reordered where one batch
    // ends and the next begins.
    for (std::size_t i = 0; i < all.size(); ++i) {
        int x = int(i % 45) * 2, y = int(i / 45);
        ASSERT_EQ(all[i], (Rect{x, y, x + 1, y + 1})) << "run " << i;
    }
}

// 40 columns give 20 runs per row, and 100 rows exactly 2000. The end is signalled by the last
// flag, so a receiver has to accept a final batch that holds no rectangles.
TEST(RegionRuns, ExactlyOneFullBatchStillEndsWithAnEmptyOne) {
    std::vector<std::uint32_t> pixels;
    for (int i = 0; i < 2 * 2000; ++i) pixels.push_back(i % 2 == 0 ? O : K);
    Scan run(pixels, 40, 100);
    ASSERT_EQ(run.batches.size(), 2u);
    EXPECT_EQ(run.batches[0].count, 2000);
    EXPECT_EQ(run.batches[1].count, 0);
    EXPECT_TRUE(run.batches[1].last);
}

}  // namespace
