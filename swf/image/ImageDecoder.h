#pragma once
// The platform's image codecs, as the engine reaches them. Natively the tools
// and tests use libjpeg and libpng; the Windows control supplies its own.
#include <cstdint>
#include <optional>
#include <span>

#include "Image.h"

namespace swf {

class ImageDecoder {
public:
    virtual ~ImageDecoder() = default;
    // A complete JPEG stream (SOI ... EOI). Returns nothing when it cannot be decoded.
    virtual std::optional<Image> decodeJpeg(std::span<const uint8_t> data) const = 0;
    // A complete PNG file.
    virtual std::optional<Image> decodePng(std::span<const uint8_t> data) const = 0;
};

}  // namespace swf
