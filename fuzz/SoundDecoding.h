#pragma once
// What the sound fuzz target does with each input, shared with the native
// test that replays every input it ever broke on (fuzz/regressions/sound/):
// the bytes as a DefineSound (the first byte is the format byte, the next
// four the sample count) and as a stream of blocks; what decodes is played
// briefly through the mixer.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "native/NativeMp3.h"
#include "swf/audio/Mixer.h"
#include "swf/audio/SoundDecoder.h"

namespace fuzzing {

namespace sound_detail {

// The native host's MP3 decoder alone, so the target needs no image or font code.
class Mp3Host : public swf::Host {
public:
    std::optional<swf::Image> decodeJpeg(std::span<const uint8_t>) const override { return {}; }
    std::optional<swf::Image> decodePng(std::span<const uint8_t>) const override { return {}; }
    bool decodeMp3(std::span<const uint8_t> frames, swf::DecodedSound& out) const override {
        return native::decodeMp3(frames, out);
    }
};

inline void mixBriefly(std::shared_ptr<const swf::DecodedSound> sound,
                       const swf::audio::VoiceSettings& v) {
    swf::audio::Mixer mixer;
    mixer.start(std::move(sound), v, {});
    std::vector<int16_t> out(2048);
    for (int i = 0; i < 4; ++i) mixer.mix(out);
}

}  // namespace sound_detail

inline void decodeSoundBriefly(std::span<const uint8_t> input) {
    using namespace sound_detail;
    const uint8_t* data = input.data();
    size_t size = input.size();

    if (size < 5) return;
    static const Mp3Host host;
    std::span<const uint8_t> bytes(data, size);
    uint8_t format = bytes[0];

    swf::DefineSoundTag tag;
    tag.format = format >> 4;
    tag.rate = (format >> 2) & 3;
    tag.is16Bit = format & 2;
    tag.stereo = format & 1;
    tag.sampleCount =
        uint32_t(bytes[1] | bytes[2] << 8 | bytes[3] << 16 | uint32_t(bytes[4]) << 24);
    tag.data = bytes.subspan(5);
    swf::audio::VoiceSettings settings;
    settings.inPoint44 = bytes[1] * 97u;
    settings.loops = 1 + bytes[2] % 3;
    settings.envelope = {{0, uint16_t(bytes[3] << 8), 0}, {bytes[4] * 300u, 0, 40000}};
    mixBriefly(std::make_shared<const swf::DecodedSound>(swf::audio::decodeEventSound(tag, &host)),
               settings);

    // The same bytes as a stream: a block a frame, cut where the count says.
    swf::SoundStreamHeadTag head;
    head.format = tag.format;
    head.rate = tag.rate;
    head.is16Bit = tag.is16Bit;
    head.stereo = tag.stereo;
    head.latencySeek = int16_t(bytes[1] | bytes[2] << 8);
    swf::Timeline timeline;
    size_t blockSize = 1 + bytes[3] % 200;
    for (size_t at = 5; at < size; at += blockSize) {
        swf::Frame frame;
        frame.streamBlocks.push_back(bytes.subspan(at, std::min(blockSize, size - at)));
        timeline.frames.push_back(std::move(frame));
    }
    swf::audio::StreamSound stream = swf::audio::decodeStream(head, timeline, &host);
    mixBriefly(std::make_shared<const swf::DecodedSound>(std::move(stream.sound)), {});
}

}  // namespace fuzzing
