#pragma once
// Paints made ready for one draw: inverse transforms, premultiplied colour
// tables with the colour transform applied, and the per-row colour generators
// for gradients and bitmaps.
#include <array>
#include <deque>
#include <memory>
#include <cstdint>
#include <span>
#include <vector>

#include "Paint.h"

namespace swf {

struct ShadedPaint {
    Paint::Kind kind = Paint::Kind::Solid;
    uint32_t solid = 0;   // premultiplied, Solid only
    bool opaque = false;  // every colour it produces has alpha 255

    // Device pixel centre to gradient square or image pixels.
    double ia = 1, ib = 0, ic = 0, id = 1, itx = 0, ity = 0;
    const uint32_t* lut = nullptr;  // 256 premultiplied colours
    SpreadMode spread = SpreadMode::Pad;
    double focal = 0;

    const Image* image = nullptr;
    bool repeat = true, smooth = false;
    bool transformColors = false;  // bitmap colours need the colour transform
    ColorTransform cxform;
    bool visible = true;  // false when nothing can be drawn (no ramp, singular)
};

class PaintShader {
public:
    // Prepares `paints`; the result stays valid until the next prepare().
    void prepare(std::span<const Paint> paints);
    const ShadedPaint& operator[](uint32_t style) const { return shaded_[style - 1]; }

    // Colours of pixels [x, x + len) of row y, premultiplied.
    static void shade(const ShadedPaint& p, int x, int y, int len, uint32_t* out);

private:
    // Whether every pixel of the image is opaque, remembered per image (by
    // owner, so a freed image's address can never be mistaken for it).
    bool imageIsOpaque(const std::shared_ptr<const Image>& image);

    struct ImageOpacity {
        std::weak_ptr<const Image> image;
        bool opaque;
    };
    std::vector<ImageOpacity> opacity_;
    std::vector<ShadedPaint> shaded_;
    std::deque<std::array<uint32_t, 256>> tables_;  // ramps with a colour transform (stable addresses)
};

// A premultiplied ramp table with `cx` applied to each colour.
void buildColorTable(const GradientRamp& ramp, const ColorTransform& cx, uint32_t* out);

}  // namespace swf
