// Counting outlier pixels between a drawn and an expected picture.
#include <gtest/gtest.h>

#include "PictureCompare.h"

namespace corpus {
namespace {

// Repeats the four channel values over the picture. Widening w first makes the size product a
// size_t instead of an int.
native::RgbaPicture filled(int w, int h, std::array<uint8_t, 4> rgba) {
    native::RgbaPicture p{w, h, std::vector<uint8_t>(size_t(w) * h * 4)};
    for (size_t i = 0; i < p.rgba.size(); ++i) p.rgba[i] = rgba[i % 4];
    return p;
}

TEST(CountOutliers, APixelIsAnOutlierWhenAnyChannelDiffersByMoreThanTheTolerance) {
    const native::RgbaPicture expected = filled(3, 2, {100, 100, 100, 255});
    struct Case {
        int channel, delta, tolerance;
        long outliers;
    } cases[] = {
        {0, 0, 0, 0}, {0, 1, 0, 1},  {0, -1, 0, 1}, {1, 5, 5, 0},
        {1, 6, 5, 1}, {2, -6, 5, 1}, {3, -1, 0, 1}, {3, -128, 128, 0},
    };
    for (const Case& c : cases) {
        native::RgbaPicture actual = expected;
        // Changes one channel of the last pixel, column 2 of row 1, at byte (1 * 3 + 2) * 4 = 20.
        // A difference equal to the tolerance still passes: delta 5 at tolerance 5 gives 0
        // outliers, delta 6 gives 1.
        actual.rgba[(1 * 3 + 2) * 4 + c.channel] =
            uint8_t(actual.rgba[(1 * 3 + 2) * 4 + c.channel] + c.delta);
        EXPECT_EQ(countOutliers(actual, expected, c.tolerance), c.outliers)
            << "channel " << c.channel << " delta " << c.delta << " tolerance " << c.tolerance;
    }
}

// The count covers the larger width times the larger height, 4 * 5 = 20, though the pictures hold
// 12 and 15 pixels. Even tolerance 255 excuses none of them.
TEST(CountOutliers, PicturesOfDifferentSizesDifferEverywhere) {
    EXPECT_EQ(countOutliers(filled(4, 3, {0, 0, 0, 255}), filled(3, 5, {0, 0, 0, 255}), 255), 20);
}

TEST(DifferencePicture, MarksOutliersInRed) {
    native::RgbaPicture expected = filled(2, 1, {0, 0, 0, 255}), actual = expected;
    // Byte 4 is the red channel of the second pixel.
    actual.rgba[4] = 200;
    native::RgbaPicture d = differencePicture(actual, expected, 10);
    ASSERT_EQ(d.width, 2);
    EXPECT_NE(d.pixel(0, 0)[1], 0);  // grey: not an outlier
    EXPECT_EQ(d.pixel(1, 0)[0], 255);
    EXPECT_EQ(d.pixel(1, 0)[1], 0);
}

}  // namespace
}  // namespace corpus
