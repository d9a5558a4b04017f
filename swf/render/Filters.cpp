#include "Filters.h"

#include <algorithm>
#include <cmath>

#include "../raster/Blur.h"
#include "../raster/ColorMatrix.h"
#include "../raster/Convolution.h"
#include "../raster/DisplacementMap.h"
#include "../raster/FilterShade.h"

namespace swf {

namespace {

double finiteOr0(double v) { return std::isfinite(v) ? v : 0; }

BoxBlur boxBlur(double blurX, double blurY, uint8_t passes, FilterScale scale) {
    return {blurRadius(finiteOr0(blurX) * scale.x), blurRadius(finiteOr0(blurY) * scale.y),
            std::min<int>(passes, kMaxBlurPasses)};
}

// A shadow's or bevel's offset in whole pixels.
struct Offset {
    int dx = 0, dy = 0;
};
Offset offset(double angle, double distance, FilterScale scale) {
    angle = finiteOr0(angle);
    distance = finiteOr0(distance);
    auto whole = [](double v) {
        return int(std::lround(std::clamp(v, double(-kMaxFilterOffset), double(kMaxFilterOffset))));
    };
    return {whole(distance * std::cos(angle) * scale.x),
            whole(distance * std::sin(angle) * scale.y)};
}

// The fields the shadow-like filters share.
struct ShadeFields {
    BoxBlur blur;
    Offset offset;
    float strength = 1;
    ShadeMode mode;
    bool bevel = false;
};

ShadeFields shadeFields(const Filter& f, FilterScale scale) {
    ShadeFields s;
    auto common = [&](const auto& g) {
        s.blur = boxBlur(g.blurX, g.blurY, g.passes, scale);
        s.strength = std::isfinite(g.strength) ? g.strength : 0;
        s.mode.inner = g.inner;
        s.mode.knockout = g.knockout;
        s.mode.hideObject = !g.compositeSource;
    };
    if (auto* d = std::get_if<DropShadowFilter>(&f)) {
        common(*d);
        s.offset = offset(d->angle, d->distance, scale);
    } else if (auto* g = std::get_if<GlowFilter>(&f)) {
        common(*g);
    } else if (auto* b = std::get_if<BevelFilter>(&f)) {
        common(*b);
        s.offset = offset(b->angle, b->distance, scale);
        s.mode.onTop = b->onTop;
        s.bevel = true;
    } else if (auto* gg = std::get_if<GradientGlowFilter>(&f)) {
        common(*gg);
        s.offset = offset(gg->angle, gg->distance, scale);
        s.mode.onTop = gg->onTop;
    } else if (auto* gb = std::get_if<GradientBevelFilter>(&f)) {
        common(*gb);
        s.offset = offset(gb->angle, gb->distance, scale);
        s.mode.onTop = gb->onTop;
        s.bevel = true;
    }
    // A full (on-top) bevel is neither inner nor outer.
    if (s.mode.onTop) s.mode.inner = false;
    return s;
}

void gradientTable(const std::vector<GradientStop>& stops, uint32_t table[256]) {
    Gradient g;
    g.stops = stops;
    if (g.stops.empty()) {
        std::fill_n(table, 256, 0u);
        return;
    }
    auto ramp = GradientRamp::build(g);
    std::copy(ramp->premultiplied.begin(), ramp->premultiplied.end(), table);
}

void applyShade(const Filter& f, const Surface& layer, FilterScale scale) {
    ShadeFields s = shadeFields(f, scale);
    size_t count = size_t(layer.width) * size_t(layer.height);
    std::vector<uint8_t> levels(count);
    uint32_t table[256];
    if (s.bevel) {
        std::vector<uint8_t> blurred(count);
        shiftedAlpha(layer, 0, 0, false, blurred.data());
        blurPlane(blurred.data(), layer.width, layer.height, layer.width, s.blur);
        // The highlight is the alpha moved the distance one way, the shadow
        // the distance the other way.
        bevelLevels(blurred.data(), layer.width, layer.height, s.offset.dx, s.offset.dy, s.strength,
                    levels.data());
    } else {
        shiftedAlpha(layer, s.offset.dx, s.offset.dy, s.mode.inner, levels.data());
        blurPlane(levels.data(), layer.width, layer.height, layer.width, s.blur);
        strengthen(levels.data(), count, s.strength);
    }
    if (auto* d = std::get_if<DropShadowFilter>(&f))
        solidTable(d->color, table);
    else if (auto* g = std::get_if<GlowFilter>(&f))
        solidTable(g->color, table);
    else if (auto* b = std::get_if<BevelFilter>(&f))
        bevelTable(b->shadowColor, b->highlightColor, table);
    else if (auto* gg = std::get_if<GradientGlowFilter>(&f))
        gradientTable(gg->stops, table);
    else if (auto* gb = std::get_if<GradientBevelFilter>(&f))
        gradientTable(gb->stops, table);
    compositeShade(layer, levels.data(), table, s.mode);
}

FilterReach reachOf(const Filter& f, FilterScale scale) {
    if (auto* b = std::get_if<BlurFilter>(&f)) {
        BoxBlur box = boxBlur(b->blurX, b->blurY, b->passes, scale);
        return {blurReachX(box), blurReachY(box)};
    }
    if (auto* c = std::get_if<ConvolutionFilter>(&f)) return {c->matrixX / 2, c->matrixY / 2};
    // Pixels move within the picture, never past it.
    if (std::holds_alternative<ColorMatrixFilter>(f) ||
        std::holds_alternative<DisplacementMapFilter>(f))
        return {};
    ShadeFields s = shadeFields(f, scale);
    return {blurReachX(s.blur) + std::abs(s.offset.dx), blurReachY(s.blur) + std::abs(s.offset.dy)};
}

}  // namespace

FilterReach filterReach(const std::vector<Filter>& filters, FilterScale scale) {
    FilterReach total;
    size_t n = std::min(filters.size(), kMaxFiltersApplied);
    for (size_t i = 0; i < n; ++i) {
        FilterReach r = reachOf(filters[i], scale);
        total.x = std::min(kMaxFilterReach, total.x + r.x);
        total.y = std::min(kMaxFilterReach, total.y + r.y);
    }
    return total;
}

void applyFilters(const std::vector<Filter>& filters, const Surface& layer, FilterScale scale,
                  Point origin) {
    if (layer.width <= 0 || layer.height <= 0) return;
    size_t n = std::min(filters.size(), kMaxFiltersApplied);
    for (size_t i = 0; i < n; ++i) {
        const Filter& f = filters[i];
        if (auto* b = std::get_if<BlurFilter>(&f)) {
            blurPixels(layer, boxBlur(b->blurX, b->blurY, b->passes, scale));
        } else if (auto* m = std::get_if<ColorMatrixFilter>(&f)) {
            float matrix[20];
            for (int k = 0; k < 20; ++k) matrix[k] = std::isfinite(m->matrix[k]) ? m->matrix[k] : 0;
            applyColorMatrix(layer, matrix);
        } else if (auto* c = std::get_if<ConvolutionFilter>(&f)) {
            Convolution conv;
            conv.columns = c->matrixX;
            conv.rows = c->matrixY;
            conv.matrix = c->matrix;
            conv.divisor = c->divisor;
            conv.bias = c->bias;
            conv.outside = c->defaultColor;
            conv.clamp = c->clamp;
            conv.preserveAlpha = c->preserveAlpha;
            applyConvolution(layer, conv);
        } else if (auto* dm = std::get_if<DisplacementMapFilter>(&f)) {
            if (!dm->map || dm->map->empty()) continue;
            Displacement d;
            d.map = dm->map->pixels.data();
            d.mapWidth = dm->map->width;
            d.mapHeight = dm->map->height;
            d.mapX = float(origin.x + dm->mapX * scale.x);
            d.mapY = float(origin.y + dm->mapY * scale.y);
            d.componentX = dm->componentX;
            d.componentY = dm->componentY;
            d.scaleX = float(finiteOr0(dm->scaleX) * scale.x);
            d.scaleY = float(finiteOr0(dm->scaleY) * scale.y);
            d.edge = Displacement::Edge(uint8_t(dm->mode));
            d.outside = premultiply(dm->color);
            applyDisplacement(layer, d);
        } else {
            applyShade(f, layer, scale);
        }
    }
}

}  // namespace swf
