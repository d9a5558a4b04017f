#pragma once
// A small writer of SWF movies for tests and benchmark scenes. Geometry is in
// twips (20 a pixel). It writes what it is told, nothing more: malformed
// movies are made with rawTag() or by editing the bytes afterwards.
//
//   SwfWriter w(8, 200 * 20, 100 * 20);       // version, stage size in twips
//   ShapeBuilder s;
//   s.fill1(s.addFill(FillStyle::solid({255, 0, 0, 255})));
//   s.moveTo(0, 0).lineTo(400, 0).lineTo(400, 400).lineTo(0, 400).lineTo(0, 0);
//   w.defineShape(1, s, 3);
//   w.placeObject2({.depth = 1, .character = 1});
//   w.showFrame();
//   std::vector<uint8_t> movie = w.bytes();
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "swf/Color.h"
#include "swf/Geometry.h"
#include "swf/Gradient.h"

namespace testing_support {

// Little-endian bytes and MSB-first bit fields, as the format stores them.
class ByteWriter {
public:
    void u8(uint8_t v);
    void u16(uint16_t v);
    void s16(int16_t v) { u16(uint16_t(v)); }
    void u32(uint32_t v);
    void fixed8(double v) { s16(int16_t(v * 256.0)); }               // 8.8
    void fixed16(double v) { u32(uint32_t(int32_t(v * 65536.0))); }  // 16.16
    void string(const std::string& s);                               // NUL-terminated
    void bytes(const std::vector<uint8_t>& b);
    void rgb(swf::Rgba c);
    void rgba(swf::Rgba c);
    void rect(int xMin, int xMax, int yMin, int yMax);  // twips
    void matrix(const swf::Transform& m);               // tx, ty in twips
    void cxform(const swf::ColorTransform& c, bool withAlpha);

    // Bit fields; align() pads the current byte with zeros.
    void ub(uint32_t v, int bits);
    void sb(int32_t v, int bits);
    void align();

    size_t size() const { return data_.size(); }
    const std::vector<uint8_t>& data() const { return data_; }
    std::vector<uint8_t>& data() { return data_; }

    static int bitsForUnsigned(uint32_t v);
    static int bitsForSigned(int32_t v);

private:
    std::vector<uint8_t> data_;
    int bitPos_ = 0;  // bits used in the last byte, 0 = aligned
};

struct FillStyle {
    enum class Type : uint8_t {
        Solid = 0x00,
        Linear = 0x10,
        Radial = 0x12,
        Focal = 0x13,
        RepeatingBitmap = 0x40,
        ClippedBitmap = 0x41,
        RepeatingBitmapHard = 0x42,  // not smoothed
        ClippedBitmapHard = 0x43,
    };
    Type type = Type::Solid;
    swf::Rgba color;
    // Gradients: maps the gradient square (-16384..16384) into the shape, in
    // twips. Bitmaps: maps bitmap pixels into the shape (20 = 1 px a pixel).
    swf::Transform matrix;
    swf::Gradient gradient;
    uint16_t bitmapId = 0;

    static FillStyle solid(swf::Rgba c);
    static FillStyle linear(const swf::Gradient& g, const swf::Transform& m);
    static FillStyle radial(const swf::Gradient& g, const swf::Transform& m);
    static FillStyle focal(const swf::Gradient& g, const swf::Transform& m);
    static FillStyle bitmap(uint16_t id, const swf::Transform& m, bool repeat, bool smooth);
};

struct LineStyle {
    uint16_t width = 20;  // twips
    swf::Rgba color;
    // LineStyle2 (DefineShape4) only:
    uint8_t startCap = 0, endCap = 0;  // 0 round, 1 none, 2 square
    uint8_t join = 0;                  // 0 round, 1 bevel, 2 miter
    double miterLimit = 3;
    bool noHScale = false, noVScale = false, pixelHinting = false, noClose = false;
    std::optional<FillStyle> fill;
};

// Shape records with their style arrays. Style indices are 1-based within the
// current style group; newStyles() starts a new group (indices restart at 1).
class ShapeBuilder {
public:
    uint16_t addFill(const FillStyle& f);
    uint16_t addLine(const LineStyle& l);
    ShapeBuilder& newStyles();

    ShapeBuilder& fill0(uint16_t index);
    ShapeBuilder& fill1(uint16_t index);
    ShapeBuilder& line(uint16_t index);
    ShapeBuilder& moveTo(int x, int y);
    ShapeBuilder& lineTo(int x, int y);
    ShapeBuilder& curveTo(int cx, int cy, int x, int y);
    // A closed axis-aligned rectangle from the pen's current styles.
    ShapeBuilder& rect(int x, int y, int w, int h);

    // Bounds of the points passed (control points included), in twips.
    swf::Rect bounds() const;

    // SHAPEWITHSTYLE for DefineShape `version` (1-4).
    void writeWithStyles(ByteWriter& out, int version) const;
    // SHAPE (no style arrays): glyphs and morph shapes. `stylesToo` false drops
    // style changes and keeps only moves and edges (a morph's end shape).
    void writeShape(ByteWriter& out, bool stylesToo = true) const;
    // Morph styles pair this builder's first style group (start) with `end`'s.
    const std::vector<FillStyle>& fills() const { return groups_.front().fills; }
    const std::vector<LineStyle>& lines() const { return groups_.front().lines; }

private:
    struct Group {
        std::vector<FillStyle> fills;
        std::vector<LineStyle> lines;
    };
    struct Record {
        enum class Kind : uint8_t { Change, Line, Curve } kind = Kind::Change;
        // Change:
        int newGroup = -1;
        std::optional<uint16_t> fill0, fill1, line;
        std::optional<std::pair<int, int>> move;
        // Line / Curve deltas:
        int cdx = 0, cdy = 0, adx = 0, ady = 0;
    };
    Record& change();
    void writeRecords(ByteWriter& out, int version, int fillBits, int lineBits,
                      bool stylesToo) const;
    int groupFillBits(size_t g) const;
    int groupLineBits(size_t g) const;

    std::vector<Group> groups_ = {Group{}};
    std::vector<Record> records_;
    int x_ = 0, y_ = 0;
    bool any_ = false;
    int minX_ = 0, minY_ = 0, maxX_ = 0, maxY_ = 0;
};

// Simple actions for DoAction and buttons.
class ActionBuilder {
public:
    ActionBuilder& nextFrame() { return op(0x04); }
    ActionBuilder& previousFrame() { return op(0x05); }
    ActionBuilder& play() { return op(0x06); }
    ActionBuilder& stop() { return op(0x07); }
    ActionBuilder& trace() { return op(0x26); }
    ActionBuilder& pop() { return op(0x17); }
    ActionBuilder& gotoFrame(uint16_t zeroBasedFrame);
    ActionBuilder& gotoLabel(const std::string& label);
    ActionBuilder& getUrl(const std::string& url, const std::string& target);
    ActionBuilder& waitForFrame(uint16_t zeroBasedFrame, uint8_t skipCount);
    ActionBuilder& waitForFrame2(uint8_t skipCount);  // pops the frame
    ActionBuilder& setTarget(const std::string& target);
    ActionBuilder& gotoFrame2(bool play, std::optional<uint16_t> sceneBias = std::nullopt);
    ActionBuilder& pushString(const std::string& s);
    ActionBuilder& pushInt(int32_t v);
    ActionBuilder& pushDouble(double v);
    ActionBuilder& jump(int16_t offset);
    ActionBuilder& ifTrue(int16_t offset);  // pops the condition
    ActionBuilder& pushNull();
    ActionBuilder& pushUndefined();
    ActionBuilder& pushBool(bool v);
    ActionBuilder& pushRegister(uint8_t r);
    ActionBuilder& storeRegister(uint8_t r);
    ActionBuilder& constantPool(const std::vector<std::string>& constants);
    ActionBuilder& pushConstant(uint16_t index);
    // DefineFunction: `body` is the function's code, without an end flag.
    ActionBuilder& defineFunction(const std::string& name, const std::vector<std::string>& params,
                                  const ActionBuilder& body);
    // DefineFunction2 with every parameter in a register (1, 2, ...).
    ActionBuilder& defineFunction2(const std::string& name, const std::vector<std::string>& params,
                                   uint8_t registerCount, uint16_t flags,
                                   const ActionBuilder& body);
    ActionBuilder& getUrl2(uint8_t flags);  // pops target and URL
    // Stack and object actions by name, for readable test scripts.
    ActionBuilder& getVariable() { return op(0x1C); }
    ActionBuilder& setVariable() { return op(0x1D); }
    ActionBuilder& getMember() { return op(0x4E); }
    ActionBuilder& setMember() { return op(0x4F); }
    ActionBuilder& callFunction() { return op(0x3D); }
    ActionBuilder& callMethod() { return op(0x52); }
    ActionBuilder& newObject() { return op(0x40); }
    ActionBuilder& defineLocal() { return op(0x3C); }
    ActionBuilder& add2() { return op(0x47); }
    ActionBuilder& returnValue() { return op(0x3E); }
    ActionBuilder& initArray() { return op(0x42); }
    ActionBuilder& initObject() { return op(0x43); }
    ActionBuilder& increment() { return op(0x50); }
    // Any action: codes >= 0x80 get a length field.
    ActionBuilder& raw(uint8_t code, const std::vector<uint8_t>& body = {});
    ActionBuilder& op(uint8_t code) { return raw(code); }
    // Another builder's actions, as they stand (a block jumped over or back to).
    ActionBuilder& append(const ActionBuilder& more);

    // The actions followed by ActionEndFlag.
    std::vector<uint8_t> bytes() const;
    const std::vector<uint8_t>& body() const { return out_.data(); }

private:
    ByteWriter out_;
};

struct PlaceParams {
    uint16_t depth = 1;
    std::optional<uint16_t> character;
    bool move = false;
    std::optional<swf::Transform> matrix;
    std::optional<swf::ColorTransform> cxform;
    std::optional<uint16_t> ratio;
    std::optional<std::string> name;
    std::optional<uint16_t> clipDepth;
    // PlaceObject3 only:
    std::optional<std::string> className;
    std::optional<std::vector<uint8_t>> filterList;  // raw FILTERLIST, count byte first
    std::optional<uint8_t> blendMode;
    bool cacheAsBitmap = false;
};

struct GlyphEntry {
    uint32_t index = 0;
    int32_t advance = 0;  // twips
};

struct TextRecord {
    std::optional<uint16_t> fontId;
    std::optional<swf::Rgba> color;
    std::optional<int16_t> xOffset, yOffset;
    uint16_t height = 240;  // twips, written with the font
    std::vector<GlyphEntry> glyphs;
};

struct ButtonRecord {
    bool up = true, over = false, down = false, hitTest = false;
    uint16_t character = 0;
    uint16_t depth = 1;
    swf::Transform matrix;
    swf::ColorTransform cxform;  // DefineButton2 only
};

// A DefineButton2 action block and the state changes (and key) it runs on.
struct ButtonCondition {
    uint16_t conditions = 0;  // swf::buttonConditions flags
    uint8_t keyCode = 0;      // a key press: 1 to 19 special keys, else the character
    ActionBuilder actions;
};

// The tags of one timeline: the movie's, or a sprite's body.
class TagList {
public:
    // Appends a tag; `longForm` forces the 32-bit length even for short bodies.
    TagList& rawTag(uint16_t code, const std::vector<uint8_t>& body, bool longForm = false);
    // A tag header claiming `claimedLength` over the body actually written.
    TagList& lyingTag(uint16_t code, uint32_t claimedLength, const std::vector<uint8_t>& body);

    TagList& backgroundColor(swf::Rgba c);
    TagList& defineShape(uint16_t id, const ShapeBuilder& s, int version = 3);
    TagList& defineMorphShape(uint16_t id, const ShapeBuilder& start, const ShapeBuilder& end,
                              int version = 1);
    TagList& placeObject(uint16_t character, uint16_t depth, const swf::Transform& m = {},
                         std::optional<swf::ColorTransform> cx = std::nullopt);
    TagList& placeObject2(const PlaceParams& p);
    TagList& placeObject3(const PlaceParams& p);
    TagList& removeObject(uint16_t character, uint16_t depth);
    TagList& removeObject2(uint16_t depth);
    TagList& showFrame();
    TagList& frameLabel(const std::string& label);
    TagList& defineSprite(uint16_t id, const TagList& body, uint16_t frameCount);
    TagList& doAction(const ActionBuilder& a);
    // ARGB straight colours (0xAARRGGBB); version 1 ignores alpha.
    TagList& defineBitsLossless(uint16_t id, int width, int height,
                                const std::vector<uint32_t>& argb, int version = 2);
    // Any lossless format: `raw` is the uncompressed pixel data (with the
    // colour table first for format 3); it is zlib-compressed here.
    TagList& defineBitsLosslessRaw(uint16_t id, int version, uint8_t format, int width, int height,
                                   std::optional<uint8_t> colorTableSizeMinus1,
                                   const std::vector<uint8_t>& raw);
    TagList& jpegTables(const std::vector<uint8_t>& tables);
    TagList& defineBits(uint16_t id, const std::vector<uint8_t>& jpegWithoutTables);
    TagList& defineBitsJpeg2(uint16_t id, const std::vector<uint8_t>& file);
    // DefineFont (version 1) or DefineFont2/3 (codes are the glyphs' characters).
    TagList& defineFont(uint16_t id, const std::vector<ShapeBuilder>& glyphs);
    TagList& defineFont23(uint16_t id, int version, const std::string& name,
                          const std::vector<ShapeBuilder>& glyphs,
                          const std::vector<uint16_t>& codes);
    TagList& defineText(uint16_t id, const swf::Rect& boundsTwips, const swf::Transform& m,
                        const std::vector<TextRecord>& records, int version = 1);
    TagList& defineButton(uint16_t id, const std::vector<ButtonRecord>& records,
                          const ActionBuilder& actions = {});
    TagList& defineButton2(uint16_t id, const std::vector<ButtonRecord>& records);
    TagList& defineButton2(uint16_t id, const std::vector<ButtonRecord>& records,
                           const std::vector<ButtonCondition>& conditions,
                           bool trackAsMenu = false);
    TagList& defineButtonSound(uint16_t buttonId, const std::array<uint16_t, 4>& soundIds);
    TagList& end();

    const std::vector<uint8_t>& data() const { return out_.data(); }
    int frames() const { return frames_; }
    bool ended() const { return ended_; }

private:
    ByteWriter out_;
    int frames_ = 0;
    bool ended_ = false;
};

class SwfWriter : public TagList {
public:
    SwfWriter(int version, int widthTwips, int heightTwips, double frameRate = 24);

    // The whole file. The frame count is the number of ShowFrame tags unless
    // set; an End tag is added when missing.
    std::vector<uint8_t> bytes(bool compressed = false) const;
    void setFrameCount(uint16_t n) { frameCount_ = n; }

private:
    int version_, width_, height_;
    double frameRate_;
    std::optional<uint16_t> frameCount_;
};

}  // namespace testing_support
