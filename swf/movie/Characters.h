#pragma once
// The characters of a movie's dictionary: shapes with their edge lists,
// morphs, bitmaps, fonts, static text, buttons and sprites ready to draw;
// text fields, sounds, video streams, binary data and CFF fonts as read.
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "../Color.h"
#include "../Geometry.h"
#include "../format/Buttons.h"
#include "../format/MovieTags.h"
#include "../format/Sound.h"
#include "../format/TextAndFonts.h"
#include "../format/Video.h"
#include "../image/Image.h"
#include "ShapeRecords.h"
#include "Styles.h"
#include "Timeline.h"

namespace swf {

enum class CharacterKind : uint8_t {
    Shape,
    Morph,
    Bitmap,
    Font,
    Text,
    Button,
    Sprite,
    EditText,
    Sound,
    Video,
    BinaryData,
    CffFont,  // DefineFont4
};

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
    // DefineFont2 and 3:
    FontFlags flags;
    uint8_t language = 0;
    std::optional<FontLayout> layout;
    // From the tags that describe a font defined earlier:
    std::optional<FontInfoTag> info;  // DefineFontInfo 1 or 2
    std::optional<FontAlignZonesTag> alignZones;
    std::optional<FontNameTag> fontName;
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

using ButtonPart = ButtonPartRecord;

struct ButtonCharacter : Character {
    ButtonCharacter() : Character(CharacterKind::Button) {}
    int version = 1;                // DefineButton or DefineButton2
    std::vector<ButtonPart> parts;  // in file order
    bool trackAsMenu = false;
    std::span<const uint8_t> actions;           // DefineButton's one action block
    std::vector<ButtonCondAction> condActions;  // DefineButton2
    std::optional<ButtonSoundTag> sounds;       // DefineButtonSound
};

struct EditTextCharacter : Character {
    EditTextCharacter() : Character(CharacterKind::EditText) {}
    EditTextTag field;
};

struct SoundCharacter : Character {
    SoundCharacter() : Character(CharacterKind::Sound) {}
    DefineSoundTag sound;
};

struct VideoCharacter : Character {
    VideoCharacter() : Character(CharacterKind::Video) {}
    DefineVideoStreamTag stream;
};

struct BinaryDataCharacter : Character {
    BinaryDataCharacter() : Character(CharacterKind::BinaryData) {}
    std::span<const uint8_t> data;
};

struct CffFontCharacter : Character {
    CffFontCharacter() : Character(CharacterKind::CffFont) {}
    DefineFont4Tag font;
};

struct SpriteCharacter : Character {
    SpriteCharacter() : Character(CharacterKind::Sprite) {}
    Timeline timeline;
};

}  // namespace swf
