#pragma once
// A pixel buffer the tools own and hand to the engine as a Surface.
#include <cstdint>
#include <vector>

#include "swf/raster/Surface.h"

namespace tools {

class PixelBuffer {
public:
    PixelBuffer(int width, int height)
        : width_(width), height_(height), pixels_(size_t(width) * size_t(height), 0) {}

    swf::Surface surface() { return {pixels_.data(), width_, height_, width_}; }
    int width() const { return width_; }
    int height() const { return height_; }

private:
    int width_;
    int height_;
    std::vector<uint32_t> pixels_;
};

}  // namespace tools
