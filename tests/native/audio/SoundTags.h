#pragma once
// Sound tags for test movies, written with the movie writer's raw tags:
// DefineSound, StartSound, StartSound2, SoundStreamHead and its blocks.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "support/SwfWriter.h"

namespace audio_tests {

enum Tag : uint16_t {
    kDefineSound = 14,
    kStartSound = 15,
    kSoundStreamHead = 18,
    kSoundStreamBlock = 19,
    kSoundStreamHead2 = 45,
    kStartSound2 = 89,
};

// The rate code of a sample rate (5512, 11025, 22050, 44100).
inline uint8_t rateCode(int rate) {
    return rate <= 5513 ? 0 : rate <= 11025 ? 1 : rate <= 22050 ? 2 : 3;
}

inline uint8_t formatByte(int format, int rate, bool is16Bit, bool stereo) {
    return uint8_t(format << 4 | rateCode(rate) << 2 | (is16Bit ? 2 : 0) | (stereo ? 1 : 0));
}

struct Envelope {
    uint32_t position44;
    uint16_t left, right;
};

struct StartInfo {
    bool syncStop = false, syncNoMultiple = false;
    std::optional<uint32_t> inPoint, outPoint;
    std::optional<uint16_t> loops;
    std::optional<std::vector<Envelope>> envelope;
};

inline void writeSoundInfo(testing_support::ByteWriter& w, const StartInfo& s) {
    w.u8(uint8_t((s.syncStop ? 0x20 : 0) | (s.syncNoMultiple ? 0x10 : 0) | (s.envelope ? 0x08 : 0) |
                 (s.loops ? 0x04 : 0) | (s.outPoint ? 0x02 : 0) | (s.inPoint ? 0x01 : 0)));
    if (s.inPoint) w.u32(*s.inPoint);
    if (s.outPoint) w.u32(*s.outPoint);
    if (s.loops) w.u16(*s.loops);
    if (s.envelope) {
        w.u8(uint8_t(s.envelope->size()));
        for (const Envelope& e : *s.envelope) {
            w.u32(e.position44);
            w.u16(e.left);
            w.u16(e.right);
        }
    }
}

inline void defineSound(testing_support::TagList& t, uint16_t id, int format, int rate,
                        bool is16Bit, bool stereo, uint32_t sampleCount,
                        const std::vector<uint8_t>& data) {
    testing_support::ByteWriter w;
    w.u16(id);
    w.u8(formatByte(format, rate, is16Bit, stereo));
    w.u32(sampleCount);
    w.bytes(data);
    t.rawTag(kDefineSound, w.data(), true);
}

inline void startSound(testing_support::TagList& t, uint16_t id, const StartInfo& info = {}) {
    testing_support::ByteWriter w;
    w.u16(id);
    writeSoundInfo(w, info);
    t.rawTag(kStartSound, w.data());
}

inline void startSound2(testing_support::TagList& t, const std::string& className,
                        const StartInfo& info = {}) {
    testing_support::ByteWriter w;
    w.string(className);
    writeSoundInfo(w, info);
    t.rawTag(kStartSound2, w.data());
}

inline void soundStreamHead(testing_support::TagList& t, int format, int rate, bool is16Bit,
                            bool stereo, uint16_t samplesPerFrame, int version = 1) {
    testing_support::ByteWriter w;
    w.u8(formatByte(0, rate, is16Bit, stereo));
    w.u8(formatByte(format, rate, is16Bit, stereo));
    w.u16(samplesPerFrame);
    t.rawTag(version == 2 ? kSoundStreamHead2 : kSoundStreamHead, w.data());
}

inline void soundStreamBlock(testing_support::TagList& t, const std::vector<uint8_t>& data) {
    t.rawTag(kSoundStreamBlock, data, true);
}

// 16-bit little-endian bytes of samples.
inline std::vector<uint8_t> pcm16(const std::vector<int16_t>& s) {
    std::vector<uint8_t> out;
    for (int16_t v : s) {
        out.push_back(uint8_t(uint16_t(v) & 0xFF));
        out.push_back(uint8_t(uint16_t(v) >> 8));
    }
    return out;
}

}  // namespace audio_tests
