#pragma once
// A script object: own properties in insertion order with their flags, a
// prototype, and what its kind adds (a function's code or native body, an
// array's length, a wrapped primitive, the display object of a clip).
// Objects live in the machine's heap and are freed only by its collector.
#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <unordered_map>
#include <vector>

#include "../display/DisplayObject.h"
#include "Value.h"

namespace swf::bitmap {
class BitmapPixels;
}

namespace swf::avm1 {

class Machine;

// Flags as ASSetPropFlags sets them.
namespace propFlags {
enum : uint16_t {
    DontEnum = 1,
    DontDelete = 2,
    ReadOnly = 4,
    Version6 = 0x80,      // seen only by movies of version 6 and later
    NotVersion6 = 0x100,  // hidden from movies of version 6 alone
    Version7 = Version6 | NotVersion6,
    Version8 = 0x400,
    Version8Too = 0x1000,  // another bit that hides from movies before version 8
    Version9 = 0x2000,
    Version10 = 0x4000,
};
}

struct Property {
    std::string name;  // as first written
    Value value;
    Object* getter = nullptr;  // addProperty
    Object* setter = nullptr;
    uint16_t flags = 0;
    bool isAccessor() const { return getter != nullptr; }
};

enum class ObjectKind : uint8_t {
    Plain,
    Function,
    Array,
    Clip,
    Boolean,
    Number,
    String,
    Activation,  // a function call's locals
    Error,
    Super,  // `super`: proto is the parent prototype, superThis the call's this
};

// The code of a function defined by DefineFunction or DefineFunction2.
struct FunctionCode {
    std::string name;
    std::span<const uint8_t> body;
    std::vector<std::pair<std::string, uint8_t>> params;  // name, register (0: none)
    bool isFunction2 = false;
    uint8_t registerCount = 0;
    uint16_t flags = 0;  // DefineFunction2's preload and suppress flags
    std::shared_ptr<const std::vector<std::string>> pool;
    int version = 0;
    // The target path of the clip the function was defined on ("" for none):
    // a clip later placed at that path stands in for it once it is removed.
    std::string basePath;
};

// A watch() on a property: called with (name, old, new, userData) before each
// write; what it answers is stored.
struct Watcher {
    Object* callback = nullptr;
    Value userData;
    int depth = 0;  // calls of this watcher now running
};

// A native body: `self` is the call's this (may be null), `args` its arguments.
using NativeFunction = std::function<Value(Machine&, Object* self, std::span<Value> args)>;

class Object {
public:
    explicit Object(ObjectKind kind) : kind(kind) {}
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;

    // Own properties by key (the name, lower-cased where names ignore case).
    Property* findOwn(const std::string& key) {
        auto it = index_.find(key);
        return it == index_.end() ? nullptr : &props_[it->second];
    }
    Property& addOwn(const std::string& key, std::string name, Value value, uint16_t flags = 0) {
        index_[key] = props_.size();
        props_.push_back(Property{std::move(name), std::move(value), nullptr, nullptr, flags});
        return props_.back();
    }
    bool removeOwn(const std::string& key);
    const std::vector<Property>& properties() const { return props_; }
    std::vector<Property>& properties() { return props_; }
    size_t propertyCount() const { return props_.size(); }

    ObjectKind kind;
    Object* proto = nullptr;  // __proto__
    // Functions.
    NativeFunction native;
    NativeFunction nativeConstruct;  // for built-in classes that construct differently
    std::shared_ptr<const FunctionCode> code;
    std::vector<Object*> scope;  // the scope chain the function closed over
    DisplayHandle baseClip;      // the clip the function was defined on
    // Arrays.
    uint32_t length = 0;
    // Boolean, Number and String objects.
    Value primitive;
    // Clips.
    DisplayHandle clip;
    // BitmapData instances: the pixels, null once disposed.
    std::shared_ptr<bitmap::BitmapPixels> bitmap;
    bool isBitmapData = false;
    // Functions made with a super binding, and `with`/class helpers.
    Object* interfaces = nullptr;  // an array of implemented interfaces
    Object* superThis = nullptr;
    Object* superHome = nullptr;  // `super`: the prototype whose __constructor__ super() calls
    // Watched properties by key; most objects have none.
    std::unique_ptr<std::unordered_map<std::string, Watcher>> watchers;
    bool marked = false;
    bool isPrototypeOfClip = false;

    MovieClip* movieClip() const {
        DisplayObject* o = clip.get();
        return o ? o->asClip() : nullptr;
    }
    bool callable() const { return kind == ObjectKind::Function; }

private:
    std::vector<Property> props_;
    std::unordered_map<std::string, size_t> index_;
};

}  // namespace swf::avm1
