#pragma once
// What a script draws into a movie clip with the drawing methods (lineStyle,
// beginFill, moveTo, lineTo, curveTo, endFill, clear): kept as the same
// layers of edges and stroke paths that shapes are made of, so the renderer
// and the hit tests treat it as one more shape, drawn under the clip's
// children. Coordinates are the clip's own twips.
#include <optional>

#include "../Geometry.h"
#include "../movie/ShapeRecords.h"
#include "../movie/Styles.h"

namespace swf {

class Drawing {
public:
    // Forgets everything drawn and every style (a script's clear()).
    void clear();
    // The line following segments are stroked with; none stops stroking.
    void setLineStyle(std::optional<LineStyle> style);
    // Strokes the current line with a gradient instead of its colour
    // (ignored while no line style is set).
    void setLineFill(const FillStyle& fill);
    // Ends an open fill, then starts filling what follows; none draws lines only.
    void beginFill(std::optional<FillStyle> fill);
    // Closes the open fill back to where it started.
    void endFill();
    void moveTo(Point to);
    void lineTo(Point to);
    void curveTo(Point ctrl, Point to);

    bool empty() const { return geometry_.layers.empty(); }
    const ShapeGeometry& geometry() const { return geometry_; }
    // The points drawn (control points included), lines grown by half their width.
    Rect bounds() const { return hasBounds_ ? bounds_ : Rect{}; }

private:
    ShapeLayer& layer();
    void segment(Point ctrl, Point to, bool curve);
    void closeFill();
    void grow(Point p, float margin);

    ShapeGeometry geometry_;
    std::optional<LineStyle> line_;
    uint16_t lineIndex_ = 0;  // 1-based into the last layer's lines; 0: not added yet
    bool filling_ = false;
    Point pen_, fillStart_;
    bool strokeOpen_ = false;  // the last stroke path ends at the pen
    bool closing_ = false;     // the fill's last edge closes the open outline
    Rect bounds_;
    bool hasBounds_ = false;
};

}  // namespace swf
