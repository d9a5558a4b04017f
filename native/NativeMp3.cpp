#include "NativeMp3.h"

#include <mpg123.h>

#include <algorithm>
#include <memory>

#include "swf/audio/SoundDecoder.h"

namespace native {

namespace {

struct HandleDeleter {
    void operator()(mpg123_handle* h) const { mpg123_delete(h); }
};

}  // namespace

bool decodeMp3(std::span<const uint8_t> frames, swf::DecodedSound& out) {
    out.samples.clear();
    if (frames.empty()) return false;
    int err = MPG123_OK;
    std::unique_ptr<mpg123_handle, HandleDeleter> h(mpg123_new(nullptr, &err));
    if (!h) return false;
    mpg123_handle* mh = h.get();
    // Raw frames, no gapless trimming: the movie states its own delay.
    mpg123_param(mh, MPG123_REMOVE_FLAGS, MPG123_GAPLESS, 0);
    mpg123_param(mh, MPG123_ADD_FLAGS, MPG123_QUIET, 0);
    mpg123_format_none(mh);
    const long* rates = nullptr;
    size_t rateCount = 0;
    mpg123_rates(&rates, &rateCount);
    for (size_t i = 0; i < rateCount; ++i)
        mpg123_format(mh, rates[i], MPG123_MONO | MPG123_STEREO, MPG123_ENC_SIGNED_16);
    if (mpg123_open_feed(mh) != MPG123_OK) return false;
    if (mpg123_feed(mh, frames.data(), frames.size()) != MPG123_OK) return false;

    // The same bound the engine puts on any sound, so a hostile stream
    // cannot make this grow without end.
    size_t maxFrames =
        std::min(swf::audio::kMaxSoundFrames, frames.size() * swf::audio::kMaxMp3FramesPerByte);
    long rate = 0;
    int channels = 0, encoding = 0;
    std::vector<int16_t> buffer(4608);
    for (;;) {
        size_t done = 0;
        int r = mpg123_read(mh, buffer.data(), buffer.size() * sizeof(int16_t), &done);
        if (r == MPG123_NEW_FORMAT) {
            long newRate = 0;
            int newChannels = 0;
            mpg123_getformat(mh, &newRate, &newChannels, &encoding);
            // A stream that changes its format midway ends there.
            if (channels != 0 && (newRate != rate || newChannels != channels)) break;
            rate = newRate;
            channels = newChannels;
        }
        if (channels > 0 && done > 0) {
            size_t count = done / sizeof(int16_t);
            size_t room = maxFrames * size_t(channels) - out.samples.size();
            out.samples.insert(out.samples.end(), buffer.begin(),
                               buffer.begin() + ptrdiff_t(std::min(count, room)));
            if (out.samples.size() >= maxFrames * size_t(channels)) break;
        }
        if (r != MPG123_OK && r != MPG123_NEW_FORMAT) break;  // the data ran out, or is no MP3
    }
    if (channels < 1 || out.samples.empty()) return false;
    out.sampleRate = int(rate);
    out.channels = channels;
    out.samples.resize(out.samples.size() - out.samples.size() % size_t(channels));
    return true;
}

}  // namespace native
