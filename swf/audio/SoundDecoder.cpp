#include "SoundDecoder.h"

#include <algorithm>

#include "AdpcmDecoder.h"
#include "PcmDecoder.h"

namespace swf::audio {

int sampleRateOf(uint8_t rateCode) {
    static const int rates[4] = {5512, 11025, 22050, 44100};
    return rates[rateCode & 3];
}

namespace {

size_t framesOf(const DecodedSound& s) {
    return s.channels > 0 ? s.samples.size() / size_t(s.channels) : 0;
}

// Decodes uncompressed or ADPCM data, appending to `out`.
bool decodeLocal(uint8_t format, bool is16Bit, int channels, std::span<const uint8_t> data,
                 size_t maxFrames, std::vector<int16_t>& out) {
    switch (SoundFormat(format)) {
        case SoundFormat::UncompressedNative:
            // Written in the byte order of the machine that made the movie:
            // in practice little-endian.
        case SoundFormat::UncompressedLittleEndian:
            decodePcm(data, is16Bit, channels, ByteOrder::Little, maxFrames, out);
            return true;
        case SoundFormat::Adpcm:
            decodeAdpcm(data, channels, maxFrames, out);
            return true;
        default:
            return false;
    }
}

// MP3 through the host, made to `channels` channels, with `skip` frames of
// encoder delay removed and at most `maxFrames` kept.
DecodedSound decodeMp3(std::span<const uint8_t> frames, const Host* host, size_t skip,
                       size_t maxFrames) {
    DecodedSound out;
    if (!host || frames.empty() || !host->decodeMp3(frames, out) || out.channels < 1 ||
        out.channels > 2 || out.sampleRate < 1000 || out.sampleRate > 48000) {
        return DecodedSound{44100, 1, {}};
    }
    size_t cap = std::min({maxFrames, kMaxSoundFrames, frames.size() * kMaxMp3FramesPerByte});
    size_t total = framesOf(out);
    size_t first = std::min(skip, total);
    size_t last = std::min(total, first + cap);
    size_t ch = size_t(out.channels);
    out.samples.erase(out.samples.begin() + ptrdiff_t(last * ch), out.samples.end());
    out.samples.erase(out.samples.begin(), out.samples.begin() + ptrdiff_t(first * ch));
    return out;
}

}  // namespace

DecodedSound decodeEventSound(const DefineSoundTag& tag, const Host* host) {
    int channels = tag.stereo ? 2 : 1;
    size_t declared = std::min<size_t>(tag.sampleCount, kMaxSoundFrames);
    if (tag.format == uint8_t(SoundFormat::Mp3)) {
        if (tag.data.size() < 2) return DecodedSound{44100, channels, {}};
        int seek = int16_t(tag.data[0] | tag.data[1] << 8);
        return decodeMp3(tag.data.subspan(2), host, size_t(std::max(0, seek)), declared);
    }
    DecodedSound out{sampleRateOf(tag.rate), channels, {}};
    if (!decodeLocal(tag.format, tag.is16Bit, channels, tag.data, declared, out.samples))
        out.samples.clear();
    return out;
}

StreamSound decodeStream(const SoundStreamHeadTag& head, const Timeline& timeline,
                         const Host* host) {
    StreamSound stream;
    stream.frameStarts.assign(timeline.frames.size(), -1);
    int channels = head.stereo ? 2 : 1;
    if (head.format == uint8_t(SoundFormat::Mp3)) {
        // Each block: its sample count, a seek, then whole MP3 frames. The
        // frames of all blocks make one bit stream, decoded at once.
        std::vector<uint8_t> bytes;
        int64_t position = 0;
        for (size_t f = 0; f < timeline.frames.size(); ++f) {
            for (std::span<const uint8_t> block : timeline.frames[f].streamBlocks) {
                if (block.size() < 4) continue;
                if (stream.frameStarts[f] < 0) stream.frameStarts[f] = position;
                position += block[0] | block[1] << 8;
                if (bytes.size() + block.size() <= kMaxSoundFrames)
                    bytes.insert(bytes.end(), block.begin() + 4, block.end());
            }
        }
        size_t skip = size_t(std::max<int>(0, head.latencySeek.value_or(0)));
        stream.sound = decodeMp3(bytes, host, skip, kMaxSoundFrames);
        return stream;
    }
    stream.sound = DecodedSound{sampleRateOf(head.rate), channels, {}};
    std::vector<int16_t>& out = stream.sound.samples;
    for (size_t f = 0; f < timeline.frames.size(); ++f) {
        for (std::span<const uint8_t> block : timeline.frames[f].streamBlocks) {
            size_t have = out.size() / size_t(channels);
            if (have >= kMaxSoundFrames) break;
            if (stream.frameStarts[f] < 0) stream.frameStarts[f] = int64_t(have);
            if (!decodeLocal(head.format, head.is16Bit, channels, block, kMaxSoundFrames - have,
                             out)) {
                out.clear();
                stream.frameStarts.assign(timeline.frames.size(), -1);
                return stream;
            }
        }
    }
    return stream;
}

}  // namespace swf::audio
