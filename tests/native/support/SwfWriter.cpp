#include "SwfWriter.h"

#include <zlib.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <stdexcept>

namespace testing_support {

// ---------------------------------------------------------------- ByteWriter

void ByteWriter::u8(uint8_t v) {
    align();
    data_.push_back(v);
}

void ByteWriter::u16(uint16_t v) {
    u8(uint8_t(v));
    u8(uint8_t(v >> 8));
}

void ByteWriter::u32(uint32_t v) {
    u16(uint16_t(v));
    u16(uint16_t(v >> 16));
}

void ByteWriter::string(const std::string& s) {
    for (char c : s) u8(uint8_t(c));
    u8(0);
}

void ByteWriter::bytes(const std::vector<uint8_t>& b) {
    align();
    data_.insert(data_.end(), b.begin(), b.end());
}

void ByteWriter::rgb(swf::Rgba c) {
    u8(c.r);
    u8(c.g);
    u8(c.b);
}

void ByteWriter::rgba(swf::Rgba c) {
    rgb(c);
    u8(c.a);
}

void ByteWriter::ub(uint32_t v, int bits) {
    for (int i = bits - 1; i >= 0; --i) {
        if (bitPos_ == 0) data_.push_back(0);
        if ((v >> i) & 1) data_.back() |= uint8_t(0x80 >> bitPos_);
        bitPos_ = (bitPos_ + 1) & 7;
    }
}

void ByteWriter::sb(int32_t v, int bits) {
    ub(uint32_t(v) & (bits >= 32 ? ~0u : ((1u << bits) - 1)), bits);
}

void ByteWriter::align() { bitPos_ = 0; }

int ByteWriter::bitsForUnsigned(uint32_t v) {
    int n = 0;
    while (v) {
        ++n;
        v >>= 1;
    }
    return n;
}

int ByteWriter::bitsForSigned(int32_t v) {
    if (v == 0) return 0;
    return bitsForUnsigned(uint32_t(v < 0 ? ~v : v)) + 1;
}

static int signedBits(std::initializer_list<int32_t> values) {
    int n = 0;
    for (int32_t v : values) n = std::max(n, ByteWriter::bitsForSigned(v));
    return n;
}

void ByteWriter::rect(int xMin, int xMax, int yMin, int yMax) {
    int n = std::max(1, signedBits({xMin, xMax, yMin, yMax}));
    ub(uint32_t(n), 5);
    sb(xMin, n);
    sb(xMax, n);
    sb(yMin, n);
    sb(yMax, n);
    align();
}

void ByteWriter::matrix(const swf::Transform& m) {
    auto fb = [](double v) { return int32_t(std::lround(v * 65536.0)); };
    bool hasScale = m.a != 1 || m.d != 1;
    ub(hasScale, 1);
    if (hasScale) {
        int n = std::max(1, signedBits({fb(m.a), fb(m.d)}));
        ub(uint32_t(n), 5);
        sb(fb(m.a), n);
        sb(fb(m.d), n);
    }
    bool hasRotate = m.b != 0 || m.c != 0;
    ub(hasRotate, 1);
    if (hasRotate) {
        int n = std::max(1, signedBits({fb(m.b), fb(m.c)}));
        ub(uint32_t(n), 5);
        sb(fb(m.b), n);
        sb(fb(m.c), n);
    }
    int32_t tx = int32_t(std::lround(m.tx)), ty = int32_t(std::lround(m.ty));
    int n = signedBits({tx, ty});
    ub(uint32_t(n), 5);
    sb(tx, n);
    sb(ty, n);
    align();
}

void ByteWriter::cxform(const swf::ColorTransform& c, bool withAlpha) {
    auto mul = [](float v) { return int32_t(std::lround(v * 256.0f)); };
    auto add = [](float v) { return int32_t(std::lround(v)); };
    bool hasMul = c.rMul != 1 || c.gMul != 1 || c.bMul != 1 || (withAlpha && c.aMul != 1);
    bool hasAdd = c.rAdd != 0 || c.gAdd != 0 || c.bAdd != 0 || (withAlpha && c.aAdd != 0);
    std::vector<int32_t> mulTerms = {mul(c.rMul), mul(c.gMul), mul(c.bMul)};
    std::vector<int32_t> addTerms = {add(c.rAdd), add(c.gAdd), add(c.bAdd)};
    if (withAlpha) {
        mulTerms.push_back(mul(c.aMul));
        addTerms.push_back(add(c.aAdd));
    }
    int n = 1;
    if (hasMul)
        for (int32_t v : mulTerms) n = std::max(n, bitsForSigned(v));
    if (hasAdd)
        for (int32_t v : addTerms) n = std::max(n, bitsForSigned(v));
    ub(hasAdd, 1);
    ub(hasMul, 1);
    ub(uint32_t(n), 4);
    if (hasMul)
        for (int32_t v : mulTerms) sb(v, n);
    if (hasAdd)
        for (int32_t v : addTerms) sb(v, n);
    align();
}

// ----------------------------------------------------------------- FillStyle

FillStyle FillStyle::solid(swf::Rgba c) {
    FillStyle f;
    f.color = c;
    return f;
}

FillStyle FillStyle::linear(const swf::Gradient& g, const swf::Transform& m) {
    FillStyle f;
    f.type = Type::Linear;
    f.gradient = g;
    f.matrix = m;
    return f;
}

FillStyle FillStyle::radial(const swf::Gradient& g, const swf::Transform& m) {
    FillStyle f = linear(g, m);
    f.type = Type::Radial;
    return f;
}

FillStyle FillStyle::focal(const swf::Gradient& g, const swf::Transform& m) {
    FillStyle f = linear(g, m);
    f.type = Type::Focal;
    return f;
}

FillStyle FillStyle::bitmap(uint16_t id, const swf::Transform& m, bool repeat, bool smooth) {
    FillStyle f;
    f.type = repeat ? (smooth ? Type::RepeatingBitmap : Type::RepeatingBitmapHard)
                    : (smooth ? Type::ClippedBitmap : Type::ClippedBitmapHard);
    f.bitmapId = id;
    f.matrix = m;
    return f;
}

static void writeColor(ByteWriter& out, swf::Rgba c, int version) {
    if (version >= 3)
        out.rgba(c);
    else
        out.rgb(c);
}

static void writeFill(ByteWriter& out, const FillStyle& f, int version) {
    out.u8(uint8_t(f.type));
    switch (f.type) {
        case FillStyle::Type::Solid:
            writeColor(out, f.color, version);
            break;
        case FillStyle::Type::Linear:
        case FillStyle::Type::Radial:
        case FillStyle::Type::Focal: {
            out.matrix(f.matrix);
            size_t n = std::min<size_t>(f.gradient.stops.size(), 15);
            out.u8(uint8_t(uint8_t(f.gradient.spread) << 6 |
                           uint8_t(f.gradient.interpolation) << 4 | n));
            for (size_t i = 0; i < n; ++i) {
                out.u8(f.gradient.stops[i].ratio);
                writeColor(out, f.gradient.stops[i].color, version);
            }
            if (f.type == FillStyle::Type::Focal) out.fixed8(f.gradient.focalPoint);
            break;
        }
        default:
            out.u16(f.bitmapId);
            out.matrix(f.matrix);
            break;
    }
}

static void writeLine(ByteWriter& out, const LineStyle& l, int version) {
    out.u16(l.width);
    if (version < 4) {
        writeColor(out, l.color, version);
        return;
    }
    out.ub(l.startCap, 2);
    out.ub(l.join, 2);
    out.ub(l.fill.has_value(), 1);
    out.ub(l.noHScale, 1);
    out.ub(l.noVScale, 1);
    out.ub(l.pixelHinting, 1);
    out.ub(0, 5);
    out.ub(l.noClose, 1);
    out.ub(l.endCap, 2);
    if (l.join == 2) out.fixed8(l.miterLimit);
    if (l.fill)
        writeFill(out, *l.fill, version);
    else
        out.rgba(l.color);
}

template <class T, class F>
static void writeStyleArray(ByteWriter& out, const std::vector<T>& styles, int version, F write) {
    if (styles.size() >= 0xFF && version >= 2) {
        out.u8(0xFF);
        out.u16(uint16_t(styles.size()));
    } else {
        out.u8(uint8_t(styles.size()));
    }
    for (const T& s : styles) write(out, s, version);
}

// -------------------------------------------------------------- ShapeBuilder

uint16_t ShapeBuilder::addFill(const FillStyle& f) {
    groups_.back().fills.push_back(f);
    return uint16_t(groups_.back().fills.size());
}

uint16_t ShapeBuilder::addLine(const LineStyle& l) {
    groups_.back().lines.push_back(l);
    return uint16_t(groups_.back().lines.size());
}

ShapeBuilder::Record& ShapeBuilder::change() {
    if (records_.empty() || records_.back().kind != Record::Kind::Change)
        records_.push_back(Record{});
    return records_.back();
}

ShapeBuilder& ShapeBuilder::newStyles() {
    groups_.push_back(Group{});
    Record& r = change();
    r.newGroup = int(groups_.size() - 1);
    // New styles reset the current styles to none.
    r.fill0 = r.fill0.value_or(0);
    r.fill1 = r.fill1.value_or(0);
    r.line = r.line.value_or(0);
    return *this;
}

ShapeBuilder& ShapeBuilder::fill0(uint16_t index) {
    change().fill0 = index;
    return *this;
}

ShapeBuilder& ShapeBuilder::fill1(uint16_t index) {
    change().fill1 = index;
    return *this;
}

ShapeBuilder& ShapeBuilder::line(uint16_t index) {
    change().line = index;
    return *this;
}

static void grow(bool& any, int& minX, int& minY, int& maxX, int& maxY, int x, int y) {
    if (!any) {
        minX = maxX = x;
        minY = maxY = y;
        any = true;
        return;
    }
    minX = std::min(minX, x);
    maxX = std::max(maxX, x);
    minY = std::min(minY, y);
    maxY = std::max(maxY, y);
}

ShapeBuilder& ShapeBuilder::moveTo(int x, int y) {
    change().move = std::pair{x, y};
    x_ = x;
    y_ = y;
    grow(any_, minX_, minY_, maxX_, maxY_, x, y);
    return *this;
}

ShapeBuilder& ShapeBuilder::lineTo(int x, int y) {
    Record r;
    r.kind = Record::Kind::Line;
    r.adx = x - x_;
    r.ady = y - y_;
    records_.push_back(r);
    x_ = x;
    y_ = y;
    grow(any_, minX_, minY_, maxX_, maxY_, x, y);
    return *this;
}

ShapeBuilder& ShapeBuilder::curveTo(int cx, int cy, int x, int y) {
    Record r;
    r.kind = Record::Kind::Curve;
    r.cdx = cx - x_;
    r.cdy = cy - y_;
    r.adx = x - cx;
    r.ady = y - cy;
    records_.push_back(r);
    x_ = x;
    y_ = y;
    grow(any_, minX_, minY_, maxX_, maxY_, cx, cy);
    grow(any_, minX_, minY_, maxX_, maxY_, x, y);
    return *this;
}

ShapeBuilder& ShapeBuilder::rect(int x, int y, int w, int h) {
    return moveTo(x, y).lineTo(x + w, y).lineTo(x + w, y + h).lineTo(x, y + h).lineTo(x, y);
}

swf::Rect ShapeBuilder::bounds() const {
    return {float(minX_), float(minY_), float(maxX_), float(maxY_)};
}

int ShapeBuilder::groupFillBits(size_t g) const {
    return ByteWriter::bitsForUnsigned(uint32_t(groups_[g].fills.size()));
}

int ShapeBuilder::groupLineBits(size_t g) const {
    return ByteWriter::bitsForUnsigned(uint32_t(groups_[g].lines.size()));
}

void ShapeBuilder::writeRecords(ByteWriter& out, int version, int fillBits, int lineBits,
                                bool stylesToo) const {
    for (const Record& r : records_) {
        if (r.kind == Record::Kind::Change) {
            bool newStyles = stylesToo && r.newGroup >= 0 && version >= 2;
            bool hasLine = stylesToo && r.line.has_value();
            bool hasFill1 = stylesToo && r.fill1.has_value();
            bool hasFill0 = stylesToo && r.fill0.has_value();
            bool hasMove = r.move.has_value();
            if (!(newStyles || hasLine || hasFill1 || hasFill0 || hasMove)) continue;
            out.ub(0, 1);
            out.ub(newStyles, 1);
            out.ub(hasLine, 1);
            out.ub(hasFill1, 1);
            out.ub(hasFill0, 1);
            out.ub(hasMove, 1);
            if (hasMove) {
                int n = std::max(1, signedBits({r.move->first, r.move->second}));
                out.ub(uint32_t(n), 5);
                out.sb(r.move->first, n);
                out.sb(r.move->second, n);
            }
            if (hasFill0) out.ub(*r.fill0, fillBits);
            if (hasFill1) out.ub(*r.fill1, fillBits);
            if (hasLine) out.ub(*r.line, lineBits);
            if (newStyles) {
                const Group& g = groups_[size_t(r.newGroup)];
                out.align();
                writeStyleArray(out, g.fills, version, writeFill);
                writeStyleArray(out, g.lines, version, writeLine);
                fillBits = groupFillBits(size_t(r.newGroup));
                lineBits = groupLineBits(size_t(r.newGroup));
                out.ub(uint32_t(fillBits), 4);
                out.ub(uint32_t(lineBits), 4);
            }
        } else if (r.kind == Record::Kind::Line) {
            int n = std::max(2, signedBits({r.adx, r.ady}));
            out.ub(1, 1);
            out.ub(1, 1);
            out.ub(uint32_t(n - 2), 4);
            if (r.adx != 0 && r.ady != 0) {
                out.ub(1, 1);
                out.sb(r.adx, n);
                out.sb(r.ady, n);
            } else {
                out.ub(0, 1);
                bool vertical = r.adx == 0;
                out.ub(vertical, 1);
                out.sb(vertical ? r.ady : r.adx, n);
            }
        } else {
            int n = std::max(2, signedBits({r.cdx, r.cdy, r.adx, r.ady}));
            out.ub(1, 1);
            out.ub(0, 1);
            out.ub(uint32_t(n - 2), 4);
            out.sb(r.cdx, n);
            out.sb(r.cdy, n);
            out.sb(r.adx, n);
            out.sb(r.ady, n);
        }
    }
    out.ub(0, 6);  // end of shape
    out.align();
}

void ShapeBuilder::writeWithStyles(ByteWriter& out, int version) const {
    writeStyleArray(out, groups_[0].fills, version, writeFill);
    writeStyleArray(out, groups_[0].lines, version, writeLine);
    int fillBits = groupFillBits(0), lineBits = groupLineBits(0);
    out.ub(uint32_t(fillBits), 4);
    out.ub(uint32_t(lineBits), 4);
    writeRecords(out, version, fillBits, lineBits, true);
}

void ShapeBuilder::writeShape(ByteWriter& out, bool stylesToo) const {
    // Without style arrays the index widths come from the largest index used.
    uint16_t maxFill = 1, maxLine = 0;
    for (const Record& r : records_) {
        if (r.fill0) maxFill = std::max(maxFill, *r.fill0);
        if (r.fill1) maxFill = std::max(maxFill, *r.fill1);
        if (r.line) maxLine = std::max(maxLine, *r.line);
    }
    int fillBits = stylesToo ? ByteWriter::bitsForUnsigned(maxFill) : 0;
    int lineBits = stylesToo ? ByteWriter::bitsForUnsigned(maxLine) : 0;
    out.ub(uint32_t(fillBits), 4);
    out.ub(uint32_t(lineBits), 4);
    writeRecords(out, 1, fillBits, lineBits, stylesToo);
}

// ------------------------------------------------------------- ActionBuilder

ActionBuilder& ActionBuilder::raw(uint8_t code, const std::vector<uint8_t>& body) {
    out_.u8(code);
    if (code >= 0x80) {
        out_.u16(uint16_t(body.size()));
        out_.bytes(body);
    }
    return *this;
}

ActionBuilder& ActionBuilder::append(const ActionBuilder& more) {
    out_.bytes(more.body());
    return *this;
}

ActionBuilder& ActionBuilder::gotoFrame(uint16_t frame) {
    ByteWriter b;
    b.u16(frame);
    return raw(0x81, b.data());
}

ActionBuilder& ActionBuilder::gotoLabel(const std::string& label) {
    ByteWriter b;
    b.string(label);
    return raw(0x8C, b.data());
}

ActionBuilder& ActionBuilder::getUrl(const std::string& url, const std::string& target) {
    ByteWriter b;
    b.string(url);
    b.string(target);
    return raw(0x83, b.data());
}

ActionBuilder& ActionBuilder::waitForFrame(uint16_t frame, uint8_t skipCount) {
    ByteWriter b;
    b.u16(frame);
    b.u8(skipCount);
    return raw(0x8A, b.data());
}

ActionBuilder& ActionBuilder::waitForFrame2(uint8_t skipCount) { return raw(0x8D, {skipCount}); }

ActionBuilder& ActionBuilder::setTarget(const std::string& target) {
    ByteWriter b;
    b.string(target);
    return raw(0x8B, b.data());
}

ActionBuilder& ActionBuilder::gotoFrame2(bool play, std::optional<uint16_t> sceneBias) {
    ByteWriter b;
    b.u8(uint8_t((sceneBias ? 2 : 0) | (play ? 1 : 0)));
    if (sceneBias) b.u16(*sceneBias);
    return raw(0x9F, b.data());
}

ActionBuilder& ActionBuilder::pushString(const std::string& s) {
    ByteWriter b;
    b.u8(0);
    b.string(s);
    return raw(0x96, b.data());
}

ActionBuilder& ActionBuilder::pushInt(int32_t v) {
    ByteWriter b;
    b.u8(7);
    b.u32(uint32_t(v));
    return raw(0x96, b.data());
}

ActionBuilder& ActionBuilder::pushDouble(double v) {
    // Doubles are stored as two little-endian 32-bit halves, high half first.
    uint64_t bits;
    std::memcpy(&bits, &v, 8);
    ByteWriter b;
    b.u8(6);
    b.u32(uint32_t(bits >> 32));
    b.u32(uint32_t(bits));
    return raw(0x96, b.data());
}

ActionBuilder& ActionBuilder::jump(int16_t offset) {
    ByteWriter b;
    b.s16(offset);
    return raw(0x99, b.data());
}

ActionBuilder& ActionBuilder::ifTrue(int16_t offset) {
    ByteWriter b;
    b.s16(offset);
    return raw(0x9D, b.data());
}

ActionBuilder& ActionBuilder::pushNull() { return raw(0x96, {2}); }
ActionBuilder& ActionBuilder::pushUndefined() { return raw(0x96, {3}); }
ActionBuilder& ActionBuilder::pushBool(bool v) { return raw(0x96, {5, uint8_t(v ? 1 : 0)}); }
ActionBuilder& ActionBuilder::pushRegister(uint8_t r) { return raw(0x96, {4, r}); }
ActionBuilder& ActionBuilder::storeRegister(uint8_t r) { return raw(0x87, {r}); }

ActionBuilder& ActionBuilder::constantPool(const std::vector<std::string>& constants) {
    ByteWriter b;
    b.u16(uint16_t(constants.size()));
    for (const std::string& c : constants) b.string(c);
    return raw(0x88, b.data());
}

ActionBuilder& ActionBuilder::pushConstant(uint16_t index) {
    if (index < 256) return raw(0x96, {8, uint8_t(index)});
    return raw(0x96, {9, uint8_t(index), uint8_t(index >> 8)});
}

ActionBuilder& ActionBuilder::defineFunction(const std::string& name,
                                             const std::vector<std::string>& params,
                                             const ActionBuilder& body) {
    ByteWriter b;
    b.string(name);
    b.u16(uint16_t(params.size()));
    for (const std::string& p : params) b.string(p);
    b.u16(uint16_t(body.body().size()));
    raw(0x9B, b.data());
    out_.bytes(body.body());
    return *this;
}

ActionBuilder& ActionBuilder::defineFunction2(const std::string& name,
                                              const std::vector<std::string>& params,
                                              uint8_t registerCount, uint16_t flags,
                                              const ActionBuilder& body) {
    ByteWriter b;
    b.string(name);
    b.u16(uint16_t(params.size()));
    b.u8(registerCount);
    b.u16(flags);
    for (size_t i = 0; i < params.size(); ++i) {
        b.u8(uint8_t(i + 1));
        b.string(params[i]);
    }
    b.u16(uint16_t(body.body().size()));
    raw(0x8E, b.data());
    out_.bytes(body.body());
    return *this;
}

ActionBuilder& ActionBuilder::getUrl2(uint8_t flags) { return raw(0x9A, {flags}); }

std::vector<uint8_t> ActionBuilder::bytes() const {
    std::vector<uint8_t> b = out_.data();
    b.push_back(0);
    return b;
}

// ------------------------------------------------------------------- TagList

TagList& TagList::rawTag(uint16_t code, const std::vector<uint8_t>& body, bool longForm) {
    if (body.size() < 0x3F && !longForm) {
        out_.u16(uint16_t(code << 6 | body.size()));
    } else {
        out_.u16(uint16_t(code << 6 | 0x3F));
        out_.u32(uint32_t(body.size()));
    }
    out_.bytes(body);
    if (code == 1) ++frames_;
    if (code == 0) ended_ = true;
    return *this;
}

TagList& TagList::lyingTag(uint16_t code, uint32_t claimedLength,
                           const std::vector<uint8_t>& body) {
    out_.u16(uint16_t(code << 6 | 0x3F));
    out_.u32(claimedLength);
    out_.bytes(body);
    return *this;
}

TagList& TagList::backgroundColor(swf::Rgba c) {
    ByteWriter b;
    b.rgb(c);
    return rawTag(9, b.data());
}

static void writeBounds(ByteWriter& b, const swf::Rect& r) {
    b.rect(int(r.xMin), int(r.xMax), int(r.yMin), int(r.yMax));
}

TagList& TagList::defineShape(uint16_t id, const ShapeBuilder& s, int version) {
    static const uint16_t codes[] = {2, 22, 32, 83};
    if (version < 1 || version > 4) throw std::invalid_argument("shape version");
    ByteWriter b;
    b.u16(id);
    writeBounds(b, s.bounds());
    if (version == 4) {
        writeBounds(b, s.bounds());
        b.u8(0);  // no scaling-stroke flags
    }
    s.writeWithStyles(b, version);
    return rawTag(codes[version - 1], b.data(), true);
}

static void writeMorphFill(ByteWriter& out, const FillStyle& s, const FillStyle& e) {
    out.u8(uint8_t(s.type));
    switch (s.type) {
        case FillStyle::Type::Solid:
            out.rgba(s.color);
            out.rgba(e.color);
            break;
        case FillStyle::Type::Linear:
        case FillStyle::Type::Radial:
        case FillStyle::Type::Focal: {
            out.matrix(s.matrix);
            out.matrix(e.matrix);
            size_t n = std::min(s.gradient.stops.size(), e.gradient.stops.size());
            out.u8(uint8_t(uint8_t(s.gradient.spread) << 6 |
                           uint8_t(s.gradient.interpolation) << 4 | std::min<size_t>(n, 15)));
            for (size_t i = 0; i < n && i < 15; ++i) {
                out.u8(s.gradient.stops[i].ratio);
                out.rgba(s.gradient.stops[i].color);
                out.u8(e.gradient.stops[i].ratio);
                out.rgba(e.gradient.stops[i].color);
            }
            break;
        }
        default:
            out.u16(s.bitmapId);
            out.matrix(s.matrix);
            out.matrix(e.matrix);
            break;
    }
}

TagList& TagList::defineMorphShape(uint16_t id, const ShapeBuilder& start, const ShapeBuilder& end,
                                   int version) {
    ByteWriter b;
    b.u16(id);
    writeBounds(b, start.bounds());
    writeBounds(b, end.bounds());
    if (version == 2) {
        writeBounds(b, start.bounds());
        writeBounds(b, end.bounds());
        b.u8(0);
    }
    ByteWriter styles;
    const auto& sf = start.fills();
    const auto& ef = end.fills();
    size_t nf = std::min(sf.size(), ef.size());
    styles.u8(uint8_t(nf));
    for (size_t i = 0; i < nf; ++i) writeMorphFill(styles, sf[i], ef[i]);
    const auto& sl = start.lines();
    const auto& el = end.lines();
    size_t nl = std::min(sl.size(), el.size());
    styles.u8(uint8_t(nl));
    for (size_t i = 0; i < nl; ++i) {
        styles.u16(sl[i].width);
        styles.u16(el[i].width);
        if (version == 2) {
            styles.ub(sl[i].startCap, 2);
            styles.ub(sl[i].join, 2);
            styles.ub(sl[i].fill.has_value() && el[i].fill.has_value(), 1);
            styles.ub(sl[i].noHScale, 1);
            styles.ub(sl[i].noVScale, 1);
            styles.ub(sl[i].pixelHinting, 1);
            styles.ub(0, 5);
            styles.ub(sl[i].noClose, 1);
            styles.ub(sl[i].endCap, 2);
            if (sl[i].join == 2) styles.fixed8(sl[i].miterLimit);
            if (sl[i].fill && el[i].fill) {
                writeMorphFill(styles, *sl[i].fill, *el[i].fill);
                continue;
            }
        }
        styles.rgba(sl[i].color);
        styles.rgba(el[i].color);
    }
    ByteWriter startShape;
    start.writeShape(startShape, true);
    // The offset counts from the end of the offset field to the end edges.
    b.u32(uint32_t(styles.size() + startShape.size()));
    b.bytes(styles.data());
    b.bytes(startShape.data());
    end.writeShape(b, false);
    return rawTag(version == 2 ? 84 : 46, b.data(), true);
}

TagList& TagList::placeObject(uint16_t character, uint16_t depth, const swf::Transform& m,
                              std::optional<swf::ColorTransform> cx) {
    ByteWriter b;
    b.u16(character);
    b.u16(depth);
    b.matrix(m);
    if (cx) b.cxform(*cx, false);
    return rawTag(4, b.data());
}

static void writePlaceBody(ByteWriter& b, const PlaceParams& p, bool three) {
    b.u8(uint8_t((p.clipDepth ? 0x40 : 0) | (p.name ? 0x20 : 0) | (p.ratio ? 0x10 : 0) |
                 (p.cxform ? 0x08 : 0) | (p.matrix ? 0x04 : 0) | (p.character ? 0x02 : 0) |
                 (p.move ? 0x01 : 0)));
    if (three) {
        bool hasImage = false;
        b.u8(uint8_t((p.className ? 0x08 : 0) | (hasImage ? 0x10 : 0) |
                     (p.cacheAsBitmap ? 0x04 : 0) | (p.blendMode ? 0x02 : 0) |
                     (p.filterList ? 0x01 : 0)));
    }
    b.u16(p.depth);
    if (three && p.className) b.string(*p.className);
    if (p.character) b.u16(*p.character);
    if (p.matrix) b.matrix(*p.matrix);
    if (p.cxform) b.cxform(*p.cxform, true);
    if (p.ratio) b.u16(*p.ratio);
    if (p.name) b.string(*p.name);
    if (p.clipDepth) b.u16(*p.clipDepth);
    if (three) {
        if (p.filterList) b.bytes(*p.filterList);
        if (p.blendMode) b.u8(*p.blendMode);
        if (p.cacheAsBitmap) b.u8(1);
    }
}

TagList& TagList::placeObject2(const PlaceParams& p) {
    ByteWriter b;
    writePlaceBody(b, p, false);
    return rawTag(26, b.data());
}

TagList& TagList::placeObject3(const PlaceParams& p) {
    ByteWriter b;
    writePlaceBody(b, p, true);
    return rawTag(70, b.data());
}

TagList& TagList::removeObject(uint16_t character, uint16_t depth) {
    ByteWriter b;
    b.u16(character);
    b.u16(depth);
    return rawTag(5, b.data());
}

TagList& TagList::removeObject2(uint16_t depth) {
    ByteWriter b;
    b.u16(depth);
    return rawTag(28, b.data());
}

TagList& TagList::showFrame() { return rawTag(1, {}); }

TagList& TagList::frameLabel(const std::string& label) {
    ByteWriter b;
    b.string(label);
    return rawTag(43, b.data());
}

TagList& TagList::defineSprite(uint16_t id, const TagList& body, uint16_t frameCount) {
    ByteWriter b;
    b.u16(id);
    b.u16(frameCount);
    b.bytes(body.data());
    // A sprite's tags end with an End tag.
    if (!body.ended()) b.u16(0);
    return rawTag(39, b.data(), true);
}

TagList& TagList::doAction(const ActionBuilder& a) { return rawTag(12, a.bytes()); }

static std::vector<uint8_t> zlibCompress(const std::vector<uint8_t>& in) {
    uLongf size = compressBound(uLong(in.size()));
    std::vector<uint8_t> out(size);
    if (compress2(out.data(), &size, in.data(), uLong(in.size()), 9) != Z_OK)
        throw std::runtime_error("zlib compress failed");
    out.resize(size);
    return out;
}

TagList& TagList::defineBitsLossless(uint16_t id, int width, int height,
                                     const std::vector<uint32_t>& argb, int version) {
    std::vector<uint8_t> raw;
    raw.reserve(argb.size() * 4);
    for (uint32_t px : argb) {
        uint32_t a = px >> 24, r = (px >> 16) & 0xFF, g = (px >> 8) & 0xFF, bl = px & 0xFF;
        if (version == 2) {
            // Lossless2 stores premultiplied colour.
            r = (r * a + 127) / 255;
            g = (g * a + 127) / 255;
            bl = (bl * a + 127) / 255;
        } else {
            a = 0xFF;
        }
        raw.insert(raw.end(), {uint8_t(a), uint8_t(r), uint8_t(g), uint8_t(bl)});
    }
    return defineBitsLosslessRaw(id, version, 5, width, height, std::nullopt, raw);
}

TagList& TagList::defineBitsLosslessRaw(uint16_t id, int version, uint8_t format, int width,
                                        int height, std::optional<uint8_t> colorTableSizeMinus1,
                                        const std::vector<uint8_t>& raw) {
    ByteWriter b;
    b.u16(id);
    b.u8(format);
    b.u16(uint16_t(width));
    b.u16(uint16_t(height));
    if (colorTableSizeMinus1) b.u8(*colorTableSizeMinus1);
    b.bytes(zlibCompress(raw));
    return rawTag(version == 2 ? 36 : 20, b.data(), true);
}

TagList& TagList::jpegTables(const std::vector<uint8_t>& tables) { return rawTag(8, tables, true); }

TagList& TagList::defineBits(uint16_t id, const std::vector<uint8_t>& jpeg) {
    ByteWriter b;
    b.u16(id);
    b.bytes(jpeg);
    return rawTag(6, b.data(), true);
}

TagList& TagList::defineBitsJpeg2(uint16_t id, const std::vector<uint8_t>& file) {
    ByteWriter b;
    b.u16(id);
    b.bytes(file);
    return rawTag(21, b.data(), true);
}

TagList& TagList::defineFont(uint16_t id, const std::vector<ShapeBuilder>& glyphs) {
    ByteWriter shapes;
    std::vector<uint16_t> offsets;
    for (const ShapeBuilder& g : glyphs) {
        offsets.push_back(uint16_t(glyphs.size() * 2 + shapes.size()));
        g.writeShape(shapes);
    }
    ByteWriter b;
    b.u16(id);
    for (uint16_t o : offsets) b.u16(o);
    b.bytes(shapes.data());
    return rawTag(10, b.data(), true);
}

TagList& TagList::defineFont23(uint16_t id, int version, const std::string& name,
                               const std::vector<ShapeBuilder>& glyphs,
                               const std::vector<uint16_t>& codes) {
    ByteWriter shapes;
    std::vector<uint32_t> offsets;
    size_t tableSize = (glyphs.size() + 1) * 4;  // wide offsets
    for (const ShapeBuilder& g : glyphs) {
        offsets.push_back(uint32_t(tableSize + shapes.size()));
        g.writeShape(shapes);
    }
    ByteWriter b;
    b.u16(id);
    b.u8(0x0C);  // wide offsets, wide codes, no layout
    b.u8(0);     // language
    b.u8(uint8_t(name.size()));
    for (char c : name) b.u8(uint8_t(c));
    b.u16(uint16_t(glyphs.size()));
    for (uint32_t o : offsets) b.u32(o);
    b.u32(uint32_t(tableSize + shapes.size()));
    b.bytes(shapes.data());
    for (size_t i = 0; i < glyphs.size(); ++i) b.u16(i < codes.size() ? codes[i] : uint16_t(0));
    return rawTag(version == 3 ? 75 : 48, b.data(), true);
}

TagList& TagList::defineText(uint16_t id, const swf::Rect& bounds, const swf::Transform& m,
                             const std::vector<TextRecord>& records, int version) {
    uint32_t maxIndex = 0;
    int advanceBits = 1;
    for (const TextRecord& r : records)
        for (const GlyphEntry& g : r.glyphs) {
            maxIndex = std::max(maxIndex, g.index);
            advanceBits = std::max(advanceBits, ByteWriter::bitsForSigned(g.advance));
        }
    int glyphBits = std::max(1, ByteWriter::bitsForUnsigned(maxIndex));
    ByteWriter b;
    b.u16(id);
    writeBounds(b, bounds);
    b.matrix(m);
    b.u8(uint8_t(glyphBits));
    b.u8(uint8_t(advanceBits));
    for (const TextRecord& r : records) {
        b.u8(uint8_t(0x80 | (r.fontId ? 0x08 : 0) | (r.color ? 0x04 : 0) | (r.yOffset ? 0x02 : 0) |
                     (r.xOffset ? 0x01 : 0)));
        if (r.fontId) b.u16(*r.fontId);
        if (r.color) {
            if (version == 2)
                b.rgba(*r.color);
            else
                b.rgb(*r.color);
        }
        if (r.xOffset) b.s16(*r.xOffset);
        if (r.yOffset) b.s16(*r.yOffset);
        if (r.fontId) b.u16(r.height);
        b.u8(uint8_t(r.glyphs.size()));
        for (const GlyphEntry& g : r.glyphs) {
            b.ub(g.index, glyphBits);
            b.sb(g.advance, advanceBits);
        }
        b.align();
    }
    b.u8(0);
    return rawTag(version == 2 ? 33 : 11, b.data(), true);
}

static void writeButtonRecord(ByteWriter& b, const ButtonRecord& r, bool two) {
    b.u8(uint8_t((r.hitTest ? 8 : 0) | (r.down ? 4 : 0) | (r.over ? 2 : 0) | (r.up ? 1 : 0)));
    b.u16(r.character);
    b.u16(r.depth);
    b.matrix(r.matrix);
    if (two) b.cxform(r.cxform, true);
}

TagList& TagList::defineButton(uint16_t id, const std::vector<ButtonRecord>& records,
                               const ActionBuilder& actions) {
    ByteWriter b;
    b.u16(id);
    for (const ButtonRecord& r : records) writeButtonRecord(b, r, false);
    b.u8(0);
    b.bytes(actions.bytes());
    return rawTag(7, b.data(), true);
}

TagList& TagList::defineButton2(uint16_t id, const std::vector<ButtonRecord>& records) {
    ByteWriter b;
    b.u16(id);
    b.u8(0);   // not a menu
    b.u16(0);  // no actions
    for (const ButtonRecord& r : records) writeButtonRecord(b, r, true);
    b.u8(0);
    return rawTag(34, b.data(), true);
}

TagList& TagList::defineButton2(uint16_t id, const std::vector<ButtonRecord>& records,
                                const std::vector<ButtonCondition>& conditions, bool trackAsMenu) {
    ByteWriter records2;
    for (const ButtonRecord& r : records) writeButtonRecord(records2, r, true);
    records2.u8(0);
    ByteWriter b;
    b.u16(id);
    b.u8(trackAsMenu ? 1 : 0);
    // The offset to the first action block counts from the offset field itself.
    b.u16(conditions.empty() ? 0 : uint16_t(2 + records2.size()));
    b.bytes(records2.data());
    for (size_t i = 0; i < conditions.size(); ++i) {
        std::vector<uint8_t> actions = conditions[i].actions.bytes();
        bool last = i + 1 == conditions.size();
        b.u16(last ? 0 : uint16_t(4 + actions.size()));
        b.u16(uint16_t((conditions[i].conditions & 0x1FF) | (conditions[i].keyCode << 9)));
        b.bytes(actions);
    }
    return rawTag(34, b.data(), true);
}

TagList& TagList::defineButtonSound(uint16_t buttonId, const std::array<uint16_t, 4>& soundIds) {
    ByteWriter b;
    b.u16(buttonId);
    for (uint16_t sound : soundIds) {
        b.u16(sound);
        if (sound) b.u8(0);  // a sound info with no options
    }
    return rawTag(17, b.data());
}

TagList& TagList::end() { return rawTag(0, {}); }

// ----------------------------------------------------------------- SwfWriter

SwfWriter::SwfWriter(int version, int widthTwips, int heightTwips, double frameRate)
    : version_(version), width_(widthTwips), height_(heightTwips), frameRate_(frameRate) {}

std::vector<uint8_t> SwfWriter::bytes(bool compressed) const {
    ByteWriter body;
    body.rect(0, width_, 0, height_);
    body.u16(uint16_t(std::lround(frameRate_ * 256.0)));
    body.u16(frameCount_.value_or(uint16_t(frames())));
    body.bytes(data());
    if (!ended()) body.u16(0);

    std::vector<uint8_t> file = {uint8_t(compressed ? 'C' : 'F'), 'W', 'S', uint8_t(version_)};
    uint32_t length = uint32_t(8 + body.size());
    for (int i = 0; i < 4; ++i) file.push_back(uint8_t(length >> (8 * i)));
    const std::vector<uint8_t> rest = compressed ? zlibCompress(body.data()) : body.data();
    file.insert(file.end(), rest.begin(), rest.end());
    return file;
}

}  // namespace testing_support
