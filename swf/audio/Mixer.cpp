#include "Mixer.h"

#include <algorithm>

namespace swf::audio {

namespace {

constexpr int kFracBits = 32;
// Envelope gains are worked out once per this many output samples (1.5 ms).
constexpr size_t kGainBlock = 64;

}  // namespace

VoiceSettings VoiceSettings::from(const SoundInfo& info) {
    VoiceSettings s;
    s.inPoint44 = info.inPoint.value_or(0);
    s.outPoint44 = info.outPoint;
    s.loops = std::max(1, int(info.loopCount.value_or(1)));
    if (info.envelope) s.envelope = *info.envelope;
    return s;
}

void Mixer::start(std::shared_ptr<const DecodedSound> sound, const VoiceSettings& settings,
                  VoiceOwner owner, size_t startFrame, const void* source) {
    if (!sound || sound->channels < 1 || sound->channels > 2 || sound->sampleRate < 1) return;
    uint64_t frames = sound->samples.size() / size_t(sound->channels);
    Voice v;
    v.to44 = double(kMixRate) / sound->sampleRate;
    v.begin = std::min<uint64_t>(uint64_t(settings.inPoint44 / v.to44), frames);
    v.end = settings.outPoint44
                ? std::min<uint64_t>(uint64_t(*settings.outPoint44 / v.to44), frames)
                : frames;
    uint64_t first = v.begin + startFrame;
    if (first >= v.end) return;
    v.position = first << kFracBits;
    v.step = (uint64_t(sound->sampleRate) << kFracBits) / kMixRate;
    v.loopsLeft = settings.loops;
    v.settings = settings;
    v.owner = owner;
    v.source = source;
    v.sound = std::move(sound);
    if (voices_.size() >= kMaxVoices) voices_.erase(voices_.begin());
    voices_.push_back(std::move(v));
}

bool Mixer::matches(const VoiceOwner& voice, const VoiceOwner& wanted) {
    if (wanted.kind == VoiceOwner::Kind::Script)
        return voice.kind == wanted.kind && voice.clip == wanted.clip;
    return voice == wanted;
}

void Mixer::stop(const VoiceOwner& owner) {
    std::erase_if(voices_, [&](const Voice& v) { return matches(v.owner, owner); });
}

void Mixer::stopSound(uint16_t soundId) {
    std::erase_if(voices_, [&](const Voice& v) {
        return v.owner.kind != VoiceOwner::Kind::Stream && v.owner.soundId == soundId;
    });
}

void Mixer::stopSource(const void* source) {
    std::erase_if(voices_, [&](const Voice& v) { return v.source == source; });
}

std::optional<double> Mixer::positionMs(const VoiceOwner& owner) const {
    for (auto v = voices_.rbegin(); v != voices_.rend(); ++v) {
        if (!matches(v->owner, owner)) continue;
        double frame = double(v->position >> kFracBits) - double(v->begin);
        return std::max(0.0, frame) * 1000.0 / v->sound->sampleRate;
    }
    return std::nullopt;
}

std::optional<uint64_t> Mixer::soundFrame(const VoiceOwner& owner) const {
    for (auto v = voices_.rbegin(); v != voices_.rend(); ++v)
        if (matches(v->owner, owner)) return v->position >> kFracBits;
    return std::nullopt;
}

bool Mixer::playing(const VoiceOwner& owner) const {
    return std::any_of(voices_.begin(), voices_.end(),
                       [&](const Voice& v) { return matches(v.owner, owner); });
}

void Mixer::gains(const Voice& v, uint64_t position, float& left, float& right) {
    const auto& env = v.settings.envelope;
    if (env.empty()) {
        left = right = 1;
        return;
    }
    double at = double(position) * v.to44;
    auto next = std::find_if(env.begin(), env.end(),
                             [&](const SoundEnvelopePoint& p) { return p.position44 > at; });
    const SoundEnvelopePoint& b = next == env.end() ? env.back() : *next;
    const SoundEnvelopePoint& a = next == env.begin() ? b : *(next - 1);
    double t = b.position44 > a.position44
                   ? std::clamp((at - a.position44) / double(b.position44 - a.position44), 0.0, 1.0)
                   : 0.0;
    // Levels run 0..32768; higher ones are clipped to full volume.
    auto level = [&](double x, double y) {
        return float(std::min(1.0, (x + (y - x) * t) / 32768.0));
    };
    left = level(a.leftLevel, b.leftLevel);
    right = level(a.rightLevel, b.rightLevel);
}

bool Mixer::render(Voice& v, std::span<int32_t> acc) {
    const int16_t* s = v.sound->samples.data();
    size_t ch = size_t(v.sound->channels);
    size_t rightOffset = ch - 1;  // mono feeds both sides
    size_t frames = acc.size() / 2;
    const uint64_t end = v.end << kFracBits;
    constexpr float kFrac = 1.0f / 4294967296.0f;
    size_t i = 0;
    while (i < frames) {
        if (v.position >= end) {
            if (--v.loopsLeft <= 0) return false;
            v.position = v.begin << kFracBits;
        }
        float gl, gr;
        gains(v, v.position >> kFracBits, gl, gr);
        size_t blockEnd = std::min(frames, i + kGainBlock);
        for (; i < blockEnd && v.position < end; ++i) {
            size_t at = size_t(v.position >> kFracBits);
            size_t next = at + 1 < v.end ? at + 1 : at;
            float t = float(uint32_t(v.position)) * kFrac;
            const int16_t* p = s + at * ch;
            const int16_t* q = s + next * ch;
            float l = p[0] + (q[0] - p[0]) * t;
            float r = p[rightOffset] + (q[rightOffset] - p[rightOffset]) * t;
            l *= gl;
            r *= gr;
            const ChannelGains& g = v.gains;
            acc[2 * i] += int32_t(l * g.leftFromLeft + r * g.leftFromRight);
            acc[2 * i + 1] += int32_t(l * g.rightFromLeft + r * g.rightFromRight);
            v.position += v.step;
        }
    }
    if (v.position >= end && v.loopsLeft <= 1) return false;
    return true;
}

void Mixer::mix(std::span<int16_t> out) {
    acc_.assign(out.size() & ~size_t(1), 0);
    std::erase_if(voices_, [&](Voice& v) {
        if (render(v, acc_)) return false;
        // Only a script's Sound object asks when its sound ended.
        if (v.owner.kind == VoiceOwner::Kind::Script) ended_.push_back(v.owner);
        return true;
    });
    for (size_t i = 0; i < acc_.size(); ++i)
        out[i] = int16_t(std::clamp(acc_[i], int32_t(-32768), int32_t(32767)));
    if (out.size() & 1) out.back() = 0;
}

}  // namespace swf::audio
