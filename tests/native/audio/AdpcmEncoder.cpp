/*
 * Compresses 16-bit samples to ADPCM by making the same prediction a decoder makes and choosing
 * codes against it. encodeAdpcm writes the code size once, then opens each 4096-frame packet with
 * a raw sample and step index per channel; the frames after it become codes, interleaved by
 * channel. Predictor carries the state between codes and moves to the decoded value, not the true
 * sample, so errors do not pile up.
 */
#include "AdpcmEncoder.h"

#include <algorithm>
#include <cstdlib>

#include "support/SwfWriter.h"

namespace audio_tests {

namespace {

// The step table of the format, written out here so the encoder does not
// share the decoder's copy.
const int kSteps[89] = {
    7,     8,     9,     10,    11,    12,    13,    14,    16,    17,    19,   21,    23,
    25,    28,    31,    34,    37,    41,    45,    50,    55,    60,    66,   73,    80,
    88,    97,    107,   118,   130,   143,   157,   173,   190,   209,   230,  253,   279,
    307,   337,   371,   408,   449,   494,   544,   598,   658,   724,   796,  876,   963,
    1060,  1166,  1282,  1411,  1552,  1707,  1878,  2066,  2272,  2499,  2749, 3024,  3327,
    3660,  4026,  4428,  4871,  5358,  5894,  6484,  7132,  7845,  8630,  9493, 10442, 11487,
    12635, 13899, 15289, 16818, 18500, 20350, 22385, 24623, 27086, 29794, 32767};

// Magnitude is the code without its sign bit. Small ones shrink the next step, large ones grow it.
int indexMove(int bits, int magnitude) {
    static const int moves2[] = {-1, 2};
    static const int moves3[] = {-1, -1, 2, 4};
    static const int moves4[] = {-1, -1, -1, -1, 2, 4, 6, 8};
    static const int moves5[] = {-1, -1, -1, -1, -1, -1, -1, -1, 1, 2, 4, 6, 8, 10, 13, 16};
    const int* table = bits == 2 ? moves2 : bits == 3 ? moves3 : bits == 4 ? moves4 : moves5;
    return table[magnitude];
}

struct Predictor {
    int sample = 0, index = 0;

    // The sample a code leads to, without moving.
    int next(int code, int bits) const {
        int step = kSteps[index];
        int magnitude = code & ((1 << (bits - 1)) - 1);
        // The magnitude's bits weigh step, step/2, step/4, ... from the top,
        // plus step / 2^(bits-1) always.
        int delta = step >> (bits - 1);
        // With 4 bits, a step of 16 and magnitude 5, delta is 2 + 16 + 4 = 22.
        for (int b = bits - 2, s = step; b >= 0; --b, s >>= 1)
            if (magnitude & (1 << b)) delta += s;
        int v = code & (1 << (bits - 1)) ? sample - delta : sample + delta;
        return std::clamp(v, -32768, 32767);
    }
    int encode(int target, int bits) {
        int best = 0, bestError = 1 << 30;
        for (int code = 0; code < (1 << bits); ++code) {
            int error = std::abs(next(code, bits) - target);
            if (error < bestError) best = code, bestError = error;
        }
        // The sample moves first because next reads the step at the old index.
        sample = next(best, bits);
        index = std::clamp(index + indexMove(bits, best & ((1 << (bits - 1)) - 1)), 0, 88);
        return best;
    }
};

}  // namespace

std::vector<uint8_t> encodeAdpcm(const std::vector<int16_t>& samples, int channels, int bits) {
    testing_support::ByteWriter out;
    // The code size is stored less 2, so 4 bits is written as 2.
    out.ub(uint32_t(bits - 2), 2);
    size_t frames = samples.size() / size_t(channels);
    // One predictor a channel, hence the limit of two channels.
    Predictor p[2];
    for (size_t f = 0; f < frames; ++f) {
        if (f % 4096 == 0) {
            for (int c = 0; c < channels; ++c) {
                p[c].sample = samples[f * size_t(channels) + size_t(c)];
                // A step index that suits the signal's pace: start mid-table.
                p[c].index = 40;
                out.sb(p[c].sample, 16);
                out.ub(uint32_t(p[c].index), 6);
            }
            // The raw samples already carry this frame, so it gets no codes.
            continue;
        }
        for (int c = 0; c < channels; ++c)
            out.ub(uint32_t(p[c].encode(samples[f * size_t(channels) + size_t(c)], bits)), bits);
    }
    out.align();
    return out.data();
}

}  // namespace audio_tests
