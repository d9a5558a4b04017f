// MovieClipLoader: a broadcaster of its loads' progress. A movie in a screen
// saver loads nothing, so every loadClip is refused and its listeners hear
// onLoadError on a later frame, as they would for a missing file.
#include "../Machine.h"
#include "NoNetwork.h"

namespace swf::avm1 {

void installMovieClipLoader(Machine& m) {
    Object* proto = m.newPlain();
    Object* ctor = m.newFunction(
        [](Machine& m, Object* self, std::span<Value>) -> Value {
            if (!self) return {};
            // The loader hears its own messages first, as the player's does.
            initializeBroadcaster(m, self);
            Value me(self);
            m.callMethod(self, "addListener", std::span<Value>(&me, 1));
            return {};
        },
        proto);
    m.defineOwn(m.global, "MovieClipLoader", ctor, propFlags::DontEnum);
    defineMethod(
        m, proto, "loadClip", [](Machine& m, Object* self, std::span<Value> args) -> Value {
            if (!self || args.size() < 2) return false;
            refuseRequest(m, "MovieClipLoader.loadClip " + m.toString(args[0]));
            answerLater(
                m, self, "broadcastMessage",
                {Value(std::string("onLoadError")), args[1], Value(std::string("URLNotFound"))});
            return true;
        });
    defineMethod(m, proto, "unloadClip",
                 [](Machine&, Object*, std::span<Value>) -> Value { return false; });
    defineMethod(m, proto, "getProgress", [](Machine& m, Object*, std::span<Value>) -> Value {
        Object* progress = m.newPlain();
        m.set(progress, "bytesLoaded", 0.0);
        m.set(progress, "bytesTotal", 0.0);
        return progress;
    });
}

}  // namespace swf::avm1
