#include "TextFixtures.h"

#include <cstring>
#include <memory>

#include "native/NativeHost.h"

namespace text_tests {

namespace {

uint32_t readU32(const std::vector<uint8_t>& b, size_t at) {
    return uint32_t(b[at]) << 24 | uint32_t(b[at + 1]) << 16 | uint32_t(b[at + 2]) << 8 | b[at + 3];
}
void writeU32(std::vector<uint8_t>& b, size_t at, uint32_t v) {
    for (int i = 0; i < 4; ++i) b[at + size_t(i)] = uint8_t(v >> (24 - 8 * i));
}

}  // namespace

size_t tableCount(const std::vector<uint8_t>& font) {
    return font.size() < 6 ? 0 : size_t(font[4] << 8 | font[5]);
}

std::vector<uint8_t> fontCollection(const std::vector<std::vector<uint8_t>>& fonts) {
    std::vector<uint8_t> out(12 + 4 * fonts.size());
    std::memcpy(out.data(), "ttcf", 4);
    writeU32(out, 4, 0x00010000);
    writeU32(out, 8, uint32_t(fonts.size()));
    for (size_t i = 0; i < fonts.size(); ++i) {
        while (out.size() % 4) out.push_back(0);
        uint32_t base = uint32_t(out.size());
        writeU32(out, 12 + 4 * i, base);
        out.insert(out.end(), fonts[i].begin(), fonts[i].end());
        for (size_t t = 0; t < tableCount(fonts[i]); ++t) {
            size_t rec = base + 12 + t * 16 + 8;
            writeU32(out, rec, readU32(out, rec) + base);
        }
    }
    return out;
}

void fillTable(std::vector<uint8_t>& font, const char* tag, uint8_t value) {
    for (size_t t = 0; t < tableCount(font); ++t) {
        size_t rec = 12 + t * 16;
        if (std::memcmp(&font[rec], tag, 4) != 0) continue;
        size_t at = readU32(font, rec + 8), length = readU32(font, rec + 12);
        if (at + length <= font.size()) std::memset(&font[at], value, length);
    }
}

std::vector<uint8_t> editTextBody(const EditTextParams& p) {
    testing_support::ByteWriter w;
    w.u16(p.id);
    w.rect(int(p.bounds.xMin), int(p.bounds.xMax), int(p.bounds.yMin), int(p.bounds.yMax));
    bool hasText = !p.text.empty();
    w.u8(uint8_t((hasText ? 0x80 : 0) | (p.wordWrap ? 0x40 : 0) | (p.multiline ? 0x20 : 0) |
                 (p.password ? 0x10 : 0) | 0x08 /* read only */ | 0x04 /* colour */ |
                 (p.fontId ? 0x01 : 0)));
    w.u8(uint8_t((p.autoSize ? 0x40 : 0) | 0x20 /* layout */ | (p.border ? 0x08 : 0) |
                 (p.html ? 0x02 : 0) | (p.useOutlines ? 0x01 : 0)));
    if (p.fontId) {
        w.u16(*p.fontId);
        w.u16(p.height);
    }
    w.rgba(p.color);
    w.u8(p.align);
    w.u16(p.leftMargin);
    w.u16(p.rightMargin);
    w.u16(p.indent);
    w.s16(p.leading);
    w.string("");
    if (hasText) w.string(p.text);
    return w.data();
}

std::vector<RawTag> deviceFontTags(uint16_t id, const std::string& face) {
    testing_support::ByteWriter font;
    font.u16(id);
    testing_support::ByteWriter info;
    info.u16(id);
    info.u8(uint8_t(face.size()));
    for (char c : face) info.u8(uint8_t(c));
    info.u8(0);  // flags
    return {{10, font.data()}, {13, info.data()}};
}

swf::Rgba Frame::at(int x, int y) const {
    uint32_t p = pixels[size_t(y) * size_t(width) + size_t(x)];
    uint8_t a = uint8_t(p >> 24);
    if (a == 0) return {0, 0, 0, 0};
    auto ch = [&](int shift) { return uint8_t(std::min(255u, ((p >> shift) & 0xFF) * 255u / a)); };
    return {ch(16), ch(8), ch(0), a};
}

int Frame::darkIn(int x0, int y0, int x1, int y1) const {
    int n = 0;
    for (int y = std::max(0, y0); y < std::min(height, y1); ++y)
        for (int x = std::max(0, x0); x < std::min(width, x1); ++x) {
            swf::Rgba c = at(x, y);
            if (c.r + c.g + c.b < 3 * 128) ++n;
        }
    return n;
}

Frame drawField(const EditTextParams& field, int width, int height, swf::Quality quality,
                const std::vector<RawTag>& before) {
    testing_support::SwfWriter w(8, width * 20, height * 20, 12);
    w.backgroundColor({255, 255, 255, 255});
    for (const RawTag& t : before) w.rawTag(t.code, t.body);
    w.rawTag(37, editTextBody(field));
    w.placeObject2({.depth = 1, .character = field.id});
    w.showFrame();
    auto bytes = w.bytes();
    auto host = std::make_shared<native::NativeHost>();
    auto movieData = swf::loadMovie(bytes, host);
    swf::Player player(movieData, host);
    player.setQuality(quality);
    Frame f;
    f.width = width;
    f.height = height;
    f.pixels.assign(size_t(width) * size_t(height), 0);
    player.render(swf::Surface{f.pixels.data(), width, height, width});
    return f;
}

}  // namespace text_tests
