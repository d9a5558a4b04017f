#pragma once
// How a layer is combined with what lies below it: the blend modes of
// placements and scripts, numbered as the file format stores them (0 and 1
// both mean normal; values past 14 are read as stored and drawn as normal).
#include <cstdint>

namespace swf {

enum class BlendMode : uint8_t {
    Normal0 = 0,
    Normal = 1,
    Layer,
    Multiply,
    Screen,
    Lighten,
    Darken,
    Difference,
    Add,
    Subtract,
    Invert,
    Alpha,
    Erase,
    Overlay,
    HardLight,
};

// The mode to draw with: normal for 0 and for values the format does not define.
inline BlendMode drawnBlendMode(BlendMode stored) {
    return stored >= BlendMode::Layer && stored <= BlendMode::HardLight ? stored
                                                                        : BlendMode::Normal;
}

}  // namespace swf
