#pragma once
// The characters of a movie's dictionary, ready to draw: shapes with their
// edge lists, morphs, bitmaps, fonts, static text, buttons and sprites.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "../Color.h"
#include "../Geometry.h"
#include "../image/Image.h"
#include "ShapeRecords.h"
#include "Styles.h"
#include "Timeline.h"

namespace swf {

enum class CharacterKind : uint8_t { Shape, Morph, Bitmap, Font, Text, Button, Sprite };

struct Character {
    explicit Character(CharacterKind k) : kind(k) {}
    virtual ~Character() = default;
    CharacterKind kind;
    uint16_t id = 0;
};

struct ShapeCharacter : Character {
    ShapeCharacter() : Character(CharacterKind::Shape) {}
    Rect bounds;       // as the file states it
    Rect drawnBounds;  // as the edges and lines reach, for skipping what is off the target
    ShapeGeometry geometry;
};

struct MorphCharacter : Character {
    MorphCharacter() : Character(CharacterKind::Morph) {}
    Rect startBounds, endBounds;
    Rect drawnBounds;  // of both shapes, so of every shape between
    std::vector<ShapeRecord> startRecords, endRecords;
    std::vector<MorphFillStyle> fills;
    std::vector<MorphLineStyle> lines;

    // The shape at `ratio` (0..65535 as placements give it).
    ShapeGeometry at(uint16_t ratio) const;
};

struct BitmapCharacter : Character {
    BitmapCharacter() : Character(CharacterKind::Bitmap) {}
    std::shared_ptr<const Image> image;
};

struct Glyph {
    std::vector<Edge> edges;  // font units; fill indices 0 or 1
};

struct FontCharacter : Character {
    FontCharacter() : Character(CharacterKind::Font) {}
    std::vector<Glyph> glyphs;
    std::vector<uint16_t> codes;  // character code of each glyph, when known
    float emSize = 1024;          // font units per em square (DefineFont3: 20480)
    std::string name;
};

struct TextRun {
    uint16_t fontId = 0;
    Rgba color;
    float height = 0;  // twips
    float y = 0;       // baseline, twips
    struct Placed {
        uint32_t glyph = 0;
        float x = 0;  // twips
    };
    std::vector<Placed> glyphs;
};

struct TextCharacter : Character {
    TextCharacter() : Character(CharacterKind::Text) {}
    Rect bounds;
    Transform matrix;
    std::vector<TextRun> runs;
};

struct ButtonPart {
    bool up = false, over = false, down = false, hitTest = false;
    uint16_t character = 0;
    uint16_t depth = 0;
    Transform matrix;
    ColorTransform cxform;
};

struct ButtonCharacter : Character {
    ButtonCharacter() : Character(CharacterKind::Button) {}
    std::vector<ButtonPart> parts;  // in file order
};

struct SpriteCharacter : Character {
    SpriteCharacter() : Character(CharacterKind::Sprite) {}
    Timeline timeline;
};

}  // namespace swf
