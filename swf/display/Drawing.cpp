#include "Drawing.h"

#include <algorithm>

namespace swf {

void Drawing::clear() { *this = Drawing(); }

ShapeLayer& Drawing::layer() {
    if (geometry_.layers.empty()) geometry_.layers.emplace_back();
    return geometry_.layers.back();
}

void Drawing::setLineStyle(std::optional<LineStyle> style) {
    line_ = std::move(style);
    lineIndex_ = 0;
    strokeOpen_ = false;
}

void Drawing::setLineFill(const FillStyle& fill) {
    if (!line_) return;
    line_->fill = fill;
    lineIndex_ = 0;
    strokeOpen_ = false;
}

void Drawing::beginFill(std::optional<FillStyle> fill) {
    closeFill();
    if (!fill) return;
    // Each fill draws over what was drawn before it, lines included.
    ShapeLayer& l = geometry_.layers.emplace_back();
    l.fills.push_back(std::move(*fill));
    filling_ = true;
    fillStart_ = pen_;
    lineIndex_ = 0;
    strokeOpen_ = false;
}

void Drawing::endFill() { closeFill(); }

void Drawing::closeFill() {
    if (!filling_) return;
    // The provisional closing edge becomes the outline's last.
    closing_ = false;
    filling_ = false;
    pen_ = fillStart_;
    strokeOpen_ = false;
}

void Drawing::moveTo(Point to) {
    closing_ = false;
    pen_ = to;
    fillStart_ = to;
    strokeOpen_ = false;
}

void Drawing::lineTo(Point to) { segment(to, to, false); }

void Drawing::curveTo(Point ctrl, Point to) { segment(ctrl, to, true); }

void Drawing::grow(Point p, float margin) {
    Rect r{p.x - margin, p.y - margin, p.x + margin, p.y + margin};
    if (!hasBounds_) {
        bounds_ = r;
        hasBounds_ = true;
        return;
    }
    bounds_.xMin = std::min(bounds_.xMin, r.xMin);
    bounds_.yMin = std::min(bounds_.yMin, r.yMin);
    bounds_.xMax = std::max(bounds_.xMax, r.xMax);
    bounds_.yMax = std::max(bounds_.yMax, r.yMax);
}

void Drawing::segment(Point ctrl, Point to, bool curve) {
    Point from = pen_;
    pen_ = to;
    if (filling_) {
        std::vector<Edge>& edges = layer().edges;
        if (closing_) edges.pop_back();
        edges.push_back(Edge{from, curve ? ctrl : to, to, curve, 0, 1});
        // An open outline fills as if closed: an edge back to its start,
        // filled but not stroked, replaced as the outline goes on.
        closing_ = to.x != fillStart_.x || to.y != fillStart_.y;
        if (closing_) edges.push_back(Edge{to, to, fillStart_, false, 0, 1});
        grow(from, 0);
        if (curve) grow(ctrl, 0);
        grow(to, 0);
    }
    if (!line_) return;
    ShapeLayer& l = layer();
    if (lineIndex_ == 0) {
        l.lines.push_back(*line_);
        lineIndex_ = uint16_t(l.lines.size());
        strokeOpen_ = false;
    }
    if (!strokeOpen_) l.strokes.push_back(StrokePath{lineIndex_, {}});
    l.strokes.back().segments.push_back(StrokeSegment{from, curve ? ctrl : to, to, curve});
    strokeOpen_ = true;
    float half = line_->width / 2;
    grow(from, half);
    if (curve) grow(ctrl, half);
    grow(to, half);
}

}  // namespace swf
