// A movie's stream sound decoded by the engine and by Debian's ffmpeg, an
// independent decoder reading the same movie: PCM and ADPCM are exact integer
// codecs, so the two agree sample for sample; two MP3 decoders agree to
// within their rounding.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>

#include "AdpcmEncoder.h"
#include "Mp3Maker.h"
#include "ScratchFolder.h"
#include "Signals.h"
#include "SoundTags.h"
#include "native/NativeHost.h"
#include "support/Files.h"
#include "support/SwfWriter.h"
#include "swf/audio/SoundDecoder.h"
#include "swf/Player.h"
#include "swf/movie/Movie.h"

namespace audio_tests {
namespace {

constexpr int kFps = 10;

bool haveFfmpeg() { return std::system("ffmpeg -version >/dev/null 2>&1") == 0; }

// A movie whose timeline streams `blocks`, one a frame.
std::vector<uint8_t> streamMovie(int format, int rate, bool is16Bit, bool stereo,
                                 uint16_t samplesPerFrame,
                                 const std::vector<std::vector<uint8_t>>& blocks) {
    testing_support::SwfWriter w(8, 400, 400, kFps);
    soundStreamHead(w, format, rate, is16Bit, stereo, samplesPerFrame, 2);
    for (const auto& block : blocks) {
        soundStreamBlock(w, block);
        w.showFrame();
    }
    return w.bytes();
}

// What ffmpeg decodes of the movie's stream, interleaved 16-bit samples at
// the stream's own rate and channels.
std::vector<int16_t> ffmpegDecode(const std::vector<uint8_t>& movie) {
    ScratchFolder dir;
    std::ofstream(dir.file("movie.swf"), std::ios::binary)
        .write(reinterpret_cast<const char*>(movie.data()), std::streamsize(movie.size()));
    std::string command = "ffmpeg -v error -nostdin -i " + dir.file("movie.swf") +
                          " -vn -f s16le -acodec pcm_s16le " + dir.file("sound.raw");
    if (std::system(command.c_str()) != 0) return {};
    std::vector<uint8_t> bytes = testing_support::readFile(dir.file("sound.raw"));
    std::vector<int16_t> samples;
    for (size_t i = 0; i + 1 < bytes.size(); i += 2)
        samples.push_back(int16_t(uint16_t(bytes[i] | bytes[i + 1] << 8)));
    return samples;
}

swf::DecodedSound engineDecode(const std::vector<uint8_t>& movie) {
    auto loaded = swf::loadMovie(movie, nullptr);
    native::NativeHost host;
    if (!loaded->root.soundStream) return {};
    return swf::audio::decodeStream(*loaded->root.soundStream, loaded->root, &host).sound;
}

// The source cut into a block per frame, each made by `encode`.
template <class Encode>
std::vector<std::vector<uint8_t>> blocksOf(const std::vector<int16_t>& source, int channels,
                                           size_t perFrame, Encode encode) {
    std::vector<std::vector<uint8_t>> blocks;
    const size_t step = perFrame * size_t(channels);
    for (size_t at = 0; at < source.size(); at += step) {
        size_t end = std::min(source.size(), at + step);
        blocks.push_back(encode(std::vector<int16_t>(source.begin() + long(at),
                                                     source.begin() + long(end))));
    }
    return blocks;
}

struct ExactCase {
    const char* name;
    int format;  // 1 ADPCM, 3 PCM little-endian
    int bits;    // ADPCM code size, or 8/16 for PCM
    bool stereo;
};

class ExactCodecs : public ::testing::TestWithParam<ExactCase> {};

TEST_P(ExactCodecs, DecodeAsFfmpegDecodesThemSampleForSample) {
    if (!haveFfmpeg()) GTEST_SKIP() << "no ffmpeg (scripts/deps installs it)";
    const ExactCase& c = GetParam();
    const int rate = 22050, channels = c.stereo ? 2 : 1;
    const size_t perFrame = size_t(rate / kFps);
    std::vector<double> hz = c.stereo ? std::vector<double>{440, 660} : std::vector<double>{440};
    std::vector<int16_t> source = sine(rate, perFrame * 5, hz);
    auto encode = [&](const std::vector<int16_t>& part) {
        if (c.format == 1) return encodeAdpcm(part, channels, c.bits);
        if (c.bits == 16) return pcm16(part);
        std::vector<uint8_t> bytes;
        for (int16_t v : part) bytes.push_back(uint8_t((v >> 8) + 128));
        return bytes;
    };
    std::vector<uint8_t> movie = streamMovie(c.format, rate, c.bits != 8, c.stereo,
                                             uint16_t(perFrame),
                                             blocksOf(source, channels, perFrame, encode));
    std::vector<int16_t> theirs = ffmpegDecode(movie);
    swf::DecodedSound ours = engineDecode(movie);
    ASSERT_FALSE(theirs.empty()) << "ffmpeg decoded nothing";
    EXPECT_EQ(ours.channels, channels);
    EXPECT_EQ(ours.sampleRate, rate);
    ASSERT_EQ(ours.samples.size(), theirs.size());
    size_t differ = 0;
    for (size_t i = 0; i < theirs.size(); ++i) differ += ours.samples[i] != theirs[i];
    EXPECT_EQ(differ, 0u) << "of " << theirs.size() << " samples";
}

INSTANTIATE_TEST_SUITE_P(
    Formats, ExactCodecs,
    ::testing::Values(ExactCase{"Adpcm2Mono", 1, 2, false}, ExactCase{"Adpcm3Stereo", 1, 3, true},
                      ExactCase{"Adpcm4Mono", 1, 4, false}, ExactCase{"Adpcm4Stereo", 1, 4, true},
                      ExactCase{"Adpcm5Stereo", 1, 5, true}, ExactCase{"Pcm16Stereo", 3, 16, true},
                      ExactCase{"Pcm8Mono", 3, 8, false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Mp3Stream, DecodesAsFfmpegDecodesItToWithinRounding) {
    if (!haveFfmpeg()) GTEST_SKIP() << "no ffmpeg (scripts/deps installs it)";
    ASSERT_TRUE(haveLame()) << "the MP3 tests need Debian's lame (scripts/deps installs it)";
    const int rate = 44100;
    std::vector<int16_t> source = sine(rate, size_t(rate / 2), {440, 660});
    std::vector<uint8_t> mp3 = makeMp3(source, rate, 2, 128);
    auto frames = mpeg1Frames(mp3);
    ASSERT_GT(frames.size(), 4u);
    // Two MP3 frames a block, each block led by its sample count and seek.
    std::vector<std::vector<uint8_t>> blocks;
    for (size_t f = 0; f + 1 < frames.size(); f += 2) {
        testing_support::ByteWriter b;
        b.u16(2 * 1152);
        b.u16(0);
        for (size_t k = f; k < f + 2; ++k)
            b.bytes(std::vector<uint8_t>(frames[k].begin(), frames[k].end()));
        blocks.push_back(b.data());
    }
    std::vector<uint8_t> movie = streamMovie(2, rate, true, true, 2 * 1152, blocks);
    std::vector<int16_t> theirs = ffmpegDecode(movie);
    swf::DecodedSound ours = engineDecode(movie);
    ASSERT_FALSE(theirs.empty()) << "ffmpeg decoded nothing";
    ASSERT_EQ(ours.channels, 2);
    ASSERT_EQ(ours.samples.size(), theirs.size());
    for (int ch = 0; ch < 2; ++ch)
        EXPECT_GT(snrDb(channel(theirs, 2, ch), channel(ours.samples, 2, ch)), 60)
            << "channel " << ch;
}

}  // namespace
}  // namespace audio_tests
