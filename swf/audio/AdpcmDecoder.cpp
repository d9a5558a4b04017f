#include "AdpcmDecoder.h"

#include <algorithm>

namespace swf::audio {

const int16_t kAdpcmSteps[kAdpcmStepCount] = {
    7,     8,     9,     10,    11,    12,    13,    14,    16,    17,    19,   21,    23,
    25,    28,    31,    34,    37,    41,    45,    50,    55,    60,    66,   73,    80,
    88,    97,    107,   118,   130,   143,   157,   173,   190,   209,   230,  253,   279,
    307,   337,   371,   408,   449,   494,   544,   598,   658,   724,   796,  876,   963,
    1060,  1166,  1282,  1411,  1552,  1707,  1878,  2066,  2272,  2499,  2749, 3024,  3327,
    3660,  4026,  4428,  4871,  5358,  5894,  6484,  7132,  7845,  8630,  9493, 10442, 11487,
    12635, 13899, 15289, 16818, 18500, 20350, 22385, 24623, 27086, 29794, 32767};

std::span<const int8_t> adpcmIndexMoves(int bits) {
    static const int8_t moves2[] = {-1, 2};
    static const int8_t moves3[] = {-1, -1, 2, 4};
    static const int8_t moves4[] = {-1, -1, -1, -1, 2, 4, 6, 8};
    static const int8_t moves5[] = {-1, -1, -1, -1, -1, -1, -1, -1, 1, 2, 4, 6, 8, 10, 13, 16};
    switch (bits) {
        case 2:
            return moves2;
        case 3:
            return moves3;
        case 4:
            return moves4;
        default:
            return moves5;
    }
}

namespace {

// MSB-first bit fields, as the format packs codes; a hand-rolled reader
// because every sample is one read.
class Bits {
public:
    explicit Bits(std::span<const uint8_t> data) : data_(data) {}
    size_t left() const { return (data_.size() - pos_) * 8 + size_t(count_); }
    // The next `n` (1..16) bits; false at the end of the data.
    bool read(int n, uint32_t& v) {
        while (count_ < n) {
            if (pos_ >= data_.size()) return false;
            buffer_ = buffer_ << 8 | data_[pos_++];
            count_ += 8;
        }
        count_ -= n;
        v = uint32_t(buffer_ >> count_) & ((1u << n) - 1);
        return true;
    }

private:
    std::span<const uint8_t> data_;
    size_t pos_ = 0;
    uint64_t buffer_ = 0;
    int count_ = 0;
};

struct ChannelState {
    int sample = 0;
    int index = 0;
};

int16_t step(ChannelState& c, uint32_t code, int bits, std::span<const int8_t> moves) {
    uint32_t signBit = 1u << (bits - 1);
    int stepSize = kAdpcmSteps[c.index];
    int delta = stepSize >> (bits - 1);
    for (uint32_t bit = signBit >> 1, s = uint32_t(stepSize); bit; bit >>= 1, s >>= 1)
        if (code & bit) delta += int(s);
    c.sample = std::clamp(code & signBit ? c.sample - delta : c.sample + delta, -32768, 32767);
    c.index = std::clamp(c.index + moves[code & (signBit - 1)], 0, kAdpcmStepCount - 1);
    return int16_t(c.sample);
}

}  // namespace

void decodeAdpcm(std::span<const uint8_t> data, int channels, size_t maxFrames,
                 std::vector<int16_t>& out) {
    Bits in(data);
    uint32_t sizeCode = 0;
    if (!in.read(2, sizeCode)) return;
    const int bits = int(sizeCode) + 2;
    std::span<const int8_t> moves = adpcmIndexMoves(bits);
    ChannelState state[2];
    size_t frames = 0;
    out.reserve(out.size() +
                std::min(maxFrames, in.left() / size_t(bits * channels) + 1) * size_t(channels));
    // A packet header is 22 bits a channel; fewer bits left are padding.
    while (frames < maxFrames && in.left() >= size_t(22 * channels)) {
        for (int c = 0; c < channels; ++c) {
            uint32_t sample = 0, index = 0;
            in.read(16, sample);
            in.read(6, index);
            state[c].sample = int16_t(uint16_t(sample));
            state[c].index = int(index) % kAdpcmStepCount;
            out.push_back(int16_t(state[c].sample));
        }
        ++frames;
        // The last packet may stop short: its samples end with the data.
        for (int i = 1; i < kAdpcmPacketFrames && frames < maxFrames; ++i) {
            uint32_t codes[2] = {0, 0};
            bool whole = true;
            for (int c = 0; c < channels; ++c) whole = whole && in.read(bits, codes[c]);
            if (!whole) return;
            for (int c = 0; c < channels; ++c) out.push_back(step(state[c], codes[c], bits, moves));
            ++frames;
        }
    }
}

}  // namespace swf::audio
