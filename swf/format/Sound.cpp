#include "Sound.h"

namespace swf {

SoundInfo readSoundInfo(ByteReader& in) {
    SoundInfo s;
    uint8_t flags = in.u8();
    s.syncStop = flags & 0x20;
    s.syncNoMultiple = flags & 0x10;
    if (flags & 0x01) s.inPoint = in.u32();
    if (flags & 0x02) s.outPoint = in.u32();
    if (flags & 0x04) s.loopCount = in.u16();
    if (flags & 0x08) {
        size_t count = in.u8();
        s.envelope.emplace();
        for (size_t i = 0; i < count; ++i) {
            SoundEnvelopePoint p;
            p.position44 = in.u32();
            p.leftLevel = in.u16();
            p.rightLevel = in.u16();
            s.envelope->push_back(p);
        }
    }
    return s;
}

DefineSoundTag readDefineSound(std::span<const uint8_t> body) {
    ByteReader in(body);
    DefineSoundTag s;
    s.id = in.u16();
    uint8_t b = in.u8();
    s.format = b >> 4;
    s.rate = (b >> 2) & 3;
    s.is16Bit = b & 0x02;
    s.stereo = b & 0x01;
    s.sampleCount = in.u32();
    s.data = in.rest();
    return s;
}

StartSoundTag readStartSound(std::span<const uint8_t> body) {
    ByteReader in(body);
    StartSoundTag s;
    s.soundId = in.u16();
    s.info = readSoundInfo(in);
    return s;
}

StartSoundTag readStartSound2(std::span<const uint8_t> body) {
    ByteReader in(body);
    StartSoundTag s;
    s.className = in.string();
    s.info = readSoundInfo(in);
    return s;
}

SoundStreamHeadTag readSoundStreamHead(std::span<const uint8_t> body, int version) {
    ByteReader in(body);
    SoundStreamHeadTag h;
    h.version = version;
    uint8_t playback = in.u8();
    h.playbackRate = (playback >> 2) & 3;
    h.playback16Bit = playback & 0x02;
    h.playbackStereo = playback & 0x01;
    uint8_t stream = in.u8();
    h.format = stream >> 4;
    h.rate = (stream >> 2) & 3;
    h.is16Bit = stream & 0x02;
    h.stereo = stream & 0x01;
    h.samplesPerFrame = in.u16();
    // Some writers leave the latency out of MP3 stream heads.
    if (h.format == uint8_t(SoundFormat::Mp3) && in.remaining() >= 2) h.latencySeek = in.s16();
    return h;
}

}  // namespace swf
