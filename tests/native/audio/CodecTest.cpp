// Each codec on short sounds made here from known sines, judged by the
// measured frequency and level of what comes out; broken data stays bounded.
#include <gtest/gtest.h>

#include <random>

#include "AdpcmEncoder.h"
#include "Mp3Maker.h"
#include "Signals.h"
#include "SoundTags.h"
#include "native/NativeHost.h"
#include "support/Files.h"
#include "swf/audio/PcmDecoder.h"
#include "swf/audio/SoundDecoder.h"

namespace audio_tests {
namespace {

using swf::DecodedSound;
using swf::DefineSoundTag;
using swf::audio::decodeEventSound;

// Samples are interleaved, so 16000 values in stereo are 8000 frames. Needs a channel count above
// zero, even for an empty sound.
size_t framesOf(const DecodedSound& s) { return s.samples.size() / size_t(s.channels); }

// The count is declared separately from the data, in frames, so a test can state a length the data
// does not hold.
DefineSoundTag soundTag(int format, int rate, bool is16Bit, bool stereo, uint32_t count,
                        const std::vector<uint8_t>& data) {
    DefineSoundTag t;
    t.id = 1;
    t.format = uint8_t(format);
    t.rate = rateCode(rate);
    t.is16Bit = is16Bit;
    t.stereo = stereo;
    t.sampleCount = count;
    t.data = data;
    return t;
}

// Checks each channel against its sine: frequency within 0.5 %, level within
// `levelTolerance` of the source's.
void expectSines(const DecodedSound& got, int rate, const std::vector<double>& hz, double sourceRms,
                 double levelTolerance, size_t skip = 0) {
    // A failed ASSERT returns from this helper, which protects the indexing of hz below, but the
    // calling test goes on.
    ASSERT_EQ(got.channels, int(hz.size()));
    EXPECT_EQ(got.sampleRate, rate);
    for (int c = 0; c < got.channels; ++c) {
        std::vector<double> x = channel(got.samples, got.channels, c, skip);
        SCOPED_TRACE("channel " + std::to_string(c));
        // For 440 Hz this allows 2.2 Hz either way.
        EXPECT_NEAR(frequency(x, rate), hz[size_t(c)], hz[size_t(c)] * 0.005);
        EXPECT_NEAR(rms(x), sourceRms, sourceRms * levelTolerance);
    }
}

// A sine's level is its peak over the square root of 2: about 8485 for a peak of 12000.
const double kSineRms = 12000 / std::sqrt(2.0);

struct PcmCase {
    const char* name;
    int format;  // 0 native, 3 little-endian
    bool is16Bit, stereo;
};

class PcmDecoding : public ::testing::TestWithParam<PcmCase> {};

// Stereo uses a different tone per channel, so swapped or mixed channels miss their frequency.
TEST_P(PcmDecoding, GivesBackTheSineAtItsFrequencyAndLevel) {
    const PcmCase& c = GetParam();
    const int rate = 22050;
    std::vector<double> hz = c.stereo ? std::vector<double>{440, 660} : std::vector<double>{440};
    std::vector<int16_t> source = sine(rate, 8000, hz);
    std::vector<uint8_t> data;
    if (c.is16Bit) {
        data = pcm16(source);
    } else {
        // Eight-bit samples are unsigned around 128: -32768 becomes 0, 0 becomes 128 and 32767
        // becomes 255.
        for (int16_t v : source) data.push_back(uint8_t((v >> 8) + 128));
    }
    DecodedSound got =
        decodeEventSound(soundTag(c.format, rate, c.is16Bit, c.stereo, 8000, data), nullptr);
    EXPECT_EQ(framesOf(got), 8000u);
    // Two percent leaves room for the 8-bit cases, which lose the low byte of their samples.
    expectSines(got, rate, hz, kSineRms, 0.02);
}

INSTANTIATE_TEST_SUITE_P(Formats, PcmDecoding,
                         ::testing::Values(PcmCase{"Native8Mono", 0, false, false},
                                           PcmCase{"Native16Stereo", 0, true, true},
                                           PcmCase{"Little8Stereo", 3, false, true},
                                           PcmCase{"Little16Mono", 3, true, false},
                                           PcmCase{"Little16Stereo", 3, true, true}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(PcmDecoder, ReadsBothByteOrdersOfSixteenBitSamples) {
    // Covers both signs, the two extremes and a value whose bytes differ, so a swapped read shows.
    std::vector<int16_t> source = {1, -2, 0x1234, -32768, 32767};
    std::vector<uint8_t> little = pcm16(source), big;
    // Swapping each byte pair gives the same samples in big-endian order: 0x34 0x12 becomes 0x12
    // 0x34.
    for (size_t i = 0; i < little.size(); i += 2) {
        big.push_back(little[i + 1]);
        big.push_back(little[i]);
    }
    std::vector<int16_t> fromLittle, fromBig;
    swf::audio::decodePcm(little, true, 1, swf::audio::ByteOrder::Little, 100, fromLittle);
    swf::audio::decodePcm(big, true, 1, swf::audio::ByteOrder::Big, 100, fromBig);
    EXPECT_EQ(fromLittle, source);
    EXPECT_EQ(fromBig, source);
}

struct AdpcmCase {
    int bits;
    bool stereo;
    double minSnrDb;  // how close the coarsest codes still come
};

class AdpcmDecoding : public ::testing::TestWithParam<AdpcmCase> {};

TEST_P(AdpcmDecoding, GivesBackTheSineAcrossPackets) {
    const AdpcmCase& c = GetParam();
    const int rate = 22050;
    // Packets hold 4096 frames, so this splits as 4096, 4096 and 1808 and crosses the predictor's
    // restart twice.
    const size_t frames = 10000;  // three packets, the last one short
    std::vector<double> hz = c.stereo ? std::vector<double>{440, 660} : std::vector<double>{440};
    std::vector<int16_t> source = sine(rate, frames, hz);
    int channels = c.stereo ? 2 : 1;
    std::vector<uint8_t> data = encodeAdpcm(source, channels, c.bits);
    DecodedSound got = decodeEventSound(soundTag(1, rate, true, c.stereo, frames, data), nullptr);
    ASSERT_EQ(framesOf(got), frames);
    // Two-bit codes have a single magnitude bit and follow the wave roughly, so their level may
    // stray further.
    expectSines(got, rate, hz, kSineRms, c.bits == 2 ? 0.25 : 0.1);
    // Frequency and level would pass a sound that is shifted in time; comparing sample by sample
    // does not.
    for (int ch = 0; ch < channels; ++ch)
        EXPECT_GT(snrDb(channel(source, channels, ch), channel(got.samples, channels, ch)),
                  c.minSnrDb)
            << "channel " << ch;
}

// The demanded ratio rises with the code size, and 4 bits must reach the same 18 dB in mono and
// stereo.
INSTANTIATE_TEST_SUITE_P(CodeSizes, AdpcmDecoding,
                         ::testing::Values(AdpcmCase{2, false, 3}, AdpcmCase{3, true, 10},
                                           AdpcmCase{4, false, 18}, AdpcmCase{4, true, 18},
                                           AdpcmCase{5, true, 24}),
                         [](const auto& info) {
                             return std::to_string(info.param.bits) + "Bits" +
                                    (info.param.stereo ? "Stereo" : "Mono");
                         });

// The declared 6000 frames end inside the second packet, so the cut cannot rest on a packet
// boundary.
TEST(AdpcmDecoding, IsCutToTheDeclaredCount) {
    std::vector<int16_t> source = sine(11025, 10000, {300});
    std::vector<uint8_t> data = encodeAdpcm(source, 1, 4);
    DecodedSound got = decodeEventSound(soundTag(1, 11025, true, false, 6000, data), nullptr);
    EXPECT_EQ(framesOf(got), 6000u);
}

// --- MP3, made by lame from a WAV written here ---

// DefineSound data of MP3: the seek samples, then the frames.
std::vector<uint8_t> mp3SoundData(int16_t seek, const std::vector<uint8_t>& frames) {
    // Little-endian: 1105 is 0x0451 and goes out as 0x51, 0x04.
    std::vector<uint8_t> data = {uint8_t(uint16_t(seek) & 0xFF), uint8_t(uint16_t(seek) >> 8)};
    data.insert(data.end(), frames.begin(), frames.end());
    return data;
}

// lame's encoder delay (576) and the decoder's (529), which DefineSound's
// seek samples state for a sound lame made.
constexpr int16_t kMp3Delay = 1105;

struct Mp3Case {
    const char* name;  // the MPEG version the rate makes
    int rate, channels, kbps;
};

class Mp3Decoding : public ::testing::TestWithParam<Mp3Case> {};

TEST_P(Mp3Decoding, GivesBackTheSineWithTheDelayRemovedAndTheDeclaredLength) {
    ASSERT_TRUE(haveLame()) << "the MP3 tests need Debian's lame (scripts/deps installs it)";
    const Mp3Case& c = GetParam();
    // A tenth of a second of silence, then the tone: where it begins shows
    // whether the delay was taken off.
    const size_t silent = size_t(c.rate / 10), frames = size_t(c.rate / 2);
    std::vector<double> hz =
        c.channels == 2 ? std::vector<double>{440, 660} : std::vector<double>{440};
    std::vector<int16_t> source(silent * size_t(c.channels), 0);
    std::vector<int16_t> tone = sine(c.rate, frames - silent, hz);
    source.insert(source.end(), tone.begin(), tone.end());
    std::vector<uint8_t> mp3 = makeMp3(source, c.rate, c.channels, c.kbps);
    ASSERT_FALSE(mp3.empty()) << "lame made no MP3";

    native::NativeHost host;
    std::vector<uint8_t> data = mp3SoundData(kMp3Delay, mp3);
    DecodedSound got =
        decodeEventSound(soundTag(2, c.rate, true, c.channels == 2, uint32_t(frames), data), &host);
    // MP3 comes in whole frames of fixed size, so the decoded sound runs past the source; the
    // declared count has to trim it.
    ASSERT_EQ(framesOf(got), frames);
    // Past the onset's ramp, the tone as it went in.
    expectSines(got, c.rate, hz, kSineRms, 0.1, silent + size_t(c.rate / 50));
    for (int ch = 0; ch < c.channels; ++ch) {
        // A quarter of the tone's peak, above the faint noise coding can leave in the silence.
        long start = onset(channel(got.samples, c.channels, ch), 3000);
        // The margin is 2.5 ms, 110 frames at 44100 Hz, far less than the 1105 of delay, so a
        // delay left in place fails.
        EXPECT_NEAR(double(start), double(silent), c.rate / 400.0) << "channel " << ch;
    }

    // The seek samples are exactly what is taken off the front.
    std::vector<uint8_t> undelayed = mp3SoundData(0, mp3);
    // The same MP3 with no seek and 1105 more frames declared must hold the first result after its
    // delay.
    DecodedSound whole = decodeEventSound(
        soundTag(2, c.rate, true, c.channels == 2, uint32_t(frames) + kMp3Delay, undelayed), &host);
    ASSERT_EQ(framesOf(whole), frames + size_t(kMp3Delay));
    // Samples are interleaved, so the shift is the delay times the channels, 2210 values in
    // stereo.
    EXPECT_TRUE(std::equal(got.samples.begin(), got.samples.end(),
                           whole.samples.begin() + kMp3Delay * c.channels));
}

// Each MPEG version has its own set of rates, so the rate picks the version; 8000 Hz stereo also
// gives the shortest silence, 800 frames.
INSTANTIATE_TEST_SUITE_P(Versions, Mp3Decoding,
                         ::testing::Values(Mp3Case{"Mpeg1Stereo", 44100, 2, 128},
                                           Mp3Case{"Mpeg1Mono", 44100, 1, 96},
                                           Mp3Case{"Mpeg2Mono", 22050, 1, 48},
                                           Mp3Case{"Mpeg25Mono", 11025, 1, 32},
                                           Mp3Case{"Mpeg25Stereo", 8000, 2, 24}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(Mp3Decoding, IsSilentWithoutAHostThatDecodesIt) {
    // MP3 decoding is the host's work; without one the result is an empty sound, whatever the
    // bytes.
    std::vector<uint8_t> data = mp3SoundData(0, std::vector<uint8_t>(1000, 0xFF));
    DecodedSound got = decodeEventSound(soundTag(2, 44100, true, true, 1000, data), nullptr);
    EXPECT_TRUE(got.samples.empty());
}

// --- Broken and hostile data ---

TEST(HostileSounds, LyingCountsAndTruncatedDataGiveWhatIsThereAndNoMore) {
    native::NativeHost host;
    std::vector<int16_t> source = sine(11025, 10000, {300});
    std::vector<uint8_t> adpcm = encodeAdpcm(source, 1, 4);
    std::vector<uint8_t> halfAdpcm(adpcm.begin(), adpcm.begin() + ptrdiff_t(adpcm.size() / 2));
    std::vector<uint8_t> pcm = pcm16(source);
    // The 20001 bytes make 10000 whole samples; the odd one must not start another.
    pcm.push_back(7);  // half a sample at the end
    std::mt19937 random(5);
    std::vector<uint8_t> noise(4000);
    for (uint8_t& b : noise) b = uint8_t(random());

    struct Case {
        const char* name;
        int format;
        bool stereo;
        std::vector<uint8_t> data;
        size_t maxFrames;
    };
    const uint32_t kHuge = 0xFFFFFFFF;  // a 4 GB sound, as declared
    // Half of the 4-bit data holds about 5000 frames. Noise may claim the smallest code size,
    // which in stereo takes 4 bits a frame, so 4000 bytes give at most 8000. One byte is less than
    // the 46 bits of code size and stereo packet header.
    const std::vector<Case> cases = {
        {"pcm with a huge count and an odd byte", 3, false, pcm, 10000},
        {"adpcm with a huge count", 1, false, adpcm, 10000},
        {"adpcm cut in its second packet", 1, false, halfAdpcm, 5000},
        {"adpcm of one byte", 1, true, {0x80}, 0},
        {"adpcm of noise", 1, true, noise, 4000 * 8 / 4},
        {"mp3 of noise", 2, true, mp3SoundData(0, noise), 4000 * 24},
        {"mp3 of nothing", 2, false, {}, 0},
        {"mp3 seeking past its end", 2, false, mp3SoundData(32767, noise), 4000 * 24},
        {"nellymoser (not decoded)", 6, false, noise, 0},
        {"speex (not decoded)", 11, false, noise, 0},
    };
    for (const Case& c : cases) {
        DecodedSound got =
            decodeEventSound(soundTag(c.format, 11025, true, c.stereo, kHuge, c.data), &host);
        EXPECT_LE(framesOf(got), c.maxFrames) << c.name;
        // Output must end on a whole frame, not on a left sample without its right.
        EXPECT_EQ(got.samples.size() % size_t(got.channels), 0u) << c.name;
    }
    // What is there is sound: the cut ADPCM is the whole one's beginning.
    DecodedSound whole = decodeEventSound(soundTag(1, 11025, true, false, kHuge, adpcm), nullptr);
    DecodedSound cut = decodeEventSound(soundTag(1, 11025, true, false, kHuge, halfAdpcm), nullptr);
    EXPECT_EQ(framesOf(whole), 10000u);
    // More than 4096 shows that the broken second packet still gives its leading frames.
    EXPECT_GT(framesOf(cut), 4096u);
    EXPECT_TRUE(std::equal(cut.samples.begin(), cut.samples.end(), whole.samples.begin()));
}

TEST(HostileSounds, ACutMp3GivesTheFramesBeforeTheCut) {
    ASSERT_TRUE(haveLame()) << "the MP3 tests need Debian's lame (scripts/deps installs it)";
    std::vector<uint8_t> mp3 = makeMp3(sine(44100, 44100, {440}), 44100, 1, 128);
    ASSERT_FALSE(mp3.empty());
    // About half of the one-second sound is left, hence the bounds of 14700 and 29400 frames
    // below.
    mp3.resize(mp3.size() / 2 + 77);  // inside a frame
    native::NativeHost host;
    DecodedSound got =
        decodeEventSound(soundTag(2, 44100, true, false, 0xFFFFFFFF, mp3SoundData(0, mp3)), &host);
    EXPECT_GT(framesOf(got), 44100u / 3);
    EXPECT_LT(framesOf(got), 44100u * 2 / 3);
    // Skipping the first 2000 samples passes the codec's delay, which a seek of 0 leaves in.
    EXPECT_NEAR(frequency(channel(got.samples, 1, 0, 2000), 44100), 440, 2.2);
}

}  // namespace
}  // namespace audio_tests
