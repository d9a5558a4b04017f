// What clips and buttons share for mouse input: enabled, useHandCursor,
// startDrag and stopDrag.
#include <cmath>

#include "../../display/Interaction.h"
#include "../../display/Stage.h"
#include "../Machine.h"

namespace swf::avm1 {

void startDrag(Machine& m, DisplayObject& obj, bool lockCenter, std::span<const Value> bounds) {
    std::optional<Rect> limits;
    // Fewer than four bounds means a drag without limits.
    if (bounds.size() >= 4) {
        double v[4];
        // Bounds come as left, top, right, bottom in pixels and become twips. The min and max
        // below accept opposite corners in either order: 100, 0, 0, 50 gives x from 0 to 2000 and
        // y from 0 to 1000.
        for (size_t i = 0; i < 4; ++i) v[i] = m.toNumber(bounds[i]) * 20;
        // One bound that is not finite drops all four.
        if (std::isfinite(v[0]) && std::isfinite(v[1]) && std::isfinite(v[2]) &&
            std::isfinite(v[3]))
            limits = Rect{float(std::min(v[0], v[2])), float(std::min(v[1], v[3])),
                          float(std::max(v[0], v[2])), float(std::max(v[1], v[3]))};
    }
    m.stage().interaction().startDrag(obj, lockCenter, limits);
}

void installButtonEvents(Machine& m) {
    Object* proto = m.clipProto;
    m.defineOwn(proto, "enabled", true, propFlags::DontEnum);
    m.defineOwn(proto, "useHandCursor", true, propFlags::DontEnum);
    defineMethod(
        m, proto, "startDrag", [](Machine& m, Object* self, std::span<Value> args) -> Value {
            DisplayObject* d = self ? self->clip.get() : nullptr;
            if (!d) return {};
            bool lock = m.toBoolean(arg(args, 0));
            // The bounds follow the lock flag, so all four need five arguments. With fewer, those
            // given are ignored.
            startDrag(m, *d, lock, args.size() >= 5 ? args.subspan(1, 4) : std::span<Value>{});
            return {};
        });
    defineMethod(m, proto, "stopDrag", [](Machine& m, Object*, std::span<Value>) -> Value {
        // Ignores the object it is called on: the stage's current drag ends, whichever clip
        // started it.
        m.stage().interaction().stopDrag();
        return {};
    });
}

}  // namespace swf::avm1
