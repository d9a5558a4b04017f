#pragma once
// The desktop image codecs (libjpeg, libpng) behind the engine's ImageDecoder,
// for the native tools and tests.
#include <memory>

#include "swf/image/ImageDecoder.h"

namespace native {

using swf::Image;

class NativeImageDecoder final : public swf::ImageDecoder {
public:
    // Any JPEG libjpeg reads (baseline, progressive; grey, YCbCr, RGB, CMYK, YCCK) as opaque RGB.
    std::optional<Image> decodeJpeg(std::span<const uint8_t> data) const override;
    // Any PNG colour type and bit depth, as premultiplied 8-bit channels.
    std::optional<Image> decodePng(std::span<const uint8_t> data) const override;
};

std::shared_ptr<const swf::ImageDecoder> nativeImageDecoder();

}  // namespace native
