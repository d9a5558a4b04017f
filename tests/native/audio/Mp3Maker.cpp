#include "Mp3Maker.h"

#include <cstdio>
#include <fstream>
#include <string>

#include "ScratchFolder.h"
#include "SoundTags.h"
#include "support/Files.h"

namespace audio_tests {

namespace {

void writeWav(const std::string& path, const std::vector<int16_t>& samples, int rate,
              int channels) {
    testing_support::ByteWriter w;
    uint32_t bytes = uint32_t(samples.size() * 2);
    for (char ch : std::string("RIFF")) w.u8(uint8_t(ch));
    w.u32(36 + bytes);
    for (char ch : std::string("WAVEfmt ")) w.u8(uint8_t(ch));
    w.u32(16);
    w.u16(1);
    w.u16(uint16_t(channels));
    w.u32(uint32_t(rate));
    w.u32(uint32_t(rate * channels * 2));
    w.u16(uint16_t(channels * 2));
    w.u16(16);
    for (char ch : std::string("data")) w.u8(uint8_t(ch));
    w.u32(bytes);
    w.bytes(pcm16(samples));
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(w.data().data()), std::streamsize(w.size()));
}

}  // namespace

bool haveLame() { return std::system("lame --version >/dev/null 2>&1") == 0; }

std::vector<uint8_t> makeMp3(const std::vector<int16_t>& samples, int rate, int channels,
                             int kbps) {
    ScratchFolder dir;
    writeWav(dir.file("in.wav"), samples, rate, channels);
    char khz[16];
    std::snprintf(khz, sizeof khz, "%g", rate / 1000.0);
    std::string command = "lame --quiet -t -b " + std::to_string(kbps) + " --resample " + khz +
                          (channels == 1 ? " -m m " : " -m s ") + dir.file("in.wav") + " " +
                          dir.file("out.mp3");
    if (std::system(command.c_str()) != 0) return {};
    return testing_support::readFile(dir.file("out.mp3"));
}

std::vector<std::span<const uint8_t>> mpeg1Frames(std::span<const uint8_t> data) {
    static const int kbps[16] = {0,   32,  40,  48,  56,  64,  80,  96,
                                 112, 128, 160, 192, 224, 256, 320, 0};
    static const int rates[4] = {44100, 48000, 32000, 0};
    std::vector<std::span<const uint8_t>> frames;
    size_t at = 0;
    while (at + 4 <= data.size()) {
        const uint8_t* h = data.data() + at;
        // Sync, MPEG 1, layer 3.
        if (h[0] != 0xFF || (h[1] & 0xFE) != 0xFA) break;
        int bitrate = kbps[h[2] >> 4], rate = rates[(h[2] >> 2) & 3];
        if (!bitrate || !rate) break;
        size_t size = size_t(144 * bitrate * 1000 / rate + ((h[2] >> 1) & 1));
        if (at + size > data.size()) break;
        frames.push_back(data.subspan(at, size));
        at += size;
    }
    return frames;
}

}  // namespace audio_tests
