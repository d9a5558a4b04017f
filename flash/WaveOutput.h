// Sound out through the wave mapper: a few short buffers of 44.1 kHz 16-bit
// stereo, refilled from the caller's thread (the control's frame timer) with
// what a fill function mixes. No device, or one that fails, means silence:
// nothing here throws.
#pragma once

#include <windows.h>
// after windows.h, whose types it uses
#include <mmsystem.h>

#include <array>
#include <cstdint>
#include <functional>
#include <span>
#include <vector>

namespace flash {

class WaveOutput {
public:
    // Fills the next interleaved stereo samples.
    using Fill = std::function<void(std::span<std::int16_t>)>;

    static constexpr int kSampleRate = 44100;
    static constexpr int kBufferCount = 4;
    static constexpr int kBufferFrames = kSampleRate / 20;  // 50 ms each

    WaveOutput() = default;
    ~WaveOutput() { Close(); }
    WaveOutput(const WaveOutput&) = delete;
    WaveOutput& operator=(const WaveOutput&) = delete;

    // Opens the default device and queues every buffer, filled. False (and
    // closed) when there is no device or it refuses the format.
    bool Open(Fill fill);
    // Stops what is queued and gives the device back.
    void Close();
    bool IsOpen() const { return device_ != nullptr; }
    // Refills and queues every buffer the device has finished with; call it
    // more often than the whole queue lasts (kBufferCount x 50 ms).
    void Pump();

private:
    struct Buffer {
        WAVEHDR header{};
        std::vector<std::int16_t> samples;
    };
    bool Queue(Buffer& buffer);

    HWAVEOUT device_ = nullptr;
    Fill fill_;
    std::array<Buffer, kBufferCount> buffers_;
};

}  // namespace flash
