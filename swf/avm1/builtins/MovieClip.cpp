// MovieClip: the methods scripts call on clips. The display properties are
// in ClipProperties.cpp. Drawing, masks, drag and the rest come later.
#include <cmath>

#include "../../display/Stage.h"
#include "../ClipProperties.h"
#include "../Conversions.h"
#include "../Machine.h"

namespace swf::avm1 {

namespace {

MovieClip* clipOf(Object* self) { return self ? self->movieClip() : nullptr; }

void gotoFrame(Machine& m, Object* self, const Value& frameValue, bool play) {
    MovieClip* clip = clipOf(self);
    if (!clip) return;
    Value frame = frameValue.isObject() ? Value(m.toString(frameValue)) : frameValue;
    int64_t target = -1;
    if (frame.isString()) {
        if (auto f = clip->timeline->findLabel(frame.string)) {
            target = *f;
        } else {
            double n = m.toNumber(frame);
            if (std::isfinite(n)) target = int64_t(toInt32(n)) - 1;
        }
    } else {
        // Frame numbers wrap as 32-bit integers.
        target = int64_t(toInt32(m.toNumber(frame))) - 1;
    }
    if (target < 0) return;
    m.stage().gotoFrame(*clip, int(std::min<int64_t>(target, 1000000)));
    clip->playing = play;
}

}  // namespace

void installMovieClip(Machine& m) {
    Object* proto = m.newPlain();
    m.clipProto = proto;
    Object* ctor =
        m.newFunction([](Machine&, Object*, std::span<Value>) -> Value { return {}; }, proto);
    m.defineOwn(m.global, "MovieClip", ctor, propFlags::DontEnum);
    auto method = [&](const char* name, NativeFunction f) {
        defineMethod(m, proto, name, std::move(f));
    };
    method("play", [](Machine&, Object* self, std::span<Value>) -> Value {
        if (MovieClip* c = clipOf(self)) c->playing = true;
        return {};
    });
    method("stop", [](Machine&, Object* self, std::span<Value>) -> Value {
        if (MovieClip* c = clipOf(self)) c->playing = false;
        return {};
    });
    method("gotoAndPlay", [](Machine& m, Object* self, std::span<Value> args) -> Value {
        gotoFrame(m, self, arg(args, 0), true);
        return {};
    });
    method("gotoAndStop", [](Machine& m, Object* self, std::span<Value> args) -> Value {
        gotoFrame(m, self, arg(args, 0), false);
        return {};
    });
    method("nextFrame", [](Machine& m, Object* self, std::span<Value>) -> Value {
        if (MovieClip* c = clipOf(self)) {
            m.stage().gotoFrame(*c, c->frame + 1);
            c->playing = false;
        }
        return {};
    });
    method("prevFrame", [](Machine& m, Object* self, std::span<Value>) -> Value {
        if (MovieClip* c = clipOf(self)) {
            if (c->frame > 0) m.stage().gotoFrame(*c, c->frame - 1);
            c->playing = false;
        }
        return {};
    });
    method("getDepth", [](Machine&, Object* self, std::span<Value>) -> Value {
        DisplayObject* d = self ? self->clip.get() : nullptr;
        return d ? Value(double(d->depth - 16384)) : Value();
    });
    method("getNextHighestDepth", [](Machine&, Object* self, std::span<Value>) -> Value {
        MovieClip* c = clipOf(self);
        if (!c) return {};
        int highest = -1;
        for (auto& [depth, child] : c->children) highest = std::max(highest, depth - 16384);
        return double(highest + 1);
    });
    method("getBytesLoaded", [](Machine& m, Object*, std::span<Value>) -> Value {
        return double(m.stage().movie().file.header.declaredLength);
    });
    method("getBytesTotal", [](Machine& m, Object*, std::span<Value>) -> Value {
        return double(m.stage().movie().file.header.declaredLength);
    });
    method("attachMovie", [](Machine& m, Object* self, std::span<Value> args) -> Value {
        MovieClip* c = clipOf(self);
        if (!c || args.size() < 3) return {};
        const auto& exports = m.stage().movie().tables.exports;
        auto it = exports.find(m.toString(args[0]));
        if (it == exports.end()) return {};
        double depth = m.toNumber(args[2]);
        if (!std::isfinite(depth)) return {};
        DisplayObject* d =
            m.stage().attach(*c, it->second, int(depth) + 16384, m.toString(args[1]));
        if (!d) return {};
        Object* o = m.clipObject(*d);
        Value init = arg(args, 3);
        if (init.isObject())
            for (const std::string& name : m.enumerate(init.object))
                m.set(o, name, m.get(init.object, name));
        return o;
    });
    method("duplicateMovieClip", [](Machine& m, Object* self, std::span<Value> args) -> Value {
        DisplayObject* d = self ? self->clip.get() : nullptr;
        if (!d || args.size() < 2) return {};
        DisplayObject* copy =
            duplicateClip(m, *d, m.toString(args[0]), m.toNumber(args[1]) + 16384);
        return copy ? Value(m.clipObject(*copy)) : Value();
    });
    method("removeMovieClip", [](Machine& m, Object* self, std::span<Value>) -> Value {
        if (DisplayObject* d = self ? self->clip.get() : nullptr) removeClip(m, *d);
        return {};
    });
    method("swapDepths", [](Machine& m, Object* self, std::span<Value> args) -> Value {
        DisplayObject* d = self ? self->clip.get() : nullptr;
        if (!d || !d->parent) return {};
        Value t = arg(args, 0);
        int depth;
        if (t.isObject() && t.object->clip) {
            DisplayObject* other = t.object->clip.get();
            if (other->parent != d->parent) return {};
            depth = other->depth;
        } else {
            double n = m.toNumber(t);
            if (!std::isfinite(n)) return {};
            depth = int(std::clamp(n, -1e9, 1e9)) + 16384;
        }
        m.stage().swapDepths(*d->parent, d->depth, depth);
        return {};
    });
    method("getBounds", [](Machine& m, Object* self, std::span<Value>) -> Value {
        DisplayObject* d = self ? self->clip.get() : nullptr;
        if (!d) return {};
        Rect r = boundsIn(*d, Transform{});
        Object* o = m.newPlain();
        m.set(o, "xMin", double(r.xMin) / 20);
        m.set(o, "xMax", double(r.xMax) / 20);
        m.set(o, "yMin", double(r.yMin) / 20);
        m.set(o, "yMax", double(r.yMax) / 20);
        return o;
    });
}

}  // namespace swf::avm1
