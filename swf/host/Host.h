#pragma once
// Everything the engine needs from outside a movie, in one interface that
// each host implements (the Windows control in flash/, the native tools and
// tests in native/). The engine opens no file, reads no clock and reaches no
// device of its own: images, fonts, sound decoding, the wall clock and trace
// output come through here. The frame clock, input and sound output go the
// other way: the host hands time and input to the Player and pulls the mixed
// sound from it.
#include <cstdint>
#include <memory>
#include <span>
#include <string_view>
#include <vector>

#include "../image/ImageDecoder.h"

namespace swf {

// A font file the system has: TrueType, or a collection (`ttcf`) with the
// face to use.
struct FontFile {
    std::vector<uint8_t> bytes;
    int faceIndex = 0;
};

// Decoded sound: interleaved signed 16-bit samples.
struct DecodedSound {
    int sampleRate = 44100;
    int channels = 2;
    std::vector<int16_t> samples;
};

class Host : public ImageDecoder {
public:
    // Images: decodeJpeg and decodePng, from ImageDecoder.

    // The file of a device font by its face name ("Arial", "_sans", "굴림" in
    // UTF-8) and style; null when the host has no such font.
    virtual std::shared_ptr<const FontFile> deviceFont(std::string_view face, bool bold,
                                                       bool italic) const {
        (void)face, (void)bold, (void)italic;
        return nullptr;
    }

    // MP3 frames to PCM; false when the host cannot decode them.
    virtual bool decodeMp3(std::span<const uint8_t> frames, DecodedSound& out) const {
        (void)frames, (void)out;
        return false;
    }

    // The wall clock scripts read (Date): milliseconds since 1970-01-01 UTC.
    // By default the system's.
    virtual double wallClock() const;
    // Milliseconds the local time zone is ahead of UTC at the UTC instant
    // `utc`, daylight saving included. By default the system's zone.
    virtual double utcOffset(double utc) const;

    // One line a movie traced, in UTF-8, without a line end.
    virtual void trace(std::string_view line) { (void)line; }

    // One line about what the engine cut off or refused (a script that ran
    // too long, a load that was not made): for a tool's diagnostics, never
    // for a user and never part of the movie's trace.
    virtual void diagnostic(std::string_view line) { (void)line; }
};

}  // namespace swf
