#pragma once
// An ADPCM encoder for tests: makes the movie format's ADPCM data from
// samples, each code chosen as the one whose decoded step lands nearest.
#include <cstdint>
#include <vector>

namespace audio_tests {

// `samples` interleaved (1 or 2 channels) to ADPCM data of `bits` (2..5) a code.
std::vector<uint8_t> encodeAdpcm(const std::vector<int16_t>& samples, int channels, int bits);

}  // namespace audio_tests
