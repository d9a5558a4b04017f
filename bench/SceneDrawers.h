#pragma once
// One frame of a scene drawn by our rasteriser or by Cairo, into a
// 1920 x 1080 target each drawer owns: everything a frame needs is prepared
// once in the constructor, so draw() is what a frame costs.
#include <cstdint>
#include <memory>
#include <vector>

#include "BenchScenes.h"

namespace bench {

// One fill() per blob, as a player draws a frame: edges placed on the
// stage, then filled.
class OurDrawer {
public:
    explicit OurDrawer(const Scene& scene);
    void draw();
    const uint32_t* pixels() const { return pixels_.data(); }

private:
    const Scene& scene_;
    std::vector<swf::Paint> paints_;
    std::vector<uint32_t> pixels_;
    swf::Rasterizer rasterizer_;
    std::vector<swf::Edge> edges_;
};

// The same paths (quadratic curves raised to cubics), paints and target
// size, drawn by Cairo.
class CairoDrawer {
public:
    explicit CairoDrawer(const Scene& scene);
    ~CairoDrawer();
    CairoDrawer(const CairoDrawer&) = delete;
    CairoDrawer& operator=(const CairoDrawer&) = delete;
    void draw();
    const uint8_t* pixels() const;

private:
    struct State;
    std::unique_ptr<State> state_;
};

}  // namespace bench
