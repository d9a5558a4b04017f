#pragma once
// PlaceObject 1-3 and RemoveObject 1-2 with every field, clip actions
// included. Action bytes stay spans into the movie's data.
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "../Color.h"
#include "../Geometry.h"
#include "../io/ByteReader.h"
#include "Filters.h"

namespace swf {

// Clip event flags as one number: the file's bytes read little-endian, so
// a 16-bit field (movies before version 6) keeps the same bit positions.
namespace clipEvents {
enum : uint32_t {
    Load = 1u << 0,
    EnterFrame = 1u << 1,
    Unload = 1u << 2,
    MouseMove = 1u << 3,
    MouseDown = 1u << 4,
    MouseUp = 1u << 5,
    KeyDown = 1u << 6,
    KeyUp = 1u << 7,
    Data = 1u << 8,
    Initialize = 1u << 9,
    Press = 1u << 10,
    Release = 1u << 11,
    ReleaseOutside = 1u << 12,
    RollOver = 1u << 13,
    RollOut = 1u << 14,
    DragOver = 1u << 15,
    DragOut = 1u << 16,
    KeyPress = 1u << 17,
    Construct = 1u << 18,
};
}  // namespace clipEvents

struct ClipAction {
    uint32_t events = 0;  // clipEvents flags
    uint8_t keyCode = 0;  // with KeyPress only
    std::span<const uint8_t> actions;
};

struct ClipActions {
    uint32_t allEvents = 0;
    std::vector<ClipAction> records;
};

struct PlaceObjectTag {
    int version = 1;  // PlaceObject, PlaceObject2 or PlaceObject3
    uint16_t depth = 0;
    bool move = false;
    std::optional<uint16_t> character;
    std::optional<Transform> matrix;
    std::optional<ColorTransform> cxform;
    std::optional<uint16_t> ratio;
    std::optional<std::string> name;
    std::optional<uint16_t> clipDepth;
    // PlaceObject3:
    std::optional<std::string> className;
    bool hasImage = false;
    std::optional<std::vector<Filter>> filters;
    std::optional<BlendMode> blendMode;
    std::optional<bool> cacheAsBitmap;
    std::optional<bool> visible;
    std::optional<Rgba> opaqueBackground;
    // PlaceObject2 and 3:
    std::optional<ClipActions> clipActions;
    bool clipActionsBroken = false;  // present but unreadable: left out, the placement kept
};

// `version` is the tag's (1-3); `swfVersion` decides the width of clip event
// flags (16 bits before 6, 32 from 6).
PlaceObjectTag readPlaceObject(std::span<const uint8_t> body, int version, int swfVersion);
ClipActions readClipActions(ByteReader& in, int swfVersion);

struct RemoveObjectTag {
    std::optional<uint16_t> character;  // RemoveObject (1) only
    uint16_t depth = 0;
};
RemoveObjectTag readRemoveObject(std::span<const uint8_t> body, int version);

}  // namespace swf
