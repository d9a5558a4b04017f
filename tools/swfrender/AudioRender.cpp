#include "AudioRender.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <stdexcept>

namespace swfrender {

std::vector<int16_t> playSound(swf::Player& player, double seconds) {
    const int64_t end = int64_t(std::llround(seconds * 1e6));
    // Sound frames due by a time, counted from the start so no step rounds
    // a sample away.
    auto framesBy = [](int64_t micros) { return micros * swf::Player::kAudioRate / 1000000; };
    std::vector<int16_t> out(size_t(framesBy(end)) * 2);
    int64_t now = 0;
    while (now < end) {
        int64_t next = std::min(end, now + player.frameMicroseconds());
        size_t from = size_t(framesBy(now)) * 2, to = size_t(framesBy(next)) * 2;
        player.mixAudio(std::span<int16_t>(out).subspan(from, to - from));
        player.advance(next - now);
        now = next;
    }
    return out;
}

void writeWavFile(const std::string& path, const std::vector<int16_t>& samples) {
    auto u16 = [](std::vector<uint8_t>& b, uint32_t v) {
        b.push_back(uint8_t(v));
        b.push_back(uint8_t(v >> 8));
    };
    auto u32 = [&](std::vector<uint8_t>& b, uint32_t v) {
        u16(b, v & 0xFFFF);
        u16(b, v >> 16);
    };
    auto tag = [](std::vector<uint8_t>& b, const char* four) { b.insert(b.end(), four, four + 4); };
    const uint32_t rate = swf::Player::kAudioRate, channels = 2;
    const uint32_t dataBytes = uint32_t(samples.size() * 2);
    std::vector<uint8_t> b;
    tag(b, "RIFF");
    u32(b, 36 + dataBytes);
    tag(b, "WAVE");
    tag(b, "fmt ");
    u32(b, 16);
    u16(b, 1);  // PCM
    u16(b, channels);
    u32(b, rate);
    u32(b, rate * channels * 2);
    u16(b, channels * 2);
    u16(b, 16);
    tag(b, "data");
    u32(b, dataBytes);
    for (int16_t s : samples) u16(b, uint16_t(s));
    std::ofstream file(path, std::ios::binary);
    file.write(reinterpret_cast<const char*>(b.data()), std::streamsize(b.size()));
    if (!file) throw std::runtime_error("cannot write " + path);
}

}  // namespace swfrender
