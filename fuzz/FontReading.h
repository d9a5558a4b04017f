#pragma once
// What the font fuzz target does with each input, shared with the native test
// that replays every input it ever broke on (fuzz/regressions/font/): read
// the bytes as a font file, as its first two faces, and outline, measure and
// kern every character looked up in them, the way text layout uses a font.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "swf/Error.h"
#include "swf/text/TrueTypeFont.h"

namespace fuzzing {

inline void readFontBriefly(std::span<const uint8_t> input) {
    const uint8_t* data = input.data();
    size_t size = input.size();

    auto bytes = std::make_shared<const std::vector<uint8_t>>(data, data + size);
    for (int face = 0; face < 2; ++face) {
        try {
            swf::TrueTypeFont font(bytes, face);
            uint16_t previous = 0;
            for (char32_t c : {U'A', U'V', U'a', U'0', U'&', char32_t(0xE9), char32_t(0xAC00),
                               char32_t(0xF041), char32_t(0x1F600)}) {
                uint16_t g = font.glyphIndex(c);
                font.glyph(g);
                font.advance(g);
                font.kerning(previous, g);
                previous = g;
            }
            for (int g = 0; g < font.glyphCount() && g < 64; ++g) font.glyph(uint16_t(g));
        } catch (const swf::Error&) {
        }
    }
}

}  // namespace fuzzing
