#pragma once
// Sound tags: event sounds (DefineSound, StartSound, StartSound2) and the
// sound stream of a timeline (SoundStreamHead 1 and 2, SoundStreamBlock).
// Sample data stays a span into the movie's bytes; nothing is decoded here.
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "../io/ByteReader.h"

namespace swf {

struct SoundEnvelopePoint {
    uint32_t position44 = 0;  // in 44 kHz samples
    uint16_t leftLevel = 0, rightLevel = 0;
};

// SOUNDINFO: how an event sound is started.
struct SoundInfo {
    bool syncStop = false, syncNoMultiple = false;
    std::optional<uint32_t> inPoint, outPoint;
    std::optional<uint16_t> loopCount;
    std::optional<std::vector<SoundEnvelopePoint>> envelope;
};
SoundInfo readSoundInfo(ByteReader& in);

// The format nibble of sound and stream headers.
enum class SoundFormat : uint8_t {
    UncompressedNative = 0,
    Adpcm = 1,
    Mp3 = 2,
    UncompressedLittleEndian = 3,
    Nellymoser16k = 4,
    Nellymoser8k = 5,
    Nellymoser = 6,
    Speex = 11,
};

struct DefineSoundTag {
    uint16_t id = 0;
    uint8_t format = 0;  // SoundFormat
    uint8_t rate = 0;    // 0 5.5 kHz, 1 11 kHz, 2 22 kHz, 3 44 kHz
    bool is16Bit = false, stereo = false;
    uint32_t sampleCount = 0;
    std::span<const uint8_t> data;
};
DefineSoundTag readDefineSound(std::span<const uint8_t> body);

// StartSound names a sound by id, StartSound2 by class name.
struct StartSoundTag {
    std::optional<uint16_t> soundId;
    std::optional<std::string> className;
    SoundInfo info;
};
StartSoundTag readStartSound(std::span<const uint8_t> body);
StartSoundTag readStartSound2(std::span<const uint8_t> body);

struct SoundStreamHeadTag {
    int version = 1;  // SoundStreamHead or SoundStreamHead2
    uint8_t playbackRate = 0;
    bool playback16Bit = false, playbackStereo = false;
    uint8_t format = 0;  // SoundFormat of the blocks
    uint8_t rate = 0;
    bool is16Bit = false, stereo = false;
    uint16_t samplesPerFrame = 0;
    std::optional<int16_t> latencySeek;  // MP3 streams, when present
};
SoundStreamHeadTag readSoundStreamHead(std::span<const uint8_t> body, int version);

}  // namespace swf
