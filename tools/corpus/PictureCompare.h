#pragma once
// Comparing a rendered picture with an expected one, pixel by pixel.
#include "native/PngFile.h"

namespace corpus {

// Pixels where any of R, G, B, A differs by more than `tolerance`. Pictures
// of different sizes differ in every pixel of the larger one.
long countOutliers(const native::RgbaPicture& actual, const native::RgbaPicture& expected, int tolerance);

// A picture showing where two pictures differ (red = outlier at `tolerance`,
// grey = the expected picture faded), for looking at failures.
native::RgbaPicture differencePicture(const native::RgbaPicture& actual, const native::RgbaPicture& expected,
                                   int tolerance);

}  // namespace corpus
