// The engine's host on Windows: JPEG and PNG decoding through the Windows
// Imaging Component, MP3 through the Audio Compression Manager, device
// fonts through GDI. Trace output is dropped: nothing is logged.
#pragma once

#include "flash/WindowsFonts.h"
#include "swf/host/Host.h"

namespace flash {

class WindowsHost : public swf::Host {
public:
    std::optional<swf::Image> decodeJpeg(std::span<const uint8_t> data) const override;
    std::optional<swf::Image> decodePng(std::span<const uint8_t> data) const override;
    // Through the Audio Compression Manager's MPEG Layer-3 codec.
    bool decodeMp3(std::span<const uint8_t> frames, swf::DecodedSound& out) const override;
    // Through GDI: the file of the installed face (see WindowsFonts).
    std::shared_ptr<const swf::FontFile> deviceFont(std::string_view face, bool bold,
                                                    bool italic) const override {
        return fonts_.find(face, bold, italic);
    }

private:
    std::optional<swf::Image> decode(std::span<const uint8_t> data) const;

    WindowsFonts fonts_;
};

}  // namespace flash
