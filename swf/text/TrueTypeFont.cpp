/*
 * Parses a TrueType font out of a byte buffer and turns its glyphs into line and quadratic edges.
 * The constructor picks a face, records its tables as slices of the shared buffer, and loads the
 * em size and hmtx_ before readMetrics, which needs both. Afterwards glyphIndex maps a character
 * to a glyph number, which advance, kerning, contours and glyph take. Outline data runs from
 * appendContours, recursing through composites and handing simple glyphs to readSimpleGlyph, to
 * contourEdges and then into the cache that glyph fills.
 */
#include "TrueTypeFont.h"

#include <algorithm>
#include <cmath>

#include "../Error.h"

namespace swf {

namespace {

// The array size admits four-character literals plus their terminator. Packing the first character
// highest matches what u32 reads from the file, so "true" becomes 0x74727565.
constexpr uint32_t tag(const char (&s)[5]) {
    return uint32_t(uint8_t(s[0])) << 24 | uint32_t(uint8_t(s[1])) << 16 |
           uint32_t(uint8_t(s[2])) << 8 | uint32_t(uint8_t(s[3]));
}

// Big-endian reads that answer 0 past the end of their slice: callers check
// sizes before trusting a count, so a short table reads as zeros, never
// beyond its bytes.
uint16_t u16(std::span<const uint8_t> s, size_t at) {
    if (at > s.size() || s.size() - at < 2) return 0;
    return uint16_t(s[at] << 8 | s[at + 1]);
}
int16_t s16(std::span<const uint8_t> s, size_t at) { return int16_t(u16(s, at)); }
uint32_t u32(std::span<const uint8_t> s, size_t at) {
    return uint32_t(u16(s, at)) << 16 | u16(s, at + 2);
}
bool fits(std::span<const uint8_t> s, size_t at, size_t n) {
    return at <= s.size() && s.size() - at >= n;
}

constexpr int kMaxComponentDepth = 8;
constexpr size_t kMaxGlyphPoints = 1 << 16;  // over a whole glyph, components included

// A simple glyph's contours, transformed by `m` (a, b, c, d, tx, ty); false when broken.
bool readSimpleGlyph(std::span<const uint8_t> g, int contourCount, const double m[6],
                     std::vector<Contour>& out, size_t& budget) {
    size_t at = 10;
    if (!fits(g, at, size_t(contourCount) * 2 + 2)) return false;
    std::vector<uint16_t> ends(static_cast<size_t>(contourCount));
    for (int i = 0; i < contourCount; ++i) {
        ends[size_t(i)] = u16(g, at);
        at += 2;
        // End points may repeat but not fall. A repeat makes an empty contour, dropped below; the
        // order guarantees that the last end is the largest, so no index passes pointCount.
        if (i > 0 && ends[size_t(i)] < ends[size_t(i) - 1]) return false;
    }
    size_t pointCount = contourCount ? size_t(ends.back()) + 1 : 0;
    if (pointCount > budget) return false;
    budget -= pointCount;
    uint16_t instructions = u16(g, at);
    at += 2 + instructions;
    if (at > g.size()) return false;
    std::vector<uint8_t> flags(pointCount);
    for (size_t i = 0; i < pointCount;) {
        if (at >= g.size()) return false;
        uint8_t f = g[at++];
        flags[i++] = f;
        // Bit 3 says the next byte holds a repeat count: a flag followed by 3 fills four entries.
        // A run past the last point is cut.
        if (f & 0x08) {
            if (at >= g.size()) return false;
            for (int r = g[at++]; r > 0 && i < pointCount; --r) flags[i++] = f;
        }
    }
    std::vector<int> xs(pointCount), ys(pointCount);
    // x: bit 1 short, bit 4 same-or-positive; y: bits 2 and 5.
    for (int axis = 0; axis < 2; ++axis) {
        uint8_t shortBit = axis ? 0x04 : 0x02, sameBit = axis ? 0x20 : 0x10;
        std::vector<int>& v = axis ? ys : xs;
        int value = 0;
        for (size_t i = 0; i < pointCount; ++i) {
            uint8_t f = flags[i];
            // With x flags, 0x12 and a byte of 5 move by +5, 0x02 and the same byte by -5, 0x10
            // repeats the last value without reading, and 0 takes a signed 16-bit delta.
            if (f & shortBit) {
                if (at >= g.size()) return false;
                int d = g[at++];
                value += (f & sameBit) ? d : -d;
            } else if (!(f & sameBit)) {
                if (!fits(g, at, 2)) return false;
                value += s16(g, at);
                at += 2;
            }
            v[i] = value;
        }
    }
    size_t first = 0;
    for (uint16_t end : ends) {
        Contour c;
        for (size_t i = first; i <= end; ++i) {
            double x = xs[i], y = ys[i];
            // Rounding happens once, after the whole chain of component matrices is multiplied, so
            // nesting adds no rounding error of its own.
            c.push_back({int(std::lround(m[0] * x + m[2] * y + m[4])),
                         int(std::lround(m[1] * x + m[3] * y + m[5])), bool(flags[i] & 1)});
        }
        first = size_t(end) + 1;
        if (!c.empty()) out.push_back(std::move(c));
    }
    return true;
}

void addEdge(std::vector<Edge>& edges, Point from, Point to, const Point* ctrl) {
    Edge e;
    e.from = from;
    e.to = to;
    if (ctrl) {
        e.ctrl = *ctrl;
        e.curve = true;
    }
    e.fill1 = 1;
    edges.push_back(e);
}

// A contour of on- and off-curve points as lines and quadratic curves; two
// off-curve points in a row imply an on-curve point midway.
void contourEdges(const Contour& c, std::vector<Edge>& edges) {
    size_t n = c.size();
    if (n < 2) return;
    auto at = [&](size_t i) {
        // The modulo wraps past the last point to the first, and y is negated because the file's
        // axis points up and the edges' down.
        const OutlinePoint& p = c[i % n];
        return Point{float(p.x), float(-p.y)};
    };
    auto mid = [](Point a, Point b) { return Point{(a.x + b.x) / 2, (a.y + b.y) / 2}; };
    size_t start = 0;
    while (start < n && !c[start].onCurve) ++start;
    Point origin;
    if (start == n) {  // all off-curve: start midway between the first two
        origin = mid(at(0), at(1));
        // With three off-curve points the loop then visits 1, 2 and 0, and the closing edge bends
        // around point 0 back to this midpoint.
        start = 0;
    } else {
        origin = at(start);
    }
    Point current = origin;
    bool pending = false;
    Point ctrl;
    // An on-curve start is already the origin, so the other n - 1 points remain; an off-curve
    // start has still to serve as a control point.
    size_t count = c[start].onCurve ? n - 1 : n;
    for (size_t k = 1; k <= count; ++k) {
        size_t i = start + k;
        Point p = at(i);
        if (c[i % n].onCurve) {
            addEdge(edges, current, p, pending ? &ctrl : nullptr);
            current = p;
            pending = false;
        } else if (pending) {
            Point m = mid(ctrl, p);
            addEdge(edges, current, m, &ctrl);
            current = m;
            ctrl = p;
        } else {
            ctrl = p;
            pending = true;
        }
    }
    addEdge(edges, current, origin, pending ? &ctrl : nullptr);
}

}  // namespace

TrueTypeFont::TrueTypeFont(std::shared_ptr<const std::vector<uint8_t>> bytes, int faceIndex)
    : bytes_(std::move(bytes)) {
    if (!bytes_) throw Error("no font data");
    data_ = std::span<const uint8_t>(*bytes_);
    size_t offset = 0;
    if (u32(data_, 0) == tag("ttcf")) {
        uint32_t faces = u32(data_, 8);
        if (faceIndex < 0 || uint32_t(faceIndex) >= faces || !fits(data_, 12, size_t(faces) * 4))
            throw Error("no such face in the font collection");
        // Face offsets are 4 bytes each from byte 12, so face 2 is found through byte 20.
        offset = u32(data_, 12 + size_t(faceIndex) * 4);
    } else if (faceIndex != 0) {
        throw Error("no such face in the font");
    }
    uint32_t version = u32(data_, offset);
    if (version == tag("OTTO")) throw Error("CFF outlines are not read");
    if (version != 0x00010000 && version != tag("true")) throw Error("not a TrueType font");
    uint16_t tableCount = u16(data_, offset + 4);
    if (!fits(data_, offset + 12, size_t(tableCount) * 16)) throw Error("truncated font directory");
    for (size_t i = 0; i < tableCount; ++i) {
        // The directory header takes 12 bytes; each 16-byte record holds tag, checksum, offset and
        // length. Offsets count from the start of the file, even in a collection.
        size_t rec = offset + 12 + i * 16;
        uint32_t at = u32(data_, rec + 8), length = u32(data_, rec + 12);
        if (!fits(data_, at, length)) continue;  // a table that lies is missing
        tables_.push_back({u32(data_, rec), data_.subspan(at, length)});
    }
    std::span<const uint8_t> head = table(tag("head")), maxp = table(tag("maxp"));
    glyf_ = table(tag("glyf"));
    loca_ = table(tag("loca"));
    if (head.size() < 54 || maxp.size() < 6 || glyf_.empty() || loca_.empty())
        throw Error("font lacks head, maxp, glyf or loca");
    unitsPerEm_ = u16(head, 18);
    if (unitsPerEm_ < 16 || unitsPerEm_ > 16384) throw Error("font has a bad em size");
    longLoca_ = s16(head, 50) != 0;
    // As many glyphs as maxp says and loca can place.
    size_t locaEntries = loca_.size() / (longLoca_ ? 4 : 2);
    // loca needs one entry more than there are glyphs, since a glyph ends where the next begins:
    // 101 entries place 100 glyphs. This keeps the glyph + 1 lookup in appendContours inside the
    // table.
    glyphCount_ = int(std::min<size_t>(u16(maxp, 4), locaEntries ? locaEntries - 1 : 0));
    hmtx_ = table(tag("hmtx"));
    kern_ = table(tag("kern"));
    readMetrics();
    chooseCmap();
}

std::span<const uint8_t> TrueTypeFont::table(uint32_t t) const {
    for (const TableEntry& e : tables_)
        if (e.tag == t) return e.bytes;
    return {};
}

void TrueTypeFont::readMetrics() {
    std::span<const uint8_t> hhea = table(tag("hhea")), os2 = table(tag("OS/2"));
    if (hhea.size() >= 36) {
        ascent_ = s16(hhea, 4);
        descent_ = -s16(hhea, 6);
        lineGap_ = s16(hhea, 8);
        hMetricCount_ = std::min<int>(u16(hhea, 34), int(hmtx_.size() / 4));
    }
    // The Windows metrics, which text on Windows is laid out with.
    if (os2.size() >= 78 && u16(os2, 74) + u16(os2, 76) > 0) {
        // These fields are unsigned with the descent already positive, so no sign is flipped. When
        // both are zero, hhea's values stand; the line gap comes from hhea either way.
        ascent_ = u16(os2, 74);
        descent_ = u16(os2, 76);
    }
    if (ascent_ + descent_ <= 0) {
        // Splits the em four to one; taking the rest by subtraction makes the sum exact, as 1638
        // and 410 for 2048.
        ascent_ = unitsPerEm_ * 4 / 5;
        descent_ = unitsPerEm_ - ascent_;
    }
    lineGap_ = std::max(lineGap_, 0);
}

void TrueTypeFont::chooseCmap() {
    std::span<const uint8_t> cmap = table(tag("cmap"));
    uint16_t count = u16(cmap, 2);
    int bestScore = 0;
    for (size_t i = 0; i < count && fits(cmap, 4 + i * 8, 8); ++i) {
        size_t rec = 4 + i * 8;
        uint16_t platform = u16(cmap, rec), encoding = u16(cmap, rec + 2);
        uint32_t at = u32(cmap, rec + 4);
        if (!fits(cmap, at, 8)) continue;
        uint16_t format = u16(cmap, at);
        size_t length = format == 12 ? u32(cmap, at + 4) : u16(cmap, at + 2);
        if ((format != 4 && format != 12) || !fits(cmap, at, length)) continue;
        bool unicode = platform == 0 || (platform == 3 && (encoding == 1 || encoding == 10));
        bool symbol = platform == 3 && encoding == 0;
        if (!unicode && !symbol) continue;
        // Full-range tables first, then Unicode, then symbol fonts.
        int score = (format == 12 ? 4 : 2) + (unicode ? 1 : 0);
        // Scores run 5 and 4 for format 12, 3 and 2 for format 4, Unicode above symbol. On a tie
        // the earlier record stays.
        if (score <= bestScore) continue;
        bestScore = score;
        cmap_ = cmap.subspan(at, length);
        cmapFormat_ = format;
        symbolCmap_ = symbol;
    }
}

uint16_t TrueTypeFont::glyphIndex(char32_t c) const {
    uint32_t code = c;
    uint32_t glyph = 0;
    if (cmapFormat_ == 12) {
        if (cmap_.size() < 16) return 0;
        uint32_t groups = u32(cmap_, 12);
        groups = uint32_t(std::min<size_t>(groups, (cmap_.size() - 16) / 12));
        size_t lo = 0, hi = groups;
        while (lo < hi) {
            size_t mid = (lo + hi) / 2, rec = 16 + mid * 12;
            uint32_t start = u32(cmap_, rec), end = u32(cmap_, rec + 4);
            if (code < start) {
                hi = mid;
            } else if (code > end) {
                lo = mid + 1;
            } else {
                // Glyph numbers run on through a group: start 0x1F600 with first glyph 500 maps
                // 0x1F602 to 502.
                glyph = u32(cmap_, rec + 8) + (code - start);
                break;
            }
        }
    } else if (cmapFormat_ == 4) {
        if (symbolCmap_ && code < 0x100) code += 0xF000;  // symbol fonts sit in the private area
        if (code > 0xFFFF) return 0;
        size_t segments = u16(cmap_, 6) / 2;
        // The header stores twice the segment count, and a padding word follows the end codes.
        // Three segments give ends at 14, starts at 22, deltas at 28 and ranges at 34.
        size_t ends = 14, starts = ends + segments * 2 + 2, deltas = starts + segments * 2,
               ranges = deltas + segments * 2;
        if (!fits(cmap_, ranges, segments * 2)) return 0;
        // The segments are sorted by end code.
        size_t lo = 0, hi = segments;
        while (lo < hi) {
            size_t mid = (lo + hi) / 2;
            if (u16(cmap_, ends + mid * 2) < code)
                lo = mid + 1;
            else
                hi = mid;
        }
        if (lo == segments) return 0;
        uint16_t start = u16(cmap_, starts + lo * 2);
        if (code < start) return 0;
        uint16_t delta = u16(cmap_, deltas + lo * 2);
        uint16_t rangeOffset = u16(cmap_, ranges + lo * 2);
        if (rangeOffset == 0) {
            // The 16-bit wrap lets a delta act as negative: 0x41 plus 0xFFE0 gives 0x21.
            glyph = (code + delta) & 0xFFFF;
        } else {
            // The offset counts from its own entry's position, not from the start of the table.
            size_t at = ranges + lo * 2 + rangeOffset + (code - start) * 2;
            if (!fits(cmap_, at, 2)) return 0;
            glyph = u16(cmap_, at);
            // A stored 0 means no glyph and must not be shifted by the delta.
            if (glyph) glyph = (glyph + delta) & 0xFFFF;
        }
    }
    // Compared at 32 bits before narrowing, so a large glyph number from format 12 cannot shrink
    // into a valid one.
    return glyph < uint32_t(glyphCount_) ? uint16_t(glyph) : 0;
}

int TrueTypeFont::advance(uint16_t glyph) const {
    if (hMetricCount_ == 0) return unitsPerEm_ / 2;
    // Glyphs past the last full record share its advance, which is how a fixed-width font can
    // store a single one.
    size_t i = std::min<size_t>(glyph, size_t(hMetricCount_) - 1);
    return u16(hmtx_, i * 4);
}

int TrueTypeFont::kerning(uint16_t left, uint16_t right) const {
    if (u16(kern_, 0) != 0) return 0;
    size_t at = 4;
    for (uint16_t t = u16(kern_, 2); t > 0 && fits(kern_, at, 6); --t) {
        uint16_t length = u16(kern_, at + 2), coverage = u16(kern_, at + 4);
        // Format 0, horizontal, plain values: the one kind read.
        if ((coverage & 0xFF07) == 0x0001) {
            size_t pairs = u16(kern_, at + 6);
            size_t first = at + 14;
            // The inner min stops the subtraction from wrapping when the pairs would start past
            // the table's end.
            pairs = std::min(pairs, (kern_.size() - std::min(kern_.size(), first)) / 6);
            // Pairs are sorted by left then right glyph, so one packed key compares both: 5 and 7
            // make 0x00050007.
            uint32_t key = uint32_t(left) << 16 | right;
            size_t lo = 0, hi = pairs;
            while (lo < hi) {
                size_t mid = (lo + hi) / 2;
                uint32_t k = u32(kern_, first + mid * 6);
                if (k < key)
                    lo = mid + 1;
                else if (k > key)
                    hi = mid;
                else
                    return s16(kern_, first + mid * 6 + 4);
            }
            return 0;
        }
        if (length < 6) break;
        at += length;
    }
    return 0;
}

void TrueTypeFont::appendContours(uint16_t glyph, int depth, const double m[6],
                                  std::vector<Contour>& out) const {
    if (glyph >= glyphCount_ || depth > kMaxComponentDepth) return;
    auto loca = [&](size_t i) -> size_t {
        // Short entries hold half the byte offset: 50 means byte 100.
        return longLoca_ ? u32(loca_, i * 4) : size_t(u16(loca_, i * 2)) * 2;
    };
    size_t start = loca(glyph), end = loca(size_t(glyph) + 1);
    // Equal offsets mark a glyph without an outline, such as a space. Ten bytes is the glyph
    // header.
    if (end <= start || end > glyf_.size() || end - start < 10) return;
    std::span<const uint8_t> g = glyf_.subspan(start, end - start);
    int16_t contourCount = s16(g, 0);
    size_t budget = kMaxGlyphPoints;
    // Points already gathered count against the limit, so components share one budget; the min
    // keeps it from wrapping below zero.
    for (const Contour& c : out) budget -= std::min(budget, c.size());
    if (contourCount >= 0) {
        size_t before = out.size();
        if (!readSimpleGlyph(g, contourCount, m, out, budget)) out.resize(before);
        return;
    }
    // Composite: components placed by offsets, scaled by optional 2.14 values.
    size_t at = 10;
    for (int components = 0; components < 1024; ++components) {
        if (!fits(g, at, 4)) return;
        uint16_t flags = u16(g, at), child = u16(g, at + 2);
        at += 4;
        double dx = 0, dy = 0;
        if (flags & 0x0001) {
            if (!fits(g, at, 4)) return;
            dx = s16(g, at), dy = s16(g, at + 2);
            at += 4;
        } else {
            if (!fits(g, at, 2)) return;
            dx = int8_t(g[at]), dy = int8_t(g[at + 1]);
            at += 2;
        }
        if (!(flags & 0x0002)) dx = dy = 0;  // points matched to points: not placed by offset
        double a = 1, b = 0, c = 0, d = 1;
        // Signed with 14 fraction bits: 0x4000 is 1 and 0x2000 is a half.
        auto f2dot14 = [&](size_t i) { return s16(g, i) / 16384.0; };
        if (flags & 0x0008) {
            if (!fits(g, at, 2)) return;
            a = d = f2dot14(at);
            at += 2;
        } else if (flags & 0x0040) {
            if (!fits(g, at, 4)) return;
            a = f2dot14(at), d = f2dot14(at + 2);
            at += 4;
        } else if (flags & 0x0080) {
            if (!fits(g, at, 8)) return;
            a = f2dot14(at), b = f2dot14(at + 2), c = f2dot14(at + 4), d = f2dot14(at + 6);
            at += 8;
        }
        // The component's matrix, then the parent's.
        double own[6] = {a, b, c, d, dx, dy};
        // Applies the component first: under a parent scaled by 0.5, an offset of 100 lands at 50
        // plus the parent's own offset.
        double total[6] = {
            m[0] * own[0] + m[2] * own[1],        m[1] * own[0] + m[3] * own[1],
            m[0] * own[2] + m[2] * own[3],        m[1] * own[2] + m[3] * own[3],
            m[0] * own[4] + m[2] * own[5] + m[4], m[1] * own[4] + m[3] * own[5] + m[5]};
        appendContours(child, depth + 1, total, out);
        if (!(flags & 0x0020)) return;
    }
}

std::vector<Contour> TrueTypeFont::contours(uint16_t glyph) const {
    std::vector<Contour> out;
    const double identity[6] = {1, 0, 0, 1, 0, 0};
    appendContours(glyph, 0, identity, out);
    return out;
}

// The reference stays good as more glyphs are added, since unordered_map does not move its
// elements on rehash and nothing here erases them. An index out of range caches an empty glyph.
const Glyph& TrueTypeFont::glyph(uint16_t index) {
    auto it = cache_.find(index);
    if (it != cache_.end()) return it->second;
    Glyph g;
    for (const Contour& c : contours(index)) contourEdges(c, g.edges);
    return cache_.emplace(index, std::move(g)).first->second;
}

}  // namespace swf
