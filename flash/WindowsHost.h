// The engine's host on Windows: JPEG and PNG decoding through the Windows
// Imaging Component. Trace output is dropped: nothing is logged.
#pragma once

#include "swf/host/Host.h"

namespace flash {

class WindowsHost : public swf::Host {
public:
    std::optional<swf::Image> decodeJpeg(std::span<const uint8_t> data) const override;
    std::optional<swf::Image> decodePng(std::span<const uint8_t> data) const override;

private:
    std::optional<swf::Image> decode(std::span<const uint8_t> data) const;
};

}  // namespace flash
