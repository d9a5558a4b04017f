// Refused requests and their failed answers.
#include "NoNetwork.h"

namespace swf::avm1 {

void refuseRequest(Machine& m, const std::string& what) {
    m.diagnostic("refused: " + what + " (a movie here reaches no file or network)");
}

void answerLater(Machine& m, Object* target, const std::string& method, std::vector<Value> args) {
    Interval iv;
    iv.target = Value(target);
    iv.method = method;
    iv.args = std::move(args);
    iv.once = true;
    iv.periodMs = 1;
    m.addInterval(std::move(iv));
}

void installLoadMethods(Machine& m, Object* proto, const std::string& className) {
    // A load starts (nothing is loaded yet, the size is unknown) and fails.
    auto startLoad = [](Machine& m, Object* target) {
        m.set(target, "loaded", false);
        m.defineOwn(target, "_bytesLoaded", 0.0, propFlags::DontEnum);
        m.defineOwn(target, "_bytesTotal", Value(), propFlags::DontEnum);
        answerLater(m, target, "onData", {Value()});
    };
    defineMethod(m, proto, "load",
                 [className, startLoad](Machine& m, Object* self, std::span<Value> args) -> Value {
                     if (!self || args.empty()) return false;
                     refuseRequest(m, className + ".load " + m.toString(args[0]));
                     startLoad(m, self);
                     return true;
                 });
    defineMethod(m, proto, "send",
                 [className](Machine& m, Object* self, std::span<Value> args) -> Value {
                     if (!self || args.empty()) return false;
                     refuseRequest(m, className + ".send " + m.toString(args[0]));
                     return true;
                 });
    defineMethod(m, proto, "sendAndLoad",
                 [className, startLoad](Machine& m, Object* self, std::span<Value> args) -> Value {
                     Value target = arg(args, 1);
                     if (!self || args.empty() || !target.isObject()) return false;
                     refuseRequest(m, className + ".sendAndLoad " + m.toString(args[0]));
                     startLoad(m, target.object);
                     return true;
                 });
    defineMethod(m, proto, "addRequestHeader",
                 [](Machine&, Object*, std::span<Value>) -> Value { return {}; });
    defineMethod(m, proto, "getBytesLoaded",
                 [](Machine& m, Object* self, std::span<Value>) -> Value {
                     return m.get(self, "_bytesLoaded");
                 });
    defineMethod(m, proto, "getBytesTotal",
                 [](Machine& m, Object* self, std::span<Value>) -> Value {
                     return m.get(self, "_bytesTotal");
                 });
}

}  // namespace swf::avm1
