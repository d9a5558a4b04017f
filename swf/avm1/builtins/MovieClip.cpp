// MovieClip: the methods scripts call on clips. The display properties are
// in ClipProperties.cpp, the drawing methods in ClipDrawing.cpp.
#include <algorithm>
#include <cmath>

#include "../../display/HitTest.h"
#include "../../display/Stage.h"
#include "../ClipProperties.h"
#include "../Conversions.h"
#include "../Machine.h"
#include "../NameCase.h"
#include "TextScripting.h"

namespace swf::avm1 {

namespace {

// The deepest depth a script may place a clip at (its own numbering).
constexpr double kMaxScriptDepth = 2130690044;

MovieClip* clipOf(Object* self) { return self ? self->movieClip() : nullptr; }

// A frame number's index: numbers wrap as 32-bit integers, and so does the
// step from 1-based to 0-based (-2147483648 becomes the last frame).
int64_t frameIndex(double n) { return int32_t(uint32_t(toInt32(n)) - 1u); }

void gotoFrame(Machine& m, Object* self, const Value& frameValue, bool play) {
    MovieClip* clip = clipOf(self);
    if (!clip) return;
    Value frame = frameValue.isObject() ? Value(m.toString(frameValue)) : frameValue;
    int64_t target = -1;
    if (frame.isString()) {
        const std::string& s = frame.string;
        size_t colon = s.rfind(':');
        if (auto f = clip->timeline->findLabel(s)) {
            target = *f;
        } else if (colon != std::string::npos) {
            // "path:frame" names a frame of another clip, found from this one.
            DisplayObject* named = m.resolveTarget(clip, s.substr(0, colon));
            clip = named ? named->asClip() : nullptr;
            if (!clip) return;
            std::string rest = s.substr(colon + 1);
            if (auto f = clip->timeline->findLabel(rest)) {
                target = *f;
            } else {
                double n = m.toNumber(Value(rest));
                if (std::isfinite(n)) target = frameIndex(n);
            }
        } else {
            double n = m.toNumber(frame);
            if (std::isfinite(n)) target = frameIndex(n);
        }
    } else {
        target = frameIndex(m.toNumber(frame));
    }
    if (target < 0) return;
    m.stage().gotoFrame(*clip, int(std::min<int64_t>(target, 1000000)));
    clip->playing = play;
}

// The clip's bounds in `space`'s coordinates (its own when absent); the
// player answers a target that is no clip with the bounds unchanged by any transform.
Value boundsObject(Machine& m, Object* self, const Value& space) {
    DisplayObject* d = self ? self->clip.get() : nullptr;
    if (!d) return {};
    Transform toSpace;
    DisplayObject* target = d;
    if (space.isObject() && space.object->kind == ObjectKind::Clip)
        target = space.object->clip.get();
    else if (!space.isUndefined())
        target = nullptr;
    Rect r = boundsUnder(*d, toSpace);
    // Another space is reached through the stage, box by box.
    if (target && target != d) {
        Transform inverse;
        if (toStage(*target).inverted(inverse)) r = boxUnder(boundsUnder(*d, toStage(*d)), inverse);
    }
    bool empty = !(r.xMax > r.xMin || r.yMax > r.yMin) && r.xMin == 0 && r.yMin == 0;
    if (empty) r = {float(0x7FFFFFF), float(0x7FFFFFF), float(0x7FFFFFF), float(0x7FFFFFF)};
    Object* o = m.newPlain();
    m.set(o, "xMin", double(r.xMin) / 20);
    m.set(o, "xMax", double(r.xMax) / 20);
    m.set(o, "yMin", double(r.yMin) / 20);
    m.set(o, "yMax", double(r.yMax) / 20);
    return o;
}

// Rewrites a point object's x and y between the clip's space and the stage's.
void convertPoint(Machine& m, Object* self, const Value& point, bool toGlobal) {
    DisplayObject* d = self ? self->clip.get() : nullptr;
    if (!d || !point.isObject()) return;
    Object* p = point.object;
    if (!m.has(p, "x") || !m.has(p, "y")) return;
    Transform t = toStage(*d);
    if (!toGlobal && !t.inverted(t)) return;
    double x = m.toNumber(m.get(p, "x")) * 20, y = m.toNumber(m.get(p, "y")) * 20;
    double gx = t.a * x + t.c * y + t.tx, gy = t.b * x + t.d * y + t.ty;
    m.set(p, "x", gx / 20);
    m.set(p, "y", gy / 20);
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
        // Symbols are found by their exported names without case.
        std::string symbol = m.toString(args[0]);
        auto it = exports.find(symbol);
        if (it == exports.end())
            it = std::find_if(exports.begin(), exports.end(),
                              [&](const auto& e) { return sameNameFolded(e.first, symbol); });
        if (it == exports.end()) return {};
        double depth = m.toNumber(args[2]);
        if (!std::isfinite(depth) || depth < -16384 || depth > kMaxScriptDepth) return {};
        DisplayObject* d =
            m.stage().attach(*c, it->second, int(depth) + 16384, m.toString(args[1]));
        if (!d) return {};
        Object* o = m.clipObject(*d);
        Value init = arg(args, 3);
        applyRegisteredClass(m, *d, true, init.isObject() ? init.object : nullptr);
        return o;
    });
    method("duplicateMovieClip", [](Machine& m, Object* self, std::span<Value> args) -> Value {
        DisplayObject* d = self ? self->clip.get() : nullptr;
        if (!d || args.size() < 2) return {};
        Value init = arg(args, 2);
        std::string name = m.toString(args[0]);  // converted before the depth
        double depth = m.toNumber(args[1]);
        DisplayObject* copy =
            duplicateClip(m, *d, name, depth + 16384, init.isObject() ? init.object : nullptr);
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
    method("getBounds", [](Machine& m, Object* self, std::span<Value> args) -> Value {
        return boundsObject(m, self, arg(args, 0));
    });
    method("getRect", [](Machine& m, Object* self, std::span<Value> args) -> Value {
        return boundsObject(m, self, arg(args, 0));
    });
    method("localToGlobal", [](Machine& m, Object* self, std::span<Value> args) -> Value {
        convertPoint(m, self, arg(args, 0), true);
        return {};
    });
    method("globalToLocal", [](Machine& m, Object* self, std::span<Value> args) -> Value {
        convertPoint(m, self, arg(args, 0), false);
        return {};
    });
    method("hitTest", [](Machine& m, Object* self, std::span<Value> args) -> Value {
        DisplayObject* d = self ? self->clip.get() : nullptr;
        if (!d || args.empty()) return {};
        if (args.size() >= 2) {
            double x = m.toNumber(args[0]), y = m.toNumber(args[1]);
            bool shapeFlag = args.size() >= 3 && m.toBoolean(args[2]);
            // The point is in the root's coordinates.
            Point p = m.stage().root().matrix.apply({float(x * 20), float(y * 20)});
            if (!std::isfinite(x) || !std::isfinite(y)) return false;
            return hitTestPoint(*d, p.x, p.y, shapeFlag);
        }
        DisplayObject* other = nullptr;
        if (args[0].isObject() && args[0].object->kind == ObjectKind::Clip)
            other = args[0].object->clip.get();
        else if (args[0].isString() && m.toString(args[0]).empty())
            return false;  // an empty path names no clip
        else if (!args[0].isNullish())
            other = m.resolveTarget(d, m.toString(args[0]));
        if (!other) return false;
        Rect a = boundsUnder(*d, toStage(*d)), b = boundsUnder(*other, toStage(*other));
        return a.xMin <= b.xMax && b.xMin <= a.xMax && a.yMin <= b.yMax && b.yMin <= a.yMax;
    });
    method("getInstanceAtDepth", [](Machine& m, Object* self, std::span<Value> args) -> Value {
        MovieClip* c = clipOf(self);
        if (!c || args.empty()) return {};
        double n = m.toNumber(args[0]);
        if (!std::isfinite(n)) return {};
        auto it = c->children.find(int(std::clamp(n, -1e9, 1e9)) + 16384);
        if (it == c->children.end()) return {};
        return m.clipObject(*it->second);
    });
    method("createEmptyMovieClip", [](Machine& m, Object* self, std::span<Value> args) -> Value {
        MovieClip* c = clipOf(self);
        if (!c || args.size() < 2) return {};
        double depth = m.toNumber(args[1]);
        if (!std::isfinite(depth)) return {};
        DisplayObject* d = m.stage().attachEmpty(*c, int(std::clamp(depth, -1e9, 1e9)) + 16384,
                                                 m.toString(args[0]));
        return d ? Value(m.clipObject(*d)) : Value();
    });
    method("createTextField", [](Machine& m, Object* self, std::span<Value> args) -> Value {
        MovieClip* c = clipOf(self);
        return c ? createTextField(m, *c, args) : Value();
    });
    for (const char* name : {"loadMovie", "loadVariables", "unloadMovie", "setMask"})
        method(name, [](Machine&, Object*, std::span<Value>) -> Value { return {}; });
    installClipDrawing(m, proto);
}

}  // namespace swf::avm1
