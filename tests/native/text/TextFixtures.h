#pragma once
// Helpers of the text tests: the system fonts they read, fonts rebuilt or
// broken on purpose, DefineEditText tags and drawn frames.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "support/SwfWriter.h"
#include "swf/Player.h"

namespace text_tests {

inline const std::string kLiberationSans =
    "/usr/share/fonts/truetype/liberation/LiberationSans-Regular.ttf";
inline const std::string kNanumGothic = "/usr/share/fonts/truetype/nanum/NanumGothic.ttf";

// A `ttcf` collection of whole TrueType files, their table offsets moved.
std::vector<uint8_t> fontCollection(const std::vector<std::vector<uint8_t>>& fonts);
size_t tableCount(const std::vector<uint8_t>& font);
// Overwrites every byte of a table of a single font file.
void fillTable(std::vector<uint8_t>& font, const char* tag, uint8_t value);

struct EditTextParams {
    uint16_t id = 1;
    swf::Rect bounds{0, 0, 2000, 400};  // twips
    bool wordWrap = false, multiline = false, password = false, autoSize = false;
    bool border = false, html = false, useOutlines = false;
    std::optional<uint16_t> fontId;
    uint16_t height = 240;  // twips
    swf::Rgba color{0, 0, 0, 255};
    uint8_t align = 0;
    uint16_t leftMargin = 0, rightMargin = 0, indent = 0;
    int16_t leading = 0;
    std::string text;
};
std::vector<uint8_t> editTextBody(const EditTextParams& p);
struct RawTag {
    uint16_t code = 0;
    std::vector<uint8_t> body;
};
// A DefineFont without glyphs and the DefineFontInfo that names its device face.
std::vector<RawTag> deviceFontTags(uint16_t id, const std::string& face);

struct Frame {
    int width = 0, height = 0;
    std::vector<uint32_t> pixels;  // premultiplied 0xAARRGGBB
    swf::Rgba at(int x, int y) const;
    // Pixels in [x0, x1) x [y0, y1) darker than mid-grey.
    int darkIn(int x0, int y0, int x1, int y1) const;
};

// A movie of width x height pixels with a white background showing `field`
// at depth 1 (after `before`, font tags say), drawn by a native host.
Frame drawField(const EditTextParams& field, int width = 200, int height = 60,
                swf::Quality quality = swf::Quality::High, const std::vector<RawTag>& before = {});

}  // namespace text_tests
