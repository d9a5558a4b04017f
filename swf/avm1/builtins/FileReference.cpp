// flash.net.FileReference and FileReferenceList: files the user picks in a
// dialog, to upload or download. A screen saver opens no dialog and reaches
// no file: every browse and download answers as a dialog the user cancelled,
// on a later frame, and with nothing selected there is nothing to upload.
#include <optional>

#include "../Machine.h"
#include "Accessors.h"
#include "NoNetwork.h"

namespace swf::avm1 {

namespace {

// A filter's field as the dialog reads it: its own property only, a getter's
// failure counting as no value. Converting the value to text may throw.
std::optional<std::string> filterField(Machine& m, Object* filter, const std::string& name) {
    Object* owner = nullptr;
    if (!m.findProperty(filter, name, &owner) || owner != filter) return std::nullopt;
    Value v;
    try {
        v = m.get(filter, name);
    } catch (const ScriptThrow&) {
        return std::nullopt;
    }
    if (v.isUndefined()) return std::nullopt;
    return m.toString(v);
}

// browse's optional list of {description, extension[, macType]} filters.
bool acceptableFilters(Machine& m, std::span<Value> args) {
    if (args.empty()) return true;
    const Value& list = args[0];
    if (!list.isObject() || list.object->kind != ObjectKind::Array) return false;
    std::vector<Value> filters = m.arrayItems(list.object);
    if (filters.empty()) return false;
    for (const Value& f : filters) {
        if (!f.isObject()) return false;
        std::optional<std::string> description = filterField(m, f.object, "description");
        if (!description || description->empty()) return false;
        std::optional<std::string> extension = filterField(m, f.object, "extension");
        if (!extension || extension->empty()) return false;
        filterField(m, f.object, "macType");
    }
    return true;
}

// The dialog closes unanswered: listeners hear onCancel(target).
void cancelLater(Machine& m, Object* self) {
    answerLater(m, self, "broadcastMessage", {Value(std::string("onCancel")), Value(self)});
}

Value browse(Machine& m, Object* self, std::span<Value> args) {
    if (!self || !acceptableFilters(m, args)) return false;
    cancelLater(m, self);
    return true;
}

NativeFunction broadcasterInit() {
    return [](Machine& m, Object* self, std::span<Value>) -> Value {
        if (self) initializeBroadcaster(m, self);
        return {};
    };
}

void installFileReferenceClass(Machine& m, Object* net) {
    Object* proto = m.newPlain();
    defineClass(m, net, "FileReference", proto, broadcasterInit());
    defineMethod(m, proto, "browse", browse);
    defineMethod(m, proto, "download",
                 [](Machine& m, Object* self, std::span<Value> args) -> Value {
                     if (!self || args.empty()) return false;
                     refuseRequest(m, "FileReference.download " + m.toString(args[0]));
                     cancelLater(m, self);
                     return true;
                 });
    // Only a file the user selected can be uploaded, and none ever is.
    defineMethod(m, proto, "upload", [](Machine& m, Object* self, std::span<Value> args) -> Value {
        if (self && !args.empty()) refuseRequest(m, "FileReference.upload " + m.toString(args[0]));
        return false;
    });
    defineMethod(m, proto, "cancel",
                 [](Machine&, Object*, std::span<Value>) -> Value { return {}; });
}

void installFileReferenceList(Machine& m, Object* net) {
    Object* proto = m.newPlain();
    defineClass(m, net, "FileReferenceList", proto, broadcasterInit());
    defineMethod(m, proto, "browse", browse);
}

}  // namespace

void installFileReference(Machine& m) {
    Object* net = packageObject(m, "flash.net");
    installFileReferenceClass(m, net);
    installFileReferenceList(m, net);
}

}  // namespace swf::avm1
