#include "flash/AcmMp3Decoder.h"

#include <windows.h>
// After windows.h: the multimedia types,
#include <mmsystem.h>
// then the wave formats,
#include <mmreg.h>
// then the conversion functions on them.
#include <msacm.h>

#include <algorithm>
#include <optional>
#include <vector>

#include "swf/audio/SoundDecoder.h"

namespace flash {

namespace {

// What the header of an MPEG audio layer 3 frame says.
struct FrameHeader {
    int sampleRate = 0;
    int channels = 0;
    int kbps = 0;
    size_t size = 0;  // bytes, header included
};

std::optional<FrameHeader> readHeader(std::span<const uint8_t> at) {
    if (at.size() < 4 || at[0] != 0xFF || (at[1] & 0xE0) != 0xE0) return std::nullopt;
    int version = (at[1] >> 3) & 3;  // 0 MPEG 2.5, 2 MPEG 2, 3 MPEG 1
    int layer = (at[1] >> 1) & 3;    // 1 layer 3
    int bitrateIndex = at[2] >> 4, rateIndex = (at[2] >> 2) & 3;
    if (version == 1 || layer != 1 || bitrateIndex == 0 || bitrateIndex == 15 || rateIndex == 3)
        return std::nullopt;
    static const int kbpsMpeg1[15] = {0,   32,  40,  48,  56,  64,  80, 96,
                                      112, 128, 160, 192, 224, 256, 320};
    static const int kbpsMpeg2[15] = {0, 8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160};
    static const int rates[3] = {44100, 48000, 32000};
    bool mpeg1 = version == 3;
    FrameHeader h;
    h.kbps = (mpeg1 ? kbpsMpeg1 : kbpsMpeg2)[bitrateIndex];
    h.sampleRate = rates[rateIndex] >> (mpeg1 ? 0 : version == 2 ? 1 : 2);
    h.channels = (at[3] >> 6) == 3 ? 1 : 2;
    // 1152 samples a frame in MPEG 1, 576 in the others; 8 bits a byte.
    h.size = size_t((mpeg1 ? 144 : 72) * h.kbps * 1000 / h.sampleRate + ((at[2] >> 1) & 1));
    return h;
}

// An open conversion stream, closed on scope exit.
class AcmStream {
public:
    AcmStream(const WAVEFORMATEX* from, const WAVEFORMATEX* to) {
        if (acmStreamOpen(&handle_, nullptr, const_cast<WAVEFORMATEX*>(from),
                          const_cast<WAVEFORMATEX*>(to), nullptr, 0, 0,
                          ACM_STREAMOPENF_NONREALTIME) != MMSYSERR_NOERROR)
            handle_ = nullptr;
    }
    ~AcmStream() {
        if (handle_) acmStreamClose(handle_, 0);
    }
    AcmStream(const AcmStream&) = delete;
    AcmStream& operator=(const AcmStream&) = delete;
    HACMSTREAM get() const { return handle_; }

private:
    HACMSTREAM handle_ = nullptr;
};

// A header prepared for fixed source and destination buffers, unprepared on
// scope exit with the lengths it was prepared with.
class PreparedHeader {
public:
    PreparedHeader(HACMSTREAM stream, std::vector<BYTE>& source, std::vector<BYTE>& target)
        : stream_(stream) {
        header_.cbStruct = sizeof header_;
        header_.pbSrc = source.data();
        header_.cbSrcLength = DWORD(source.size());
        header_.pbDst = target.data();
        header_.cbDstLength = DWORD(target.size());
        sourceLength_ = header_.cbSrcLength;
        prepared_ = acmStreamPrepareHeader(stream_, &header_, 0) == MMSYSERR_NOERROR;
    }
    ~PreparedHeader() {
        if (!prepared_) return;
        header_.cbSrcLength = sourceLength_;
        acmStreamUnprepareHeader(stream_, &header_, 0);
    }
    PreparedHeader(const PreparedHeader&) = delete;
    PreparedHeader& operator=(const PreparedHeader&) = delete;
    bool prepared() const { return prepared_; }
    ACMSTREAMHEADER& header() { return header_; }

private:
    HACMSTREAM stream_;
    ACMSTREAMHEADER header_{};
    DWORD sourceLength_ = 0;
    bool prepared_ = false;
};

constexpr DWORD kSourceChunk = 16 * 1024;
// Calls after the last data went in, for what the codec still holds.
constexpr int kMaxFlushes = 64;

}  // namespace

bool decodeMp3WithAcm(std::span<const uint8_t> frames, swf::DecodedSound& out) {
    size_t first = 0;
    std::optional<FrameHeader> format;
    for (; first + 4 <= frames.size(); ++first)
        if ((format = readHeader(frames.subspan(first)))) break;
    if (!format) return false;
    std::span<const uint8_t> data = frames.subspan(first);

    MPEGLAYER3WAVEFORMAT mp3{};
    mp3.wfx.wFormatTag = WAVE_FORMAT_MPEGLAYER3;
    mp3.wfx.nChannels = WORD(format->channels);
    mp3.wfx.nSamplesPerSec = DWORD(format->sampleRate);
    mp3.wfx.nAvgBytesPerSec = DWORD(format->kbps * 1000 / 8);
    mp3.wfx.nBlockAlign = 1;
    mp3.wfx.wBitsPerSample = 0;
    mp3.wfx.cbSize = MPEGLAYER3_WFX_EXTRA_BYTES;
    mp3.wID = MPEGLAYER3_ID_MPEG;
    mp3.fdwFlags = MPEGLAYER3_FLAG_PADDING_ISO;
    mp3.nBlockSize = WORD(format->size);
    mp3.nFramesPerBlock = 1;
    mp3.nCodecDelay = 0;

    WAVEFORMATEX pcm{};
    pcm.wFormatTag = WAVE_FORMAT_PCM;
    pcm.nChannels = WORD(format->channels);
    pcm.nSamplesPerSec = DWORD(format->sampleRate);
    pcm.wBitsPerSample = 16;
    pcm.nBlockAlign = WORD(format->channels * 2);
    pcm.nAvgBytesPerSec = pcm.nSamplesPerSec * pcm.nBlockAlign;

    AcmStream stream(&mp3.wfx, &pcm);
    if (!stream.get()) return false;
    DWORD targetSize = 0;
    if (acmStreamSize(stream.get(), kSourceChunk, &targetSize, ACM_STREAMSIZEF_SOURCE) !=
            MMSYSERR_NOERROR ||
        targetSize == 0)
        return false;
    std::vector<BYTE> source(kSourceChunk), target(targetSize);
    PreparedHeader prepared(stream.get(), source, target);
    if (!prepared.prepared()) return false;
    ACMSTREAMHEADER& header = prepared.header();

    // The engine keeps no more than this; a stream that claims more is cut.
    const size_t maxSamples = swf::audio::kMaxSoundFrames * size_t(format->channels);
    std::vector<int16_t> samples;
    size_t offset = 0, pending = 0;  // bytes taken from `data`, bytes waiting in `source`
    // Once all the data is in, the codec is asked until it gives nothing more.
    for (int flushes = 0; samples.size() < maxSamples && flushes < kMaxFlushes;) {
        size_t take = std::min<size_t>(kSourceChunk - pending, data.size() - offset);
        std::copy_n(data.begin() + ptrdiff_t(offset), take, source.begin() + ptrdiff_t(pending));
        offset += take;
        pending += take;
        bool last = offset == data.size();
        header.cbSrcLength = DWORD(pending);
        header.cbSrcLengthUsed = 0;
        header.cbDstLengthUsed = 0;
        DWORD flags = ACM_STREAMCONVERTF_BLOCKALIGN | (last ? ACM_STREAMCONVERTF_END : 0);
        if (acmStreamConvert(stream.get(), &header, flags) != MMSYSERR_NOERROR) break;
        size_t used = std::min<size_t>(header.cbSrcLengthUsed, pending);
        std::copy(source.begin() + ptrdiff_t(used), source.begin() + ptrdiff_t(pending),
                  source.begin());
        pending -= used;
        size_t got = std::min<size_t>(header.cbDstLengthUsed, target.size()) / 2;
        for (size_t i = 0; i < got; ++i)
            samples.push_back(int16_t(uint16_t(target[2 * i] | target[2 * i + 1] << 8)));
        if (used == 0 && got == 0) break;  // it takes and gives no more
        if (last) ++flushes;
    }
    size_t whole = samples.size() - samples.size() % size_t(format->channels);
    samples.resize(std::min(whole, maxSamples - maxSamples % size_t(format->channels)));
    if (samples.empty()) return false;
    out.sampleRate = format->sampleRate;
    out.channels = format->channels;
    out.samples = std::move(samples);
    return true;
}

}  // namespace flash
