#include "DisplayObject.h"

namespace swf {

DisplayObject::DisplayObject(DisplayKind kind, const Character* character)
    : kind_(kind), character_(character), slot_(std::make_shared<DisplayObject*>(this)) {}

DisplayObject::~DisplayObject() { DisplayObject::detach(); }

void Container::detach() {
    DisplayObject::detach();
    for (auto& [depth, child] : children) child->detach();
}

Rect MorphShape::ownBounds() const {
    float t = float(ratio) / 65535.0f;
    const Rect &a = morph().startBounds, &b = morph().endBounds;
    return {a.xMin + (b.xMin - a.xMin) * t, a.yMin + (b.yMin - a.yMin) * t,
            a.xMax + (b.xMax - a.xMax) * t, a.yMax + (b.yMax - a.yMax) * t};
}

const ShapeGeometry& MorphShape::geometry() {
    if (!cache_ || cacheRatio_ != ratio) {
        cache_ = std::make_unique<ShapeGeometry>(morph().at(ratio));
        cacheRatio_ = ratio;
    }
    return *cache_;
}

Rect Bitmap::ownBounds() const {
    const auto& image = bitmap().image;
    if (!image) return {};
    return {0, 0, float(image->width) * 20, float(image->height) * 20};
}

}  // namespace swf
