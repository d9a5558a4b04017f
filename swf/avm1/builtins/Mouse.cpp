// Mouse: the pointer's visibility and listeners told of the mouse's buttons,
// moves and wheel by the stage.
#include "../../display/Interaction.h"
#include "../../display/Stage.h"
#include "../Machine.h"

namespace swf::avm1 {

void installMouse(Machine& m) {
    Object* mouse = m.newPlain();
    m.defineOwn(m.global, "Mouse", mouse, propFlags::DontEnum);
    initializeBroadcaster(m, mouse);
    // Both answer whether the pointer showed before the call.
    defineMethod(m, mouse, "show", [](Machine& m, Object*, std::span<Value>) -> Value {
        bool was = m.stage().interaction().pointerShown;
        m.stage().interaction().pointerShown = true;
        return double(was);
    });
    defineMethod(m, mouse, "hide", [](Machine& m, Object*, std::span<Value>) -> Value {
        bool was = m.stage().interaction().pointerShown;
        m.stage().interaction().pointerShown = false;
        return double(was);
    });
}

}  // namespace swf::avm1
