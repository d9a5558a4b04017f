#include "flash/WaveOutput.h"

namespace flash {

bool WaveOutput::Open(Fill fill) {
    Close();
    WAVEFORMATEX format{};
    format.wFormatTag = WAVE_FORMAT_PCM;
    format.nChannels = 2;
    format.nSamplesPerSec = kSampleRate;
    format.wBitsPerSample = 16;
    format.nBlockAlign = format.nChannels * format.wBitsPerSample / 8;
    format.nAvgBytesPerSec = format.nSamplesPerSec * format.nBlockAlign;
    if (waveOutOpen(&device_, WAVE_MAPPER, &format, 0, 0, CALLBACK_NULL) != MMSYSERR_NOERROR) {
        device_ = nullptr;
        return false;
    }
    fill_ = std::move(fill);
    for (Buffer& b : buffers_) {
        b.samples.assign(size_t(kBufferFrames) * 2, 0);
        b.header = WAVEHDR{};
        b.header.lpData = reinterpret_cast<LPSTR>(b.samples.data());
        b.header.dwBufferLength = DWORD(b.samples.size() * sizeof(std::int16_t));
        if (waveOutPrepareHeader(device_, &b.header, sizeof(WAVEHDR)) != MMSYSERR_NOERROR ||
            !Queue(b)) {
            Close();
            return false;
        }
    }
    return true;
}

bool WaveOutput::Queue(Buffer& b) {
    if (fill_) fill_(b.samples);
    b.header.dwFlags &= ~DWORD(WHDR_DONE);
    return waveOutWrite(device_, &b.header, sizeof(WAVEHDR)) == MMSYSERR_NOERROR;
}

void WaveOutput::Pump() {
    if (!device_) return;
    for (Buffer& b : buffers_) {
        if ((b.header.dwFlags & WHDR_DONE) && !Queue(b)) {
            Close();  // the device went away: play on in silence
            return;
        }
    }
}

void WaveOutput::Close() {
    if (!device_) return;
    waveOutReset(device_);  // every queued buffer comes back done
    for (Buffer& b : buffers_) {
        if (b.header.dwFlags & WHDR_PREPARED)
            waveOutUnprepareHeader(device_, &b.header, sizeof(WAVEHDR));
        b.header = WAVEHDR{};
    }
    waveOutClose(device_);
    device_ = nullptr;
    fill_ = nullptr;
}

}  // namespace flash
