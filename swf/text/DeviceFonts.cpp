#include "DeviceFonts.h"

#include "../Error.h"

namespace swf {

namespace {

bool isHangul(char32_t c) {
    return (c >= 0xAC00 && c <= 0xD7A3) || (c >= 0x1100 && c <= 0x11FF) ||
           (c >= 0x3130 && c <= 0x318F) || (c >= 0xA960 && c <= 0xA97F) ||
           (c >= 0xD7B0 && c <= 0xD7FF);
}

}  // namespace

TrueTypeFont* DeviceFonts::font(std::string_view face, bool bold, bool italic) {
    std::string key = std::string(face) + (bold ? "\1b" : "\1") + (italic ? "i" : "");
    auto it = fonts_.find(key);
    if (it != fonts_.end()) return it->second.get();
    std::unique_ptr<TrueTypeFont> loaded;
    if (host_) {
        if (std::shared_ptr<const FontFile> file = host_->deviceFont(face, bold, italic)) {
            try {
                // The font keeps the host's file alive through its bytes.
                std::shared_ptr<const std::vector<uint8_t>> bytes(file, &file->bytes);
                loaded = std::make_unique<TrueTypeFont>(std::move(bytes), file->faceIndex);
            } catch (const Error&) {
            }
        }
    }
    return fonts_.emplace(std::move(key), std::move(loaded)).first->second.get();
}

TrueTypeFont* DeviceFonts::fontFor(char32_t c, TrueTypeFont* primary, bool bold, bool italic) {
    if (c < 0x20 || (primary && primary->hasGlyph(c))) return primary;
    std::string_view chain[] = {kKoreanFallbackFace, "_sans", kKoreanFallbackFace};
    for (size_t i = isHangul(c) ? 0 : 1; i < std::size(chain); ++i) {
        TrueTypeFont* f = font(chain[i], bold, italic);
        if (f && f->hasGlyph(c)) return f;
    }
    return primary;
}

}  // namespace swf
