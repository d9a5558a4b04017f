// Sound: 32 sounds at once (the most the mixer holds), decoded and mixed to
// 44.1 kHz stereo. One iteration is one second of sound; "core_percent" is
// the share of one core that takes (the thread's CPU time, so a busy host
// does not inflate it). The goal is at most 2.
//   build/native/bench/engine_bench --benchmark_filter=Sound
#include <benchmark/benchmark.h>
#include <time.h>

#include <memory>
#include <random>
#include <vector>

#include "swf/audio/Mixer.h"
#include "swf/audio/SoundDecoder.h"

namespace {

using swf::audio::Mixer;

// One second of each sound: 4-bit ADPCM at 22 kHz stereo (noise decodes at
// the same cost as music), 16-bit PCM at 44 kHz stereo and 8-bit PCM at
// 11 kHz mono, in turn.
struct SoundData {
    std::vector<uint8_t> bytes;
    swf::DefineSoundTag tag;
};

std::vector<std::unique_ptr<SoundData>> makeSounds() {
    std::mt19937 random(1);
    std::vector<std::unique_ptr<SoundData>> sounds;
    for (int i = 0; i < 32; ++i) {
        auto s = std::make_unique<SoundData>();
        int kind = i % 3;
        size_t size = kind == 0 ? 22050 + 64 : kind == 1 ? 44100 * 4 : 11025;
        s->bytes.resize(size);
        for (uint8_t& b : s->bytes) b = uint8_t(random());
        s->tag.format = kind == 0 ? 1 : 3;
        if (kind == 0) s->bytes[0] = 0x80;  // 4-bit codes
        s->tag.rate = kind == 0 ? 2 : kind == 1 ? 3 : 1;
        s->tag.is16Bit = kind != 2;
        s->tag.stereo = kind != 2;
        s->tag.sampleCount = kind == 0 ? 22050 : kind == 1 ? 44100 : 11025;
        s->tag.data = s->bytes;
        sounds.push_back(std::move(s));
    }
    return sounds;
}

// Every other voice has an envelope, so both paths of the mixer count.
swf::audio::VoiceSettings settingsFor(int i) {
    swf::audio::VoiceSettings v;
    if (i % 2) v.envelope = {{0, 0, 32768}, {44100, 32768, 0}};
    return v;
}

void mixSecond(Mixer& mixer, std::vector<int16_t>& buffer) {
    for (int done = 0; done < 44100; done += int(buffer.size() / 2)) {
        mixer.mix(buffer);
        benchmark::DoNotOptimize(buffer.data());
    }
}

double threadCpuSeconds() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
}

// CPU seconds spent per second of sound, as a percentage.
void reportCoreShare(benchmark::State& state, double cpuSeconds) {
    state.counters["core_percent"] =
        state.iterations() ? 100.0 * cpuSeconds / double(state.iterations()) : 0.0;
}

void Sound_Decode32AndMix(benchmark::State& state) {
    auto sounds = makeSounds();
    std::vector<int16_t> buffer(2048);  // 1024 frames, about 23 ms
    double cpu = 0;
    for (auto _ : state) {
        double start = threadCpuSeconds();
        Mixer mixer;
        for (int i = 0; i < 32; ++i) {
            auto decoded = std::make_shared<const swf::DecodedSound>(
                swf::audio::decodeEventSound(sounds[size_t(i)]->tag, nullptr));
            mixer.start(decoded, settingsFor(i),
                        {swf::audio::VoiceOwner::Kind::Event, uint16_t(i)});
        }
        mixSecond(mixer, buffer);
        cpu += threadCpuSeconds() - start;
    }
    reportCoreShare(state, cpu);
}

void Sound_Mix32(benchmark::State& state) {
    auto sounds = makeSounds();
    std::vector<std::shared_ptr<const swf::DecodedSound>> decoded;
    for (auto& s : sounds)
        decoded.push_back(std::make_shared<const swf::DecodedSound>(
            swf::audio::decodeEventSound(s->tag, nullptr)));
    std::vector<int16_t> buffer(2048);
    double cpu = 0;
    for (auto _ : state) {
        double start = threadCpuSeconds();
        Mixer mixer;
        for (int i = 0; i < 32; ++i)
            mixer.start(decoded[size_t(i)], settingsFor(i),
                        {swf::audio::VoiceOwner::Kind::Event, uint16_t(i)});
        mixSecond(mixer, buffer);
        cpu += threadCpuSeconds() - start;
    }
    reportCoreShare(state, cpu);
}

BENCHMARK(Sound_Decode32AndMix)->Unit(benchmark::kMillisecond);
BENCHMARK(Sound_Mix32)->Unit(benchmark::kMillisecond);

}  // namespace
