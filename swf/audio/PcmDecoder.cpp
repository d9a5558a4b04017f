#include "PcmDecoder.h"

#include <algorithm>

namespace swf::audio {

void decodePcm(std::span<const uint8_t> data, bool is16Bit, int channels, ByteOrder order,
               size_t maxFrames, std::vector<int16_t>& out) {
    size_t bytesPerFrame = size_t(channels) * (is16Bit ? 2 : 1);
    size_t frames = std::min(data.size() / bytesPerFrame, maxFrames);
    size_t count = frames * size_t(channels);
    size_t at = out.size();
    out.resize(at + count);
    int16_t* to = out.data() + at;
    if (!is16Bit) {
        for (size_t i = 0; i < count; ++i) to[i] = int16_t((int(data[i]) - 128) << 8);
        return;
    }
    const int hi = order == ByteOrder::Little ? 1 : 0;
    for (size_t i = 0; i < count; ++i)
        to[i] = int16_t(uint16_t(data[2 * i + size_t(1 - hi)] | data[2 * i + size_t(hi)] << 8));
}

}  // namespace swf::audio
