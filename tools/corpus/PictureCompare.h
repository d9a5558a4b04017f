#pragma once
// Comparing a rendered picture with an expected one, pixel by pixel.
#include "swf/native/PngFile.h"

namespace corpus {

// Pixels where any of R, G, B, A differs by more than `tolerance`. Pictures
// of different sizes differ in every pixel of the larger one.
long countOutliers(const swf::RgbaPicture& actual, const swf::RgbaPicture& expected, int tolerance);

// A picture showing where two pictures differ (red = outlier at `tolerance`,
// grey = the expected picture faded), for looking at failures.
swf::RgbaPicture differencePicture(const swf::RgbaPicture& actual, const swf::RgbaPicture& expected,
                                   int tolerance);

}  // namespace corpus
