// Sound: a script's handle on the sounds of a clip (or, made without one, on
// every sound): the clip's volume, pan and channel transform, and sounds of
// the movie's exports attached and started by script. Nothing is ever loaded
// from outside: loadSound answers onLoad(false), as a failed load does.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <string>

#include "../../audio/SoundPlayer.h"
#include "../../display/Stage.h"
#include "../ClipProperties.h"
#include "../Machine.h"

namespace swf::avm1 {

namespace {

// A Sound object keeps its state in a hidden object held in its `primitive`
// slot (which the collector follows): the target clip's path, the attached
// sound's id and the last position. The marker tells it from the primitive
// of a Number or String object.
constexpr const char* kStateMarker = "\x01sound";
// The Sound objects whose sound is playing, kept from the collector (so
// onSoundComplete reaches them) under a name no script can register.
constexpr const char* kPlayingRegistry = "\x01playing sounds";

Object* stateOf(Object* self) {
    if (!self || !self->primitive.isObject()) return nullptr;
    Object* state = self->primitive.object;
    return state->findOwn(kStateMarker) ? state : nullptr;
}

Value stateGet(Object* state, const char* name) {
    Property* p = state->findOwn(name);
    return p ? p->value : Value();
}

void stateSet(Object* state, const char* name, const Value& v) {
    if (Property* p = state->findOwn(name))
        p->value = v;
    else
        state->addOwn(name, name, v);
}

// A number cut to 32 bits as the player's setters do: out of range or NaN
// gives the lowest integer.
int32_t saturatingInt(double x) {
    if (!(x >= -2147483648.0 && x < 2147483648.0)) return std::numeric_limits<int32_t>::min();
    return int32_t(x);
}

// ToInt32: modulo 2^32, NaN and infinities 0.
int32_t wrappingInt(double x) {
    if (!std::isfinite(x)) return 0;
    double t = std::trunc(std::fmod(x, 4294967296.0));
    if (t < 0) t += 4294967296.0;
    return int32_t(uint32_t(t));
}

int32_t wrap(int64_t x) { return int32_t(uint32_t(uint64_t(x))); }

struct Target {
    bool found = false;
    DisplayObject* clip = nullptr;  // null: the global sound
};

// The clip a Sound object controls, found again by its path each time, so
// a renamed or removed clip is no longer reached.
Target targetOf(Machine& m, Object* state) {
    Value path = stateGet(state, "target");
    if (!path.isString()) return {true, nullptr};
    DisplayObject* clip = clipAtPath(m, path.string);
    return {clip != nullptr, clip};
}

audio::SoundPlayer* soundPlayer(Machine& m) { return m.stage().soundPlayer(); }

// The transform a getter reads: undefined when the target is gone.
const audio::SoundTransform* readTransform(Machine& m, Object* self) {
    static const audio::SoundTransform kUntouched;
    Object* state = stateOf(self);
    if (!state) return nullptr;
    Target t = targetOf(m, state);
    if (!t.found) return nullptr;
    audio::SoundPlayer* player = soundPlayer(m);
    const audio::SoundTransform* found = player ? player->findTransform(t.clip) : nullptr;
    return found ? found : &kUntouched;
}

audio::SoundTransform* writeTransform(Machine& m, Object* self) {
    Object* state = stateOf(self);
    audio::SoundPlayer* player = soundPlayer(m);
    if (!state || !player) return nullptr;
    Target t = targetOf(m, state);
    return t.found ? &player->transform(t.clip) : nullptr;
}

std::optional<uint16_t> attachedSound(Object* state) {
    Value id = state ? stateGet(state, "sound") : Value();
    if (!id.isNumber()) return std::nullopt;
    return uint16_t(id.number);
}

Object* playingRegistry(Machine& m) {
    Object*& registry = m.registeredClasses[kPlayingRegistry];
    if (!registry) registry = m.newObject(nullptr);
    return registry;
}

std::string keyName(const Object* state) {
    return std::to_string(reinterpret_cast<uintptr_t>(state));
}

Value duration(Machine& m, Object* self) {
    std::optional<uint16_t> id = attachedSound(stateOf(self));
    audio::SoundPlayer* player = soundPlayer(m);
    if (!id || !player) return {};
    std::optional<double> ms = player->durationMs(*id);
    return ms ? Value(std::round(*ms)) : Value();
}

Value position(Machine& m, Object* self) {
    Object* state = stateOf(self);
    if (!attachedSound(state)) return {};
    audio::SoundPlayer* player = soundPlayer(m);
    if (player) {
        if (std::optional<double> at = player->scriptSoundPositionMs(state)) return std::floor(*at);
    }
    Value last = stateGet(state, "position");
    return last.isNumber() ? last : Value(0.0);
}

void construct(Machine& m, Object* self, std::span<Value> args) {
    Object* state = m.newObject(nullptr);
    state->addOwn(kStateMarker, kStateMarker, true);
    self->primitive = state;
    Value target = arg(args, 0);
    if (target.isUndefined() || target.isNull()) return;
    if (target.isObject() && target.object->kind == ObjectKind::Clip) {
        if (DisplayObject* clip = target.object->clip.get())
            stateSet(state, "target", m.targetPath(*clip));
        return;
    }
    // Anything else names its clip by a path; an object's toString may answer
    // the clip itself.
    if (target.isObject()) {
        target = m.callMethod(target, "toString", {});
        if (target.isObject() && target.object->kind == ObjectKind::Clip) {
            if (DisplayObject* clip = target.object->clip.get())
                stateSet(state, "target", m.targetPath(*clip));
            return;
        }
    }
    std::string path = m.toString(target);
    DisplayObject* clip = m.resolveTarget(m.currentClip(), path);
    // A path not found now is kept as written and may lead somewhere later.
    stateSet(state, "target", clip ? m.targetPath(*clip) : path);
}

void installAccessor(Machine& m, Object* proto, const std::string& name, NativeFunction getter) {
    Property& p = proto->addOwn(m.key(name), name, Value(),
                                propFlags::DontEnum | propFlags::DontDelete | propFlags::Version6);
    p.getter = m.newFunction(std::move(getter));
    // A write makes a plain property on the instance, over the accessor.
    p.setter = m.newFunction([name](Machine& m, Object* self, std::span<Value> args) -> Value {
        if (self) m.defineOwn(self, name, arg(args, 0));
        return {};
    });
}

}  // namespace

void deliverSoundCompletions(Machine& m) {
    audio::SoundPlayer* player = m.stage().soundPlayer();
    if (!player) return;
    std::vector<const void*> ended = player->takeEndedScriptSounds();
    if (ended.empty()) return;
    Object* registry = playingRegistry(m);
    for (const void* key : ended) {
        std::string name = keyName(static_cast<const Object*>(key));
        Property* p = registry->findOwn(name);
        if (!p || !p->value.isObject()) continue;
        Object* sound = p->value.object;
        registry->removeOwn(name);
        Object* state = stateOf(sound);
        if (!state) continue;
        Value length = duration(m, sound);
        stateSet(state, "position", length.isNumber() ? length : Value(0.0));
        m.runReported([&] { m.callMethod(sound, "onSoundComplete", {}); });
    }
}

void installSound(Machine& m) {
    Object* proto = m.newPlain();
    NativeFunction ctor = [](Machine& m, Object* self, std::span<Value> args) -> Value {
        if (self) construct(m, self, args);
        return {};
    };
    Object* sound = m.newFunction(ctor, proto);
    m.defineOwn(m.global, "Sound", sound, propFlags::DontEnum);

    const uint16_t always = propFlags::DontEnum | propFlags::DontDelete;
    const uint16_t fromSix = always | propFlags::Version6;
    auto method = [&](const char* name, uint16_t flags, NativeFunction fn) {
        m.defineOwn(proto, name, m.newFunction(std::move(fn)), flags);
    };

    method("getPan", always, [](Machine& m, Object* self, std::span<Value>) -> Value {
        const audio::SoundTransform* t = readTransform(m, self);
        if (!t) return {};
        if (t->ll != 100) return double(wrap(100 - std::llabs(int64_t(t->ll))));
        return double(wrap(std::llabs(int64_t(t->rr)) - 100));
    });
    method("getTransform", always, [](Machine& m, Object* self, std::span<Value>) -> Value {
        const audio::SoundTransform* t = readTransform(m, self);
        if (!t) return {};
        Object* o = m.newPlain();
        m.set(o, "ll", double(t->ll));
        m.set(o, "lr", double(t->lr));
        m.set(o, "rr", double(t->rr));
        m.set(o, "rl", double(t->rl));
        return o;
    });
    method("getVolume", always, [](Machine& m, Object* self, std::span<Value>) -> Value {
        const audio::SoundTransform* t = readTransform(m, self);
        return t ? Value(double(t->volume)) : Value();
    });
    method("setPan", always, [](Machine& m, Object* self, std::span<Value> args) -> Value {
        audio::SoundTransform* t = writeTransform(m, self);
        if (!t) return {};
        int32_t pan = args.empty() ? 0 : saturatingInt(m.toNumber(args[0]));
        // One side stays whole; the other fades by the pan.
        t->ll = pan >= 0 ? wrap(100 - int64_t(pan)) : 100;
        t->rr = pan >= 0 ? 100 : wrap(100 + int64_t(pan));
        t->lr = t->rl = 0;
        return {};
    });
    method("setTransform", always, [](Machine& m, Object* self, std::span<Value> args) -> Value {
        audio::SoundTransform* t = writeTransform(m, self);
        Value from = arg(args, 0);
        if (!t || !from.isObject()) return {};
        // Only the shares the object itself has change (inherited ones do not count).
        for (auto [name, field] : {std::pair{"ll", &t->ll}, std::pair{"lr", &t->lr},
                                   std::pair{"rl", &t->rl}, std::pair{"rr", &t->rr}}) {
            if (from.object->findOwn(m.key(name)))
                *field = wrappingInt(m.toNumber(m.get(from.object, name)));
        }
        return {};
    });
    method("setVolume", always, [](Machine& m, Object* self, std::span<Value> args) -> Value {
        if (audio::SoundTransform* t = writeTransform(m, self))
            t->volume = args.empty() ? 0 : saturatingInt(m.toNumber(args[0]));
        return {};
    });
    method("stop", always, [](Machine& m, Object* self, std::span<Value> args) -> Value {
        Object* state = stateOf(self);
        audio::SoundPlayer* player = soundPlayer(m);
        if (!state || !player) return {};
        Target t = targetOf(m, state);
        if (!t.found) return {};
        std::optional<uint16_t> id;
        if (!args.empty()) {
            const auto& exports = m.stage().movie().tables.exports;
            auto it = exports.find(m.toString(args[0]));
            if (it == exports.end()) return {};
            id = it->second;
        }
        player->stopScriptSounds(t.clip, id);
        return {};
    });
    method("attachSound", always, [](Machine& m, Object* self, std::span<Value> args) -> Value {
        Object* state = stateOf(self);
        // A Sound whose clip cannot be found attaches nothing.
        if (!state || args.empty() || !targetOf(m, state).found) return {};
        const Movie& movie = m.stage().movie();
        auto it = movie.tables.exports.find(m.toString(args[0]));
        if (it == movie.tables.exports.end()) return {};
        const Character* ch = movie.character(it->second);
        if (!ch || ch->kind != CharacterKind::Sound) return {};
        stateSet(state, "sound", double(it->second));
        stateSet(state, "position", 0.0);
        return {};
    });
    method("start", always, [](Machine& m, Object* self, std::span<Value> args) -> Value {
        Object* state = stateOf(self);
        audio::SoundPlayer* player = soundPlayer(m);
        std::optional<uint16_t> id = attachedSound(state);
        if (!id || !player) return {};
        Target t = targetOf(m, state);
        if (!t.found) return {};
        double offset = args.size() > 0 ? m.toNumber(args[0]) : 0.0;
        double loops = args.size() > 1 ? m.toNumber(args[1]) : 1.0;
        int count = std::isfinite(loops) && loops >= 1 ? int(std::min(loops, 1e6)) : 1;
        player->startScriptSound(*id, state, t.clip, offset, count);
        stateSet(state, "position", 0.0);
        m.defineOwn(playingRegistry(m), keyName(state), self);
        return {};
    });
    method("getDuration", fromSix,
           [](Machine& m, Object* self, std::span<Value>) -> Value { return duration(m, self); });
    method("setDuration", fromSix, [](Machine&, Object*, std::span<Value>) -> Value { return {}; });
    method("getPosition", fromSix,
           [](Machine& m, Object* self, std::span<Value>) -> Value { return position(m, self); });
    method("setPosition", fromSix, [](Machine&, Object*, std::span<Value>) -> Value { return {}; });
    method("loadSound", fromSix, [](Machine& m, Object* self, std::span<Value>) -> Value {
        Object* state = stateOf(self);
        if (!state) return {};
        stateSet(state, "loading", true);
        Value ok = false;
        m.callMethod(self, "onLoad", std::span<Value>(&ok, 1));
        return {};
    });
    // Nothing loads: a Sound that tried has 0 bytes of 0, others none at all.
    NativeFunction bytes = [](Machine&, Object* self, std::span<Value>) -> Value {
        Object* state = stateOf(self);
        return state && !stateGet(state, "loading").isUndefined() ? Value(0.0) : Value();
    };
    method("getBytesLoaded", fromSix, bytes);
    method("getBytesTotal", fromSix, bytes);
    installAccessor(m, proto, "duration", [](Machine& m, Object* self, std::span<Value>) -> Value {
        return duration(m, self);
    });
    installAccessor(m, proto, "id3",
                    [](Machine&, Object*, std::span<Value>) -> Value { return {}; });
    installAccessor(m, proto, "position", [](Machine& m, Object* self, std::span<Value>) -> Value {
        return position(m, self);
    });
}

}  // namespace swf::avm1
