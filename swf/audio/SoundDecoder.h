#pragma once
// Sound data of any format the engine plays to 16-bit samples: event sounds
// (DefineSound) whole, and a timeline's stream (its SoundStreamBlocks) as
// one sound with where each frame's part begins.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "../format/Sound.h"
#include "../host/Host.h"
#include "../movie/Timeline.h"

namespace swf::audio {

// The longest sound decoded: ten minutes at 44.1 kHz (about 100 MB in
// stereo), so a lying length or a hostile stream never asks for more.
inline constexpr size_t kMaxSoundFrames = size_t(44100) * 60 * 10;
// MP3 never yields more than 24 frames of sound for a byte of data (576
// samples in a 24-byte frame at the lowest rate and bitrate); its decoded
// length is capped at this share of the data too.
inline constexpr size_t kMaxMp3FramesPerByte = 24;

// The sample rate of a format's rate code (0 5.5 kHz .. 3 44 kHz).
int sampleRateOf(uint8_t rateCode);

// A DefineSound as samples, cut to the declared sample count (and for MP3
// with the encoder delay the data states removed). Formats the engine cannot
// decode, and data that is no sound, give an empty sound. `host` decodes MP3;
// without one MP3 is silent.
DecodedSound decodeEventSound(const DefineSoundTag& tag, const Host* host);

// The stream of a timeline decoded as one sound.
struct StreamSound {
    DecodedSound sound;
    // Per frame, the sound frame where its blocks begin; -1 for a frame with
    // no block.
    std::vector<int64_t> frameStarts;
};
StreamSound decodeStream(const SoundStreamHeadTag& head, const Timeline& timeline,
                         const Host* host);

}  // namespace swf::audio
