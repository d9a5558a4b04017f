#include "CharacterReaders.h"

#include <algorithm>

#include "../Error.h"
#include "../MovieFile.h"
#include "../image/BitmapDecoding.h"
#include "../io/ByteReader.h"
#include "../io/Records.h"
#include "TimelineReader.h"

namespace swf {

namespace {

// Glyph records use one fill; their edges are kept with indices 0 or 1.
std::vector<Edge> glyphEdges(ByteReader& in) {
    in.align();
    int fillBits = int(in.ub(4));
    int lineBits = int(in.ub(4));
    std::vector<ShapeRecord> records;
    readShapeRecords(in, fillBits, lineBits, nullptr, records);
    StyleGroup one;
    one.fills.emplace_back();
    ShapeGeometry g = buildGeometry(records, {std::move(one)});
    return std::move(g.layers.front().edges);
}

// One glyph for each offset into the glyph table; a glyph whose records are
// broken or lie outside the table is kept empty, so the codes still line up.
void readGlyphs(std::span<const uint8_t> table, const std::vector<size_t>& starts,
                std::vector<Glyph>& glyphs) {
    for (size_t start : starts) {
        Glyph glyph;
        if (start < table.size()) {
            ByteReader g(table.subspan(start));
            try {
                glyph.edges = glyphEdges(g);
            } catch (const Error&) {
            }
        }
        glyphs.push_back(std::move(glyph));
    }
}

}  // namespace

std::shared_ptr<ShapeCharacter> readShape(std::span<const uint8_t> body, int version,
                                          const BitmapLookup& bitmaps) {
    ByteReader in(body);
    auto shape = std::make_shared<ShapeCharacter>();
    shape->id = in.u16();
    shape->bounds = readRect(in);
    bool nonZeroWinding = false;
    if (version >= 4) {
        readRect(in);                     // edge bounds
        nonZeroWinding = in.u8() & 0x04;  // beside the scaling-stroke flags
    }
    std::vector<StyleGroup> groups(1);
    groups[0].fills = readFillStyles(in, version, bitmaps);
    groups[0].lines = readLineStyles(in, version, bitmaps);
    int fillBits = int(in.ub(4));
    int lineBits = int(in.ub(4));
    std::vector<ShapeRecord> records;
    auto onNewStyles = [&](ByteReader& r, int& fb, int& lb) {
        StyleGroup g;
        g.fills = readFillStyles(r, version, bitmaps);
        g.lines = readLineStyles(r, version, bitmaps);
        fb = int(r.ub(4));
        lb = int(r.ub(4));
        groups.push_back(std::move(g));
        return int(groups.size() - 1);
    };
    try {
        readShapeRecords(in, fillBits, lineBits, onNewStyles, records);
    } catch (const Error&) {
        // A shape cut short draws what it has: authoring tools sometimes omit the end record.
        if (records.empty()) throw;
    }
    std::vector<LineStyle> allLines;
    for (const StyleGroup& g : groups)
        allLines.insert(allLines.end(), g.lines.begin(), g.lines.end());
    shape->drawnBounds = drawnBounds(records, allLines);
    shape->geometry = buildGeometry(records, std::move(groups));
    if (nonZeroWinding) shape->geometry.fillRule = FillRule::NonZero;
    return shape;
}

std::shared_ptr<MorphCharacter> readMorphShape(std::span<const uint8_t> body, int version,
                                               const BitmapLookup& bitmaps) {
    ByteReader in(body);
    auto morph = std::make_shared<MorphCharacter>();
    morph->id = in.u16();
    morph->startBounds = readRect(in);
    morph->endBounds = readRect(in);
    if (version >= 2) {
        readRect(in);
        readRect(in);
        in.u8();
    }
    uint32_t offset = in.u32();
    size_t endEdgesAt = in.position() + offset;
    morph->fills = readMorphFillStyles(in, bitmaps);
    morph->lines = readMorphLineStyles(in, version, bitmaps);
    int fillBits = int(in.ub(4));
    int lineBits = int(in.ub(4));
    readShapeRecords(in, fillBits, lineBits, nullptr, morph->startRecords);
    ByteReader endIn(body);
    if (offset != 0 && endEdgesAt < body.size()) {
        endIn.skip(endEdgesAt);
    } else {
        endIn = in;
    }
    endIn.align();
    int endFillBits = int(endIn.ub(4));
    int endLineBits = int(endIn.ub(4));
    readShapeRecords(endIn, endFillBits, endLineBits, nullptr, morph->endRecords);
    std::vector<LineStyle> lines;
    for (const MorphLineStyle& l : morph->lines) {
        lines.push_back(l.start);
        lines.push_back(l.end);
    }
    Rect a = drawnBounds(morph->startRecords, lines), b = drawnBounds(morph->endRecords, lines);
    morph->drawnBounds = {std::min(a.xMin, b.xMin), std::min(a.yMin, b.yMin),
                          std::max(a.xMax, b.xMax), std::max(a.yMax, b.yMax)};
    return morph;
}

ShapeGeometry MorphCharacter::at(uint16_t ratio) const {
    float t = float(ratio) / 65535.0f;
    StyleGroup g;
    for (const MorphFillStyle& f : fills) g.fills.push_back(interpolate(f, t));
    for (const MorphLineStyle& l : lines) g.lines.push_back(interpolate(l, t));
    std::vector<StyleGroup> groups;
    groups.push_back(std::move(g));
    return buildGeometry(interpolateRecords(startRecords, endRecords, t), std::move(groups));
}

std::shared_ptr<FontCharacter> readFont(std::span<const uint8_t> body, int version) {
    ByteReader in(body);
    auto font = std::make_shared<FontCharacter>();
    font->id = in.u16();
    if (version == 1) {
        // The first offset tells how long the offset table is.
        std::span<const uint8_t> table = in.rest();
        ByteReader offsets(table);
        if (table.size() < 2) return font;
        size_t count = offsets.u16() / 2;
        if (count == 0) return font;
        std::vector<size_t> starts = {count * 2};
        for (size_t i = 1; i < count; ++i) starts.push_back(offsets.u16());
        readGlyphs(table, starts, font->glyphs);
        return font;
    }
    DefineFont2Tag tag = readDefineFont2(body, version);
    font->name = std::move(tag.name);
    font->flags = tag.flags;
    font->language = tag.language;
    font->codes = std::move(tag.codes);
    font->layout = std::move(tag.layout);
    for (std::span<const uint8_t> shape : tag.glyphShapes) {
        Glyph glyph;
        if (!shape.empty()) {
            ByteReader g(shape);
            try {
                glyph.edges = glyphEdges(g);
            } catch (const Error&) {
            }
        }
        font->glyphs.push_back(std::move(glyph));
    }
    if (version == 3) font->emSize = 20480;
    return font;
}

std::shared_ptr<TextCharacter> readText(std::span<const uint8_t> body, int version) {
    ByteReader in(body);
    auto text = std::make_shared<TextCharacter>();
    text->id = in.u16();
    text->bounds = readRect(in);
    text->matrix = readMatrix(in);
    int glyphBits = in.u8();
    int advanceBits = in.u8();
    TextRun style;
    style.color = {0, 0, 0, 255};
    float x = 0;
    while (!in.atEnd()) {
        uint8_t flags = in.u8();
        if (flags == 0) break;
        if (flags & 0x08) style.fontId = in.u16();
        if (flags & 0x04) style.color = version >= 2 ? readRgba(in) : readRgb(in);
        if (flags & 0x01) x = in.s16();
        if (flags & 0x02) style.y = in.s16();
        if (flags & 0x08) style.height = in.u16();
        size_t count = in.u8();
        TextRun run = style;
        run.glyphs.clear();
        for (size_t i = 0; i < count; ++i) {
            TextRun::Placed p;
            p.glyph = in.ub(glyphBits);
            p.x = x;
            x += float(in.sb(advanceBits));
            run.glyphs.push_back(p);
        }
        in.align();
        text->runs.push_back(std::move(run));
    }
    return text;
}

std::shared_ptr<ButtonCharacter> readButton(std::span<const uint8_t> body, int version) {
    DefineButtonTag tag = readDefineButton(body, version);
    auto button = std::make_shared<ButtonCharacter>();
    button->id = tag.id;
    button->version = version;
    button->trackAsMenu = tag.trackAsMenu;
    button->actions = tag.actions;
    button->condActions = std::move(tag.condActions);
    button->parts = std::move(tag.parts);
    return button;
}

std::shared_ptr<BitmapCharacter> readBitmap(uint16_t code, std::span<const uint8_t> body,
                                            std::span<const uint8_t> jpegTables,
                                            const ImageDecoder* decoder, BitmapBudget& budget) {
    ByteReader in(body);
    auto bitmap = std::make_shared<BitmapCharacter>();
    bitmap->id = in.u16();
    std::span<const uint8_t> data = in.rest();
    auto bytesOf = [](int64_t width, int64_t height) { return size_t(width * height) * 4; };
    if (code == tags::DefineBitsLossless || code == tags::DefineBitsLossless2) {
        // The declared size is known before inflating: refuse without the work.
        ByteReader header(data);
        header.u8();  // format
        int64_t width = header.u16(), height = header.u16();
        if (bytesOf(width, height) > budget.bytesLeft) throw Error("bitmap memory budget used up");
    }
    std::optional<Image> image;
    switch (code) {
        case tags::DefineBitsLossless:
            image = decodeDefineBitsLossless(data, 1);
            break;
        case tags::DefineBitsLossless2:
            image = decodeDefineBitsLossless(data, 2);
            break;
        case tags::DefineBits:
            if (decoder) image = decodeDefineBits(data, jpegTables, *decoder);
            break;
        case tags::DefineBitsJpeg2:
            if (decoder) image = decodeDefineBitsJpeg2(data, *decoder);
            break;
        case tags::DefineBitsJpeg3:
            if (decoder) image = decodeDefineBitsJpeg3(data, *decoder);
            break;
        case tags::DefineBitsJpeg4:
            // Same as JPEG3 with a deblocking value after the alpha offset.
            if (decoder && data.size() >= 6) {
                std::vector<uint8_t> joined(data.begin(), data.begin() + 4);
                joined.insert(joined.end(), data.begin() + 6, data.end());
                image = decodeDefineBitsJpeg3(joined, *decoder);
            }
            break;
        default:
            break;
    }
    if (!image || image->empty()) throw Error("bitmap cannot be decoded");
    size_t bytes = bytesOf(image->width, image->height);
    if (bytes > budget.bytesLeft) throw Error("bitmap memory budget used up");
    budget.bytesLeft -= bytes;
    bitmap->image = std::make_shared<const Image>(std::move(*image));
    return bitmap;
}

std::shared_ptr<SpriteCharacter> readSprite(std::span<const uint8_t> body, int swfVersion) {
    ByteReader in(body);
    auto sprite = std::make_shared<SpriteCharacter>();
    sprite->id = in.u16();
    sprite->timeline.declaredFrames = std::min<int>(in.u16(), kMaxFrames);
    TagReader tagsIn(in.rest());
    TimelineReader timeline(sprite->timeline, swfVersion);
    Tag tag;
    while (tagsIn.next(tag)) timeline.read(tag);  // definitions inside sprites are not allowed
    timeline.finish();
    return sprite;
}

std::shared_ptr<EditTextCharacter> readEditTextCharacter(std::span<const uint8_t> body) {
    auto c = std::make_shared<EditTextCharacter>();
    c->field = readEditText(body);
    c->id = c->field.id;
    return c;
}

std::shared_ptr<SoundCharacter> readSoundCharacter(std::span<const uint8_t> body) {
    auto c = std::make_shared<SoundCharacter>();
    c->sound = readDefineSound(body);
    c->id = c->sound.id;
    return c;
}

std::shared_ptr<VideoCharacter> readVideoCharacter(std::span<const uint8_t> body) {
    auto c = std::make_shared<VideoCharacter>();
    c->stream = readDefineVideoStream(body);
    c->id = c->stream.id;
    return c;
}

std::shared_ptr<BinaryDataCharacter> readBinaryDataCharacter(std::span<const uint8_t> body) {
    DefineBinaryDataTag tag = readDefineBinaryData(body);
    auto c = std::make_shared<BinaryDataCharacter>();
    c->id = tag.id;
    c->data = tag.data;
    return c;
}

std::shared_ptr<CffFontCharacter> readCffFontCharacter(std::span<const uint8_t> body) {
    auto c = std::make_shared<CffFontCharacter>();
    c->font = readDefineFont4(body);
    c->id = c->font.id;
    return c;
}

}  // namespace swf
