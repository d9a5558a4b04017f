#pragma once
// What a conformance test's test.toml asks for: its length, its pictures, the
// player it needs and how closely its trace must match.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "Toml.h"
#include "TraceCompare.h"

namespace corpus {

// A pixel is an outlier when any channel differs by more than `tolerance`;
// the check passes with at most `maxOutliers` of them.
struct ImageCheck {
    int tolerance = 0;
    int maxOutliers = 0;
    bool operator==(const ImageCheck&) const = default;
};

// One picture to compare: NAME.expected.png, taken when `trigger` says
// (nothing: after the last frame), judged by every check.
struct ImageComparison {
    std::string name;
    std::optional<int> trigger;
    std::vector<ImageCheck> checks;
};

struct TestDescription {
    int frames = 1;            // num_frames, or num_ticks when the test counts ticks
    bool countsTicks = false;  // the test gave num_ticks
    std::vector<ImageComparison> images;
    std::vector<std::string> playerNeeds;  // player_options the engine cannot give (video, ...)
    // with_renderer's quality: "low" pictures have no anti-aliasing and no
    // bitmap smoothing, "high" (the default) have both.
    std::string quality = "high";
    // [approximations]: numbers in the trace that may differ a little.
    std::optional<Approximations> approximations;
};

// Throws TomlError for text outside the subset or values of the wrong type.
TestDescription describeTest(std::string_view tomlText);

}  // namespace corpus
