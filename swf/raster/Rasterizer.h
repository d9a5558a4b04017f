#pragma once
// Anti-aliased scanline rasteriser for shapes in the movie's edge model: every
// edge carries a fill style on each side (0 = none). All fills of one shape
// are drawn in one pass, so edges shared by two fills show no seam.
#include <cstdint>
#include <span>
#include <vector>

#include "../Geometry.h"
#include "../Outline.h"
#include "BandCoverage.h"
#include "CellBuffer.h"
#include "FillRule.h"
#include "Paint.h"
#include "PaintShader.h"
#include "ScanlineSweep.h"
#include "Surface.h"

namespace swf {

// Edge, LineCap, LineJoin, StrokeSegment and Polyline (../Outline.h) are in
// device pixels here.
struct StrokeStyle {
    float width = 1;  // device pixels; hairlines are passed as 1
    LineCap startCap = LineCap::Round, endCap = LineCap::Round;
    LineJoin join = LineJoin::Round;
    float miterLimit = 3;
};

class Rasterizer {
public:
    // Anti-aliased edges (the default), or every pixel wholly in or out by
    // its centre, for fills, strokes and masks alike.
    void setAntialiasing(bool on) { antialias_ = on; }
    bool antialiasing() const { return antialias_; }

    // Fills the edges into `target`, source-over. `paints[i - 1]` is fill i;
    // each fill follows `rule` on its own. With `clip`, coverage is
    // multiplied by the mask.
    void fill(const Surface& target, std::span<const Edge> edges, std::span<const Paint> paints,
              const Mask* clip = nullptr, FillRule rule = FillRule::NonZero);

    // Turns strokes into fill edges (all with fill0 = `paintIndex`), to be
    // passed to fill() with a paint list that has that index.
    static void stroke(std::span<const Polyline> lines, const StrokeStyle& style,
                       uint16_t paintIndex, std::vector<Edge>& out);

    // Draws coverage only, into an 8-bit mask (for clip layers): every pixel
    // inside any fill of the edges gets its coverage added (saturating).
    void fillMask(uint8_t* mask, int width, int height, int stride, std::span<const Edge> edges,
                  const Mask* clip = nullptr, FillRule rule = FillRule::NonZero);

private:
    void prefetchEdges(const Surface& target, int y, int width) const;
    void buildCells(int width, int height, uint32_t styleCount, std::span<const Edge> edges,
                    FillRule rule);
    // Anti-aliased fills whose edges all border the one style `style`.
    void fillOneStyle(const Surface& target, int width, int height, std::span<const Edge> edges,
                      std::span<const Paint> paints, uint32_t style, const Mask* clip,
                      FillRule rule);

    bool antialias_ = true;

    // Scratch memory kept between calls so that a frame allocates nothing.
    std::vector<uint8_t> scratch_;
    CellBuffer cells_;
    BandCoverage bands_;
    ScanlineSweep sweep_;
    PaintShader shader_;
    std::vector<uint32_t> colors_;
    std::vector<uint64_t> sums_;
};

}  // namespace swf
