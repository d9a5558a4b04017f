#pragma once
// Test signals and what is measured of them: sines in, frequency and level
// out, so a decoder is judged by what it sounds like rather than sample by
// sample.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace audio_tests {

// `frames` frames of a sine per channel, interleaved; channel c has
// frequency hz[c].
inline std::vector<int16_t> sine(int rate, size_t frames, std::vector<double> hz,
                                 double amplitude = 12000) {
    std::vector<int16_t> out;
    out.reserve(frames * hz.size());
    for (size_t i = 0; i < frames; ++i)
        for (double f : hz)
            out.push_back(
                int16_t(std::lround(amplitude * std::sin(2 * M_PI * f * double(i) / rate))));
    return out;
}

// One channel of interleaved samples.
inline std::vector<double> channel(const std::vector<int16_t>& s, int channels, int c,
                                   size_t skip = 0) {
    std::vector<double> out;
    for (size_t i = skip * size_t(channels) + size_t(c); i < s.size(); i += size_t(channels))
        out.push_back(s[i]);
    return out;
}

inline double rms(const std::vector<double>& x) {
    double sum = 0;
    for (double v : x) sum += v * v;
    return x.empty() ? 0 : std::sqrt(sum / double(x.size()));
}

// Frequency from rising crossings of a band around zero (half the RMS either
// side), so quantisation noise near zero adds none.
inline double frequency(const std::vector<double>& x, int rate) {
    double band = rms(x) * 0.5;
    if (band <= 0) return 0;
    bool low = false;
    double first = -1, last = -1;
    int count = 0;
    for (size_t i = 1; i < x.size(); ++i) {
        if (x[i] < -band) low = true;
        if (low && x[i - 1] < 0 && x[i] >= 0) {
            double at = double(i - 1) + -x[i - 1] / (x[i] - x[i - 1]);
            if (first < 0) first = at;
            last = at;
            ++count;
            low = false;
        }
    }
    return count > 1 ? (count - 1) * double(rate) / (last - first) : 0;
}

// Signal to noise of `got` against `want` after the best gain, in dB.
inline double snrDb(const std::vector<double>& want, const std::vector<double>& got) {
    size_t n = std::min(want.size(), got.size());
    double signal = 0, noise = 0;
    for (size_t i = 0; i < n; ++i) {
        signal += want[i] * want[i];
        noise += (want[i] - got[i]) * (want[i] - got[i]);
    }
    return noise > 0 ? 10 * std::log10(signal / noise) : 200;
}

// The first frame whose magnitude passes `threshold`, or -1.
inline long onset(const std::vector<double>& x, double threshold) {
    for (size_t i = 0; i < x.size(); ++i)
        if (std::abs(x[i]) > threshold) return long(i);
    return -1;
}

}  // namespace audio_tests
