// The Flash 8 effect properties of clips: filters (copied in and out, so
// that changing a filter object changes no clip until it is assigned
// again), blendMode (by name or number), cacheAsBitmap and opaqueBackground.
#include <algorithm>
#include <array>
#include <cmath>

#include "../Conversions.h"
#include "Accessors.h"
#include "FilterObjects.h"

namespace swf::avm1 {

namespace {

// Names by the blend mode's number; 0 reads as normal.
constexpr std::array<const char*, 15> kBlendNames = {
    "normal", "normal",   "layer",  "multiply", "screen", "lighten", "darken",   "difference",
    "add",    "subtract", "invert", "alpha",    "erase",  "overlay", "hardlight"};

DisplayObject* objectOf(Object* self) { return self ? self->clip.get() : nullptr; }

// The mode a script's value names; nothing when it names none.
std::optional<BlendMode> blendModeOf(Machine& m, const Value& v) {
    if (v.isString()) {
        for (size_t i = 1; i < kBlendNames.size(); ++i)
            if (v.string == kBlendNames[i]) return BlendMode(i);
        return std::nullopt;
    }
    if (!v.isNumber()) return std::nullopt;
    double n = m.toNumber(v);
    if (!(n >= 1 && n < double(kBlendNames.size()))) return std::nullopt;
    return BlendMode(int(n));
}

}  // namespace

void installClipEffects(Machine& m) {
    const uint16_t flags = propFlags::DontEnum | propFlags::DontDelete | propFlags::Version8;
    Object* proto = m.clipProto;
    defineAccessor(
        m, proto, "filters",
        [](Machine& m, Object* self, std::span<Value>) -> Value {
            DisplayObject* d = objectOf(self);
            if (!d) return {};
            std::vector<Value> items;
            for (const Filter& f : d->filters) items.emplace_back(filterObject(m, f));
            return m.newArray(items);
        },
        [](Machine& m, Object* self, std::span<Value> args) -> Value {
            DisplayObject* d = objectOf(self);
            Value v = arg(args, 0);
            if (!d) return {};
            std::vector<Filter> list;
            if (v.isObject() && v.object->kind == ObjectKind::Array)
                for (const Value& item : m.arrayItems(v.object))
                    if (std::optional<Filter> f = filterOf(m, item)) list.push_back(std::move(*f));
            d->filters = std::move(list);
            return {};
        },
        flags);
    defineAccessor(
        m, proto, "blendMode",
        [](Machine&, Object* self, std::span<Value>) -> Value {
            DisplayObject* d = objectOf(self);
            if (!d) return {};
            size_t i = size_t(d->blendMode);
            return i < kBlendNames.size() ? kBlendNames[i] : "normal";
        },
        [](Machine& m, Object* self, std::span<Value> args) -> Value {
            DisplayObject* d = objectOf(self);
            if (!d) return {};
            if (std::optional<BlendMode> mode = blendModeOf(m, arg(args, 0)))
                d->blendMode = drawnBlendMode(*mode);
            return {};
        },
        flags);
    defineAccessor(
        m, proto, "cacheAsBitmap",
        [](Machine&, Object* self, std::span<Value>) -> Value {
            DisplayObject* d = objectOf(self);
            return d ? Value(d->cacheAsBitmap) : Value();
        },
        [](Machine& m, Object* self, std::span<Value> args) -> Value {
            if (DisplayObject* d = objectOf(self)) d->cacheAsBitmap = m.toBoolean(arg(args, 0));
            return {};
        },
        flags);
    defineAccessor(
        m, proto, "opaqueBackground",
        [](Machine&, Object* self, std::span<Value>) -> Value {
            DisplayObject* d = objectOf(self);
            if (!d || !d->opaqueBackground) return {};
            Rgba c = *d->opaqueBackground;
            return double((uint32_t(c.r) << 16) | (uint32_t(c.g) << 8) | c.b);
        },
        [](Machine& m, Object* self, std::span<Value> args) -> Value {
            DisplayObject* d = objectOf(self);
            if (!d) return {};
            Value v = arg(args, 0);
            if (v.isNullish()) {
                d->opaqueBackground.reset();
                return {};
            }
            uint32_t c = uint32_t(toInt32(m.toNumber(v)));
            d->opaqueBackground = Rgba{uint8_t(c >> 16), uint8_t(c >> 8), uint8_t(c), 255};
            return {};
        },
        flags);
    defineAccessor(
        m, proto, "scrollRect",
        [](Machine& m, Object* self, std::span<Value>) -> Value {
            DisplayObject* d = objectOf(self);
            if (!d || !d->scrollRect) return {};
            const Rect& r = *d->scrollRect;
            Value ctor = m.get(packageObject(m, "flash.geom"), "Rectangle");
            Value args[4] = {double(r.xMin), double(r.yMin), double(r.xMax - r.xMin),
                             double(r.yMax - r.yMin)};
            return m.construct(ctor, args);
        },
        [](Machine& m, Object* self, std::span<Value> args) -> Value {
            DisplayObject* d = objectOf(self);
            if (!d) return {};
            Value v = arg(args, 0);
            if (!v.isObject()) {
                d->scrollRect.reset();
                return {};
            }
            auto number = [&](const char* name) {
                double n = m.toNumber(m.get(v.object, name));
                return std::isfinite(n) ? float(n) : 0.0f;
            };
            const float x = number("x"), y = number("y");
            d->scrollRect = Rect{x, y, x + std::max(0.0f, number("width")),
                                 y + std::max(0.0f, number("height"))};
            return {};
        },
        flags);
}

}  // namespace swf::avm1
