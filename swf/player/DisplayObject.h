#pragma once
// One entry of a display list: a placed character with its transform, colour
// transform, ratio, name and clip depth. Sprites (and the movie itself) also
// carry a running timeline and a display list of their own.
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "../Color.h"
#include "../Geometry.h"
#include "../movie/Characters.h"

namespace swf {

struct DisplayObject {
    const Character* character = nullptr;  // null for the movie's root
    uint16_t characterId = 0;
    int depth = 0;
    Transform matrix;
    ColorTransform cxform;
    uint16_t ratio = 0;
    std::string name;
    uint16_t clipDepth = 0;  // non-zero: a mask for the depths above it up to this one
    bool visible = true;
    std::optional<Rgba> opaqueBackground;  // filled behind the object's bounds
    DisplayObject* parent = nullptr;
    int nesting = 0;  // how deep below the root

    // Timelines (root and sprites).
    const Timeline* timeline = nullptr;
    int frame = 0;  // 0-based
    bool playing = true;
    uint64_t bornTick = 0;  // timelines do not advance in the tick that made them

    std::map<int, std::unique_ptr<DisplayObject>> children;  // by depth

    // Morphs: the shape at the last ratio drawn.
    std::unique_ptr<ShapeGeometry> morphCache;
    int morphCacheRatio = -1;

    // Lets queued actions find out whether their clip still exists.
    std::shared_ptr<bool> alive = std::make_shared<bool>(true);
};

}  // namespace swf
