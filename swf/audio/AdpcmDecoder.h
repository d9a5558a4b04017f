#pragma once
// The movie format's ADPCM: 2 to 5 bits a sample, mono or stereo, in packets
// of 4096 samples a channel that each start from a stated sample and step
// index.
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace swf::audio {

// The step sizes and index moves, shared with the test encoder so both ends
// quantise alike.
inline constexpr int kAdpcmStepCount = 89;
extern const int16_t kAdpcmSteps[kAdpcmStepCount];
// Index moves for a code's magnitude, by code size (2..5 bits).
std::span<const int8_t> adpcmIndexMoves(int bits);

inline constexpr int kAdpcmPacketFrames = 4096;

// Appends the decoded samples (interleaved when stereo) to `out`, at most
// `maxFrames` frames. Data that ends inside a packet yields the samples
// before the end.
void decodeAdpcm(std::span<const uint8_t> data, int channels, size_t maxFrames,
                 std::vector<int16_t>& out);

}  // namespace swf::audio
