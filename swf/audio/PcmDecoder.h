#pragma once
// Uncompressed sound data (DefineSound and stream formats 0 and 3) to
// signed 16-bit samples.
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace swf::audio {

enum class ByteOrder : uint8_t { Little, Big };

// Appends the samples of `data` (interleaved when stereo) to `out`, at most
// `maxFrames` frames (a frame is one sample of each channel). 8-bit data is
// unsigned around 128; 16-bit data is signed in `order`. A trailing partial
// frame is dropped.
void decodePcm(std::span<const uint8_t> data, bool is16Bit, int channels, ByteOrder order,
               size_t maxFrames, std::vector<int16_t>& out);

}  // namespace swf::audio
