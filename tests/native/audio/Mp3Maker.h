#pragma once
// MP3 made at test time by Debian's lame from a WAV written here, and split
// into its frames for stream blocks.
#include <cstdint>
#include <span>
#include <vector>

namespace audio_tests {

bool haveLame();
// MP3 frames of `samples` (interleaved) as lame makes them: constant bit
// rate, no tag frame. Empty when lame failed.
std::vector<uint8_t> makeMp3(const std::vector<int16_t>& samples, int rate, int channels, int kbps);
// The frames of MPEG 1 layer 3 data, each as a span; what is not a frame ends the list.
std::vector<std::span<const uint8_t>> mpeg1Frames(std::span<const uint8_t> data);

}  // namespace audio_tests
