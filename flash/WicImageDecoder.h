// JPEG and PNG decoding for the engine through the Windows Imaging Component.
#pragma once

#include "swf/image/ImageDecoder.h"

namespace flash {

class WicImageDecoder : public swf::ImageDecoder {
public:
    std::optional<swf::Image> decodeJpeg(std::span<const uint8_t> data) const override;
    std::optional<swf::Image> decodePng(std::span<const uint8_t> data) const override;

private:
    std::optional<swf::Image> decode(std::span<const uint8_t> data) const;
};

}  // namespace flash
