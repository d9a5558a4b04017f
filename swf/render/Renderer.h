#pragma once
// Draws a stage's display lists into a surface: shapes, morphs, text,
// bitmaps, buttons and clips, composing transforms and colour transforms.
// Drawing goes to the top of a layer stack: the target, or an offscreen
// layer that an object draws its content into and that is then composited
// onto the layer below. Clip layers are coverage masks bounded to what the
// mask covers. One renderer belongs to one player, so frames reuse its
// scratch memory.
#include <cstdint>
#include <optional>
#include <unordered_map>
#include <vector>

#include "../Player.h"
#include "../display/DisplayObject.h"
#include "../raster/Composite.h"
#include "../raster/Rasterizer.h"
#include "Filters.h"

namespace swf {

class Movie;
class TextFieldCache;

// A rectangle of whole pixels, [x0, x1) x [y0, y1).
struct PixelRect {
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    bool empty() const { return x1 <= x0 || y1 <= y0; }
    int width() const { return x1 - x0; }
    int height() const { return y1 - y0; }
    PixelRect intersect(const PixelRect& o) const {
        return {std::max(x0, o.x0), std::max(y0, o.y0), std::min(x1, o.x1), std::min(y1, o.y1)};
    }
};

// Mask memory the renderer may hold at once, beyond which deeper clip
// layers draw unmasked (a hostile movie can nest thousands).
inline constexpr size_t kMaxMaskBytes = size_t(256) << 20;
// Layer memory likewise, beyond which deeper layered objects (blend modes,
// filters) draw straight onto the layer below.
inline constexpr size_t kMaxLayerBytes = size_t(512) << 20;
// Objects shown as pictures of themselves (cacheAsBitmap, filters) keep
// their picture between frames up to this size a side, and up to this much
// memory in all; beyond, they are drawn afresh each frame.
inline constexpr int kMaxCachedLayerSide = 2880;
inline constexpr size_t kMaxCachedLayerBytes = size_t(256) << 20;

// How often kept pictures were drawn afresh, and put down as they were;
// how many are kept after the last frame.
struct LayerCacheCounts {
    uint64_t redrawn = 0, reused = 0;
    size_t kept = 0;
};

class Renderer {
public:
    // `host` serves the device fonts text fields draw with (may be null).
    explicit Renderer(const Host* host = nullptr) : host_(host) {}

    // `stage` maps the movie's twips to target pixels.
    void render(const Movie& movie, MovieClip& root, const Surface& target, const Transform& stage,
                Rgba background);

    // Draws `obj`'s content (not its own placement) over what `target`
    // holds, through `m` (the object's twips to target pixels), as a
    // script's BitmapData.draw does.
    void drawOnto(const Movie& movie, DisplayObject& obj, const Surface& target, const Transform& m,
                  const ColorTransform& cx);

    void setQuality(Quality quality) {
        quality_ = quality;
        raster_.setAntialiasing(quality != Quality::Low);
    }
    Quality quality() const { return quality_; }
    const LayerCacheCounts& layerCacheCounts() const { return cacheCounts_; }

private:
    // Where drawing goes: a layer's surface, and within it the rectangle
    // drawing may touch, with the coverage of the clip layers over it.
    struct Area {
        Surface surface;
        PixelRect rect;
        const uint8_t* mask = nullptr;  // coverage of `rect`, row by row; null: none
        int maskStride = 0;
    };

    void drawList(Container& parent, const Transform& m, const ColorTransform& cx);
    void drawObject(DisplayObject& obj, const Transform& parentM, const ColorTransform& parentCx);
    // drawObject once the object's place and colour are known.
    void drawPlaced(DisplayObject& obj, Transform m, const ColorTransform& cx);
    // The one place that knows what each kind of object draws. In mask
    // mode (building_ set) it adds coverage instead of painting.
    void drawContent(DisplayObject& obj, const Transform& m, const ColorTransform& cx);
    // Draws obj's content into a layer of its own (grown by what its
    // filters reach), applies its filters, and composites it with `op`.
    void drawLayered(DisplayObject& obj, const Transform& m, const ColorTransform& cx,
                     CompositeOp op);
    // The same through the object's kept picture, drawn afresh only when
    // what it shows changed (a move by whole pixels is no change). False
    // when it cannot be kept (too large, or its extent unknown).
    bool drawCached(DisplayObject& obj, const Transform& m, const ColorTransform& cx,
                    CompositeOp op);
    // Starts a clip layer: the mask object's coverage over what it reaches.
    // Returns false when no mask memory is left (the range draws unmasked).
    bool pushMask(DisplayObject& mask, const Transform& m);
    // The same for a rectangle (twips under `m`), as a scroll rect clips.
    // Both start a clip layer over `r` whose coverage `build` draws.
    bool pushRectMask(const Rect& local, const Transform& m);
    template <typename Build>
    bool pushCoverage(const PixelRect& r, Build&& build);
    void popMask();

    void drawGeometry(const ShapeGeometry& g, const Transform& m, const ColorTransform& cx);
    // Strokes the paths order_[first..last) of one line style.
    void drawStrokes(const ShapeLayer& layer, size_t first, size_t last, const LineStyle& ls,
                     const Transform& m, const ColorTransform& cx);
    void drawText(const TextCharacter& text, const Transform& m, const ColorTransform& cx);
    void drawEditText(EditText& field, const Transform& m, const ColorTransform& cx);
    // A static text run whose font has no outlines, in the device font; false
    // when the font has its own glyphs.
    bool drawDeviceRun(const TextRun& run, const FontCharacter& font, const Transform& m,
                       const ColorTransform& cx);
    void drawBitmap(const BitmapCharacter& bitmap, const Transform& m, const ColorTransform& cx);
    // Fills the object's device bounds moved to the nearest whole pixel, and
    // moves `m` with them.
    void drawOpaqueBackground(const DisplayObject& obj, Transform& m, Rgba color,
                              const ColorTransform& cx);
    bool smoothBitmaps() const { return quality_ != Quality::Low; }
    // Whether `bounds` (twips) under `m` lies wholly outside the area.
    bool offscreen(const Rect& bounds, const Transform& m) const;
    // The pixels `obj` may touch under `m`, within the area (or, unless
    // `clipped`, wherever they lie); the whole area when that cannot be told.
    PixelRect reach(const DisplayObject& obj, const Transform& m, bool clipped = true) const;
    // The pixels `obj` may touch under `m`, wherever they lie; nothing when
    // that cannot be told.
    std::optional<PixelRect> knownReach(const DisplayObject& obj, const Transform& m) const;

    // Fills edges_ with paints_ (or adds their coverage to the mask being built).
    void fillEdges(FillRule rule);

    void transformEdges(const std::vector<Edge>& in, const Transform& m);
    void appendEdges(const std::vector<Edge>& in, const Transform& m, uint16_t fill);

    const Movie* movie_ = nullptr;
    Quality quality_ = Quality::High;
    FilterScale filterScale_;  // the stage's scale, which filter sizes follow
    const Host* host_ = nullptr;
    std::shared_ptr<TextFieldCache> text_;  // device fonts and field layouts (TextFieldDrawing.h)
    Area area_;
    uint8_t* building_ = nullptr;  // the mask being drawn, over area_.rect
    Rasterizer raster_;
    std::vector<Edge> edges_, strokeEdges_;
    std::vector<Paint> paints_;
    std::vector<Polyline> polylines_;
    std::vector<size_t> order_;

    // Masks and layers are taken and given back in stack order.
    std::vector<std::vector<uint8_t>> masks_;
    size_t masksUsed_ = 0;
    size_t maskBytes_ = 0;
    std::vector<std::vector<uint32_t>> layers_;
    size_t layersUsed_ = 0;
    size_t layerBytes_ = 0;
    std::vector<Area> saved_;

    // Kept pictures, by object; those not drawn in a frame are let go.
    struct CachedLayer {
        DisplayHandle owner;
        uint64_t signature = 0;
        std::vector<uint32_t> pixels;
        PixelRect rect;  // from the object's whole-pixel origin
        uint64_t frame = 0;
    };
    std::unordered_map<const DisplayObject*, CachedLayer> cache_;
    size_t cacheBytes_ = 0;
    uint64_t frame_ = 0;
    LayerCacheCounts cacheCounts_;
};

}  // namespace swf
