/*
 * Owns the script heap and carries the object model that scripts run against: property access,
 * calls, conversions, comparisons, target paths, intervals and the budgets for work and memory. A
 * read goes through get and then findProperty up the prototype chain; a write goes through set,
 * which runs any watcher, and then assign, which gives setters their turn before it stores. Stored
 * names are looked up by key(), so one rule decides whether case counts. heap_ owns the objects
 * and everything else holds raw pointers to them, while a clip object reaches its display object
 * through a handle that may be empty. tickStarted must open each frame, because it renews the work
 * budget; frameEnded fires the due intervals and may then collect.
 */
#include "Machine.h"

#include <algorithm>
#include <cctype>
#include <cmath>

#include "../bitmap/BitmapPixels.h"
#include "../display/Stage.h"
#include "ClipProperties.h"
#include "Conversions.h"
#include "Interpreter.h"
#include "NameCase.h"
#include "TargetPaths.h"

namespace swf::avm1 {

Machine::Machine(Stage& stage, int version) : stage_(stage), version_(version) {
    // The movie's own recursion limit counts only up to kMaxCallDepth, and a limit of 0 leaves the
    // default in place.
    if (const auto& limits = stage.movie().tables.scriptLimits; limits && limits->maxRecursionDepth)
        maxCallDepth = std::min<int>(limits->maxRecursionDepth, kMaxCallDepth);
    // Names are folded by version_ as the built-ins are defined, so the version has to be known by
    // now.
    installBuiltins();
}

Machine::~Machine() = default;

// The order matters: newFunction gives each function the functionProto of that moment, so the two
// base prototypes must exist before an installer makes its first function. newArray depends on
// arrayProto in the same way.
void Machine::installBuiltins() {
    objectProto = newObject(nullptr);
    functionProto = newObject(objectProto);
    global = newObject(nullptr);  // bare: no Object.prototype methods as variables
    installObject(*this);
    installFunction(*this);
    installArray(*this);
    installString(*this);
    installNumberBoolean(*this);
    installMath(*this);
    installGlobals(*this);
    installMovieClip(*this);
    installSound(*this);
    installAsBroadcaster(*this);  // before the objects that broadcast
    installKey(*this);
    installMouse(*this);
    installStageObject(*this);
    installButtonEvents(*this);
    installDate(*this);
    installXml(*this);
    installMovieClipLoader(*this);
    installGeom(*this);
    installColorClasses(*this);
    installSystem(*this);
    installTextField(*this);
    installTextFormat(*this);
    installTextSnapshot(*this);
    installSelection(*this);
    installFilters(*this);
    installBitmapData(*this);
    installClipEffects(*this);  // filters, blendMode, cacheAsBitmap on clips
    installLoadVars(*this);
    installContextMenu(*this);
    installExternalInterface(*this);
    installFileReference(*this);
    installPrintJob(*this);
    installButton(*this);
    installLocalConnection(*this);
    installAsNative(*this);
}

// DontEnum keeps the method out of enumerate's list. Going through defineOwn also means that no
// setter or watcher runs.
void defineMethod(Machine& m, Object* on, const std::string& name, NativeFunction fn) {
    m.defineOwn(on, name, m.newFunction(std::move(fn)), propFlags::DontEnum);
}

// ---- objects ----

Object* Machine::newObject(Object* proto) {
    // Both limits are tested before the heap grows, so an abort leaves no half-made object in it.
    // Callers may keep the raw pointer while the heap grows, because each object has its own
    // allocation and only the owning pointers move.
    if (heap_.size() >= kMaxObjects) throw ScriptAbort{"too many script objects"};
    charge(sizeof(Object));
    heap_.push_back(std::make_unique<Object>(ObjectKind::Plain));
    Object* o = heap_.back().get();
    o->proto = proto;
    return o;
}

Object* Machine::newArray(const std::vector<Value>& items) {
    Object* a = newObject(arrayProto);
    // The kind has to be set before the items go in: setArrayItems would treat a plain object as
    // array-like and write "length" as an ordinary property.
    a->kind = ObjectKind::Array;
    setArrayItems(a, items);
    return a;
}

// With a prototype object the two are linked both ways: construct reads the function's
// "prototype", and instances find "constructor" through that prototype. Scripts can delete the
// second link but not the first.
Object* Machine::newFunction(NativeFunction fn, Object* prototypeObject) {
    Object* f = newObject(functionProto);
    f->kind = ObjectKind::Function;
    f->native = std::move(fn);
    if (prototypeObject) {
        defineOwn(f, "prototype", prototypeObject, propFlags::DontEnum | propFlags::DontDelete);
        defineOwn(prototypeObject, "constructor", f, propFlags::DontEnum);
    }
    return f;
}

Object* Machine::newError(const std::string& message) {
    // Errors made before an Error prototype is in place inherit from Object's.
    Object* e = newObject(errorProto ? errorProto : objectProto);
    e->kind = ObjectKind::Error;
    set(e, "message", message);
    return e;
}

// Each display object gets one script object, made on first demand and kept in scriptObject, so
// the same clip yields the same pointer and scripts can compare by identity. Kinds that are no
// objects pass the request up to their parent, so the result may stand for another display object
// than the one asked for.
Object* Machine::clipObject(DisplayObject& obj) {
    // Before version 6 buttons are no objects of their own: scripts reach
    // the clip they are placed in.
    if (version_ < 6 && obj.kind() == DisplayKind::Button && obj.parent)
        return clipObject(*obj.parent);
    // Shapes and static text are no objects either: a name or path that
    // reaches one reaches the clip holding it.
    if ((obj.kind() == DisplayKind::Shape || obj.kind() == DisplayKind::MorphShape ||
         obj.kind() == DisplayKind::StaticText) &&
        obj.parent)
        return clipObject(*obj.parent);
    if (!obj.scriptObject) {
        bool field = obj.kind() == DisplayKind::EditText && textFieldProto;
        bool button = obj.kind() == DisplayKind::Button && buttonProto;
        // The prototype is chosen once, here. A text field or button whose own prototype is not
        // installed gets the one for clips.
        Object* o = newObject(field ? textFieldProto : button ? buttonProto : clipProto);
        o->kind = ObjectKind::Clip;
        o->clip = obj.handle();
        obj.scriptObject = o;
    }
    return obj.scriptObject;
}

Object* Machine::rootClipObject() { return clipObject(stage_.root()); }

// Up to version 6 "Foo" and "foo" give the same key and so name one property; from version 7 they
// are two. Anything that touches findOwn, addOwn, removeOwn or the watchers directly has to pass
// its name through here first.
std::string Machine::key(const std::string& name) const {
    if (version_ >= 7) return name;
    return foldNameCase(name);
}

namespace {

// Accepts only the plain decimal form, so "7" is an index while "07" and "" are ordinary names.
// Ten digits cannot overflow the 64-bit sum. 4294967295 is refused because the length is index + 1
// and must fit 32 bits; the highest index is 4294967294.
bool isArrayIndex(const std::string& name, uint32_t& index) {
    if (name.empty() || name.size() > 10) return false;
    uint64_t v = 0;
    for (char c : name) {
        if (c < '0' || c > '9') return false;
        v = v * 10 + uint64_t(c - '0');
    }
    if (name.size() > 1 && name[0] == '0') return false;
    if (v >= 0xFFFFFFFFull) return false;
    index = uint32_t(v);
    return true;
}

// When several children share a name, the first in the container's order is taken. Anything that
// is not a container has no children to find.
DisplayObject* findChild(DisplayObject& parent, const std::string& name, bool caseSensitive) {
    Container* c = parent.asContainer();
    if (!c) return nullptr;
    for (auto& [depth, child] : c->children) {
        if (caseSensitive ? child->name == name : sameNameFolded(child->name, name))
            return child.get();
    }
    return nullptr;
}

}  // namespace

DisplayObject* Machine::childNamed(DisplayObject& parent, const std::string& name) {
    // SWF 4 has no clip values: its clips are reached by target paths only.
    if (version_ < 5) return nullptr;
    // Case counts from version 7 on, in step with key().
    return findChild(parent, name, version_ >= 7);
}

// Unlike childNamed, this ignores case in all versions and has no lower version bound.
DisplayObject* Machine::childByName(DisplayObject& parent, const std::string& name) {
    return findChild(parent, name, false);
}

// A property hidden from this version does not end the search: one of the same name further up can
// still be found. The walk stops after 256 objects, because scripts can set __proto__ freely and
// may close the chain into a loop. `owner` is written only on success.
Property* Machine::findProperty(Object* obj, const std::string& name, Object** owner) {
    std::string k = key(name);
    int guard = 0;
    for (Object* o = obj; o && guard < 256; o = o->proto, ++guard) {
        if (Property* p = o->findOwn(k); p && visible(*p)) {
            if (owner) *owner = o;
            return p;
        }
    }
    return nullptr;
}

bool Machine::visible(const Property& p) const {
    // ASSetPropFlags' version bits hide a property from movies older than a version.
    if ((p.flags & propFlags::Version6) && version_ < 6) return false;
    // This flag hides from version 6 alone, while the others hide from everything below their
    // version. Flags add up: one that fails is enough to hide the property.
    if ((p.flags & propFlags::NotVersion6) && version_ == 6) return false;
    if ((p.flags & (propFlags::Version8 | propFlags::Version8Too)) && version_ < 8) return false;
    if ((p.flags & propFlags::Version9) && version_ < 9) return false;
    if ((p.flags & propFlags::Version10) && version_ < 10) return false;
    return true;
}

// The order decides who wins on a clip: built-in clip properties, then _global, the clip's own
// variables, child clips, and last the prototype chain. Getters run with `obj` as this, also when
// they are found on a prototype. A clip object whose display object is gone is read like a plain
// object. Null and unknown names give undefined.
Value Machine::get(Object* obj, const std::string& name) {
    if (!obj) return {};
    countOps();
    if (name == "__proto__") return obj->proto ? Value(obj->proto) : Value();
    if (obj->kind == ObjectKind::Clip) {
        DisplayObject* d = obj->clip.get();
        if (d) {
            int index = clipPropertyIndex(name);
            if (index >= 0) return getClipProperty(*this, *d, index);
            if (version_ >= 6 && key(name) == "_global") return global;  // every clip reaches it
            // Own variables come before children, so a variable hides a child of the same name.
            if (Property* p = obj->findOwn(key(name))) {
                if (p->getter) return call(p->getter, obj, {});
                return p->value;
            }
            if (DisplayObject* child = childNamed(*d, name)) return clipObject(*child);
        }
    }
    if (obj->kind == ObjectKind::Array && name == "length") {
        // addProperty("length") puts an accessor in front of the array's own length.
        if (Property* p = obj->findOwn(key(name)); p && p->getter) return call(p->getter, obj, {});
        return double(obj->length);
    }
    if (obj->kind == ObjectKind::String && name == "length")
        return double(utf16Length(obj->primitive.string));
    if (Property* p = findProperty(obj, name)) {
        if (p->getter) {
            Object* g = p->getter;
            return call(g, obj, {});
        }
        return p->value;
    }
    return {};
}

// Tells whether a name exists without running a getter, so asking has no side effects in script.
bool Machine::has(Object* obj, const std::string& name) {
    if (!obj) return false;
    if (name == "__proto__") return obj->proto != nullptr;
    if (obj->kind == ObjectKind::Clip) {
        if (DisplayObject* d = obj->clip.get()) {
            if (clipPropertyIndex(name) >= 0) return true;
            if (childNamed(*d, name)) return true;
        }
    }
    if ((obj->kind == ObjectKind::Array || obj->kind == ObjectKind::String) && name == "length")
        return true;
    return findProperty(obj, name) != nullptr;
}

// With a watcher on the name, its callback receives the name, the old value, the new value and the
// user data, and what it answers is stored in place of `v`. A callback that writes the same
// property comes back here; depth counts these nested runs, and once it exceeds kMaxWatchDepth the
// write goes straight to assign.
void Machine::set(Object* obj, const std::string& name, const Value& v) {
    if (!obj) return;
    if (obj->watchers && name != "__proto__") {
        std::string k = key(name);
        auto it = obj->watchers->find(k);
        if (it != obj->watchers->end() && it->second.depth <= kMaxWatchDepth) {
            // A copy, because the callback may call watch or unwatch and leave `it` dangling.
            Watcher w = it->second;
            // The old value is the stored one: no getter runs for it.
            Property* old = findProperty(obj, name);
            Value args[4] = {Value(name), old ? old->value : Value(), v, w.userData};
            // Looks the watcher up anew for each change of the count, since the callback may have
            // removed it in the meantime.
            auto nesting = [&](int change) {
                if (obj->watchers)
                    if (auto at = obj->watchers->find(k); at != obj->watchers->end())
                        at->second.depth += change;
            };
            nesting(1);
            Value stored;
            try {
                stored = call(w.callback, obj, args);
            } catch (const ScriptThrow&) {
                // The write still happens, with nothing to store.
                nesting(-1);
                assign(obj, name, Value());
                throw;
            } catch (...) {
                // An abort stores nothing, but the count must still come down, or later writes
                // would reach the nesting limit too early.
                nesting(-1);
                throw;
            }
            nesting(-1);
            // A callback that returns nothing therefore stores undefined.
            assign(obj, name, stored);
            return;
        }
    }
    assign(obj, name, v);
}

// The property need not exist yet. Watching a name again replaces the callback and user data but
// keeps the depth, so a callback that renews its own watch does not reset the nesting count.
bool Machine::watch(Object* obj, const std::string& name, const Value& callback,
                    const Value& userData) {
    if (!obj || !callback.isObject() || !callback.object->callable()) return false;
    if (!obj->watchers)
        obj->watchers = std::make_unique<std::unordered_map<std::string, Watcher>>();
    Watcher& w = (*obj->watchers)[key(name)];
    w.callback = callback.object;
    w.userData = userData;
    return true;
}

// True only if there was a watcher to remove.
bool Machine::unwatch(Object* obj, const std::string& name) {
    return obj && obj->watchers && obj->watchers->erase(key(name)) > 0;
}

// The write behind set, with no watchers. It tries __proto__, clip properties, the array length,
// an own property and an inherited accessor in turn, and adds a new property only when none of
// them took the write.
void Machine::assign(Object* obj, const std::string& name, const Value& v) {
    countOps();
    if (name == "__proto__") {
        // Anything that is not an object, null included, cuts the prototype chain here.
        obj->proto = v.isObject() ? v.object : nullptr;
        return;
    }
    if (obj->kind == ObjectKind::Clip) {
        if (DisplayObject* d = obj->clip.get()) {
            int index = clipPropertyIndex(name);
            if (index >= 0) {
                setClipProperty(*this, *d, index, v);
                return;
            }
        }
    }
    if (obj->kind == ObjectKind::Array) {
        if (name == "length") {
            double n = toNumber(v);
            // Fractions are cut off, so 2.7 becomes 2. Negative, NaN and infinite lengths become
            // 0, and large ones stop at 4294967294.
            uint32_t len = std::isfinite(n) && n >= 0 ? uint32_t(std::min(n, 4294967294.0)) : 0;
            // Removes the elements past the new end. The loop also ends once no property is left,
            // so shortening a huge but empty array costs nothing.
            for (uint32_t i = len; i < obj->length && obj->propertyCount(); ++i)
                obj->removeOwn(std::to_string(i));
            obj->length = len;
            return;
        }
        uint32_t index;
        // Writing index 5 to an array of length 2 makes the length 6. Indexes 2 to 4 get no
        // property of their own.
        if (isArrayIndex(name, index) && index >= obj->length) obj->length = index + 1;
    }
    std::string k = key(name);
    if (Property* own = obj->findOwn(k)) {
        if (!visible(*own)) {
            // A property hidden from this version is replaced by the write.
            chargeValue(v, &own->value);
            *own = Property{own->name, v};
            return;
        }
        if (own->setter) {
            // call wants arguments it may change, and `v` is const.
            Value copy = v;
            call(own->setter, obj, std::span<Value>(&copy, 1));
            return;
        }
        // An accessor without a setter swallows the write, and a read-only property ignores it;
        // neither raises an error in the script.
        if (own->isAccessor()) return;
        if (own->flags & propFlags::ReadOnly) return;
        chargeValue(v, &own->value);
        own->value = v;
        return;
    }
    // An accessor on the prototype chain takes the write.
    Object* owner = nullptr;
    // The search starts at the prototype because the object itself has just been ruled out. Only
    // an accessor stops the write: a plain inherited value, even a read-only one, is shadowed by a
    // new own property.
    if (Property* inherited = findProperty(obj->proto, name, &owner)) {
        if (inherited->setter) {
            Value copy = v;
            call(inherited->setter, obj, std::span<Value>(&copy, 1));
            return;
        }
        if (inherited->isAccessor()) return;
    }
    if (v.isString() && v.string.size() > kMaxStringLength) throw ScriptAbort{"string too long"};
    // The name counts twice, once as the key and once as written. Paying comes before adding, so
    // an abort here leaves the property out.
    charge(sizeof(Property) + 2 * name.size());
    chargeValue(v, nullptr);
    obj->addOwn(k, name, v);
}

// Sets value and flags outright: an existing accessor is dropped, ReadOnly is no obstacle, and no
// setter or watcher runs. On a clip it does not reach the built-in clip properties either.
void Machine::defineOwn(Object* obj, const std::string& name, const Value& v, uint16_t flags) {
    std::string k = key(name);
    if (Property* p = obj->findOwn(k)) {
        chargeValue(v, &p->value);
        p->value = v;
        p->getter = p->setter = nullptr;
        p->flags = flags;
        return;
    }
    charge(sizeof(Property) + 2 * name.size());
    chargeValue(v, nullptr);
    obj->addOwn(k, name, v, flags);
}

// Only own properties can be removed; an inherited one of the same name stays and shows through
// afterwards.
bool Machine::remove(Object* obj, const std::string& name) {
    if (!obj) return false;
    std::string k = key(name);
    Property* p = obj->findOwn(k);
    if (!p || (p->flags & propFlags::DontDelete)) return false;
    return obj->removeOwn(k);
}

// Primitives are read straight from their type's prototype, without making a wrapper object. A
// string's length is counted in UTF-16 units, not in bytes. Undefined and null answer undefined
// for every name.
Value Machine::getMember(const Value& base, const std::string& name) {
    switch (base.type) {
        case Value::Type::Object:
            return get(base.object, name);
        case Value::Type::String:
            if (name == "length") return double(utf16Length(base.string));
            return get(stringProto, name);
        case Value::Type::Number:
            return get(numberProto, name);
        case Value::Type::Boolean:
            return get(booleanProto, name);
        default:
            return {};
    }
}

void Machine::setMember(const Value& base, const std::string& name, const Value& v) {
    // Writes to a primitive are dropped.
    if (base.isObject()) set(base.object, name, v);
}

std::vector<std::string> Machine::enumerate(Object* obj) {
    std::vector<std::string> names;
    std::vector<std::string> seen;
    if (obj && obj->kind == ObjectKind::Clip)
        if (DisplayObject* d = obj->clip.get())
            if (Container* c = d->asContainer())
                for (auto it = c->children.rbegin(); it != c->children.rend(); ++it)
                    if (!it->second->name.empty() && it->second->asClip())
                        names.push_back(it->second->name);
    // The player walks each object's properties oldest first, the object before
    // its prototypes, and hands the names out last found first.
    std::vector<std::string> found;
    int guard = 0;
    for (Object* o = obj; o && guard < 256; o = o->proto, ++guard) {
        for (const Property& p : o->properties()) {
            std::string k = key(p.name);
            // A name counts once, where it is first met. It is marked as seen before DontEnum is
            // tested, so an own unlisted property also keeps an inherited one of that name off the
            // list.
            if (std::find(seen.begin(), seen.end(), k) != seen.end()) continue;
            seen.push_back(k);
            // Properties hidden from this version are still listed.
            if (!(p.flags & propFlags::DontEnum)) found.push_back(p.name);
        }
    }
    // With own properties a and b and c on the prototype, the names come out as c, b, a.
    names.insert(names.end(), found.rbegin(), found.rend());
    return names;
}

// ---- arrays ----

uint32_t Machine::arrayLength(Object* obj) {
    if (!obj) return 0;
    if (obj->kind == ObjectKind::Array) return obj->length;
    // For anything but an array this may run script, through a getter or a valueOf. The cap at ten
    // million bounds the loops that callers run over the result; 3.9 counts as 3.
    double n = toNumber(get(obj, "length"));
    return std::isfinite(n) && n > 0 ? uint32_t(std::min(n, 1e7)) : 0;
}

std::vector<Value> Machine::arrayItems(Object* obj) {
    std::vector<Value> items;
    uint32_t n = arrayLength(obj);
    // The whole length is paid for before the loop, so a huge sparse array runs into the work
    // limit before it is copied.
    countOps(n);
    // Reserves at most 1048576 places up front; beyond that the vector grows as it fills.
    items.reserve(std::min<uint32_t>(n, 1u << 20));
    for (uint32_t i = 0; i < n; ++i) items.push_back(arrayGet(obj, i));
    return items;
}

void Machine::setArrayItems(Object* obj, const std::vector<Value>& items) {
    // Elements keep their places in enumeration order; only values change.
    if (obj->kind != ObjectKind::Array) {
        // Array methods called on other objects: their elements and "length" change.
        uint32_t old = arrayLength(obj);
        countOps(items.size() + old);
        // Clears what lies past the new end first, while the old length is still known.
        for (uint32_t i = uint32_t(items.size()); i < old; ++i) remove(obj, std::to_string(i));
        for (size_t i = 0; i < items.size(); ++i) set(obj, std::to_string(i), items[i]);
        set(obj, "length", double(items.size()));
        return;
    }
    countOps(items.size() + obj->length);
    // Relies on the old length, so it has to come before the length is changed.
    for (uint32_t i = uint32_t(items.size()); i < obj->length; ++i)
        obj->removeOwn(key(std::to_string(i)));
    for (size_t i = 0; i < items.size(); ++i) set(obj, std::to_string(i), items[i]);
    // The writes above can only raise the length, so a shorter list needs it set here.
    obj->length = uint32_t(items.size());
}

// ---- calls ----

Machine::CallScope::CallScope(Machine& m) : depth_(m.callDepth) {
    // Tested before the increment, because a constructor that throws gets no destructor call to
    // undo it. With a limit of 256, a call made at depth 254 passes and one made at 255 aborts.
    if (m.callDepth + 1 >= m.maxCallDepth) throw ScriptAbort{"call depth limit reached"};
    ++depth_;
}

// Calling something that is no function quietly gives undefined. Native functions receive an
// object or null as this, so a primitive is wrapped for them; script functions receive `self` as
// it is.
Value Machine::call(const Value& fn, const Value& self, std::span<Value> args) {
    if (!fn.isObject() || !fn.object->callable()) return {};
    Object* f = fn.object;
    CallScope scope(*this);
    Object* thisObj = self.isObject() ? self.object : nullptr;
    if (f->native) {
        // The native function gets its own vector and can change or extend it without touching the
        // caller's arguments.
        std::vector<Value> copy(args.begin(), args.end());
        if (!thisObj && !self.isNullish()) thisObj = toObject(self);
        return f->native(*this, thisObj, copy);
    }
    if (f->code) return Interpreter::callFunction(*this, f, self, args, nullptr);
    return {};
}

// A missing method reads as undefined, and call turns that into an undefined result.
Value Machine::callMethod(const Value& self, const std::string& name, std::span<Value> args) {
    Value fn = getMember(self, name);
    return call(fn, self, args);
}

// A function with a native constructor builds its object itself. For others an object is made
// here, linked to the function's "prototype", and passed to the function as this.
Value Machine::construct(const Value& fn, std::span<Value> args) {
    if (!fn.isObject() || !fn.object->callable()) return {};
    Object* f = fn.object;
    if (f->nativeConstruct) {
        std::vector<Value> copy(args.begin(), args.end());
        return f->nativeConstruct(*this, nullptr, copy);
    }
    Value protoValue = get(f, "prototype");
    Object* obj = newObject(protoValue.isObject() ? protoValue.object : objectProto);
    // super() finds the constructor to call through this entry, so it must be there before the
    // body runs.
    defineOwn(obj, "__constructor__", f, propFlags::DontEnum);
    if (version_ < 7) defineOwn(obj, "constructor", f, propFlags::DontEnum);
    Value result = call(f, obj, args);
    // Only a native function can replace the new object by returning another; what a script
    // constructor returns is ignored.
    if (f->native && result.isObject()) return result;
    return obj;
}

// ---- conversions ----

Value Machine::toPrimitive(const Value& v, bool preferString) {
    if (!v.isObject()) return v;
    Object* o = v.object;
    // Without a hint only valueOf is asked; an object it answers reads as NaN.
    if (!preferString) {
        // The answer goes back as it is, even when it is an object, so callers have to check for
        // that. Without a callable valueOf the steps below apply.
        Value fn = get(o, "valueOf");
        if (fn.isObject() && fn.object->callable()) return call(fn, v, {});
    }
    // A clip reads as its target path, whatever its toString answers.
    if (o->kind == ObjectKind::Clip)
        if (DisplayObject* d = o->clip.get()) return targetPath(*d);
    // An answer that is itself an object is passed over and the next method is tried.
    for (const char* name : {"toString", "valueOf"}) {
        Value fn = get(o, name);
        if (fn.isObject() && fn.object->callable()) {
            Value r = call(fn, v, {});
            if (!r.isObject()) return r;
        }
    }
    if (o->kind == ObjectKind::Function) return std::string("[type Function]");
    // From SWF 7 on an object without any prototype (the global object) has no value.
    if (version_ >= 7 && !o->proto) return Value();
    return std::string("[type Object]");
}

double Machine::toNumber(const Value& v) {
    if (v.isObject()) {
        Value p = toPrimitive(v);
        // No usable value reads as NaN, except in version 4 and below, where it is 0.
        if (p.isObject() || p.isUndefined()) return version_ <= 4 ? 0 : NAN;
        return primitiveToNumber(p, version_);
    }
    return primitiveToNumber(v, version_);
}

std::string Machine::toString(const Value& v) {
    if (v.isObject()) {
        Object* o = v.object;
        // A removed clip reads as nothing.
        if (o->kind == ObjectKind::Clip && !o->clip) return "";
        // The string hint skips the early valueOf, so toString is asked first.
        Value p = toPrimitive(v, true);
        if (p.isObject()) return "[object Object]";
        // Without any prototype there is nothing to convert with: as text it reads as its type.
        if (p.isUndefined() && !o->proto && o->kind != ObjectKind::Function) return "[type Object]";
        return primitiveToString(p, version_);
    }
    return primitiveToString(v, version_);
}

bool Machine::toBoolean(const Value& v) { return primitiveToBoolean(v, version_); }

// Each call wraps a primitive in a new object, so two conversions of the same string are not the
// same object. Undefined and null give a null pointer, which callers have to expect.
Object* Machine::toObject(const Value& v) {
    switch (v.type) {
        case Value::Type::Object:
            return v.object;
        case Value::Type::String: {
            Object* o = newObject(stringProto);
            // The kind is what makes get answer "length" from the wrapped string.
            o->kind = ObjectKind::String;
            o->primitive = v;
            return o;
        }
        case Value::Type::Number: {
            Object* o = newObject(numberProto);
            o->kind = ObjectKind::Number;
            o->primitive = v;
            return o;
        }
        case Value::Type::Boolean: {
            Object* o = newObject(booleanProto);
            o->kind = ObjectKind::Boolean;
            o->primitive = v;
            return o;
        }
        default:
            return nullptr;
    }
}

std::string Machine::typeOf(const Value& v) {
    switch (v.type) {
        case Value::Type::Undefined:
            return "undefined";
        case Value::Type::Null:
            return "null";
        case Value::Type::Boolean:
            return "boolean";
        case Value::Type::Number:
            return "number";
        case Value::Type::String:
            return "string";
        case Value::Type::Object:
            if (v.object->kind == ObjectKind::Function) return "function";
            if (v.object->kind == ObjectKind::Clip) {
                DisplayObject* d = v.object->clip.get();
                // A text field is an "object" to scripts. A clip object whose display object is
                // gone still says "movieclip".
                return d && d->kind() == DisplayKind::EditText ? "object" : "movieclip";
            }
            return "object";
    }
    return "undefined";
}

// No conversion takes place and no script runs; objects are equal only when they are the same
// object.
bool Machine::strictEquals(const Value& a, const Value& b) {
    if (a.type != b.type) return false;
    switch (a.type) {
        case Value::Type::Undefined:
        case Value::Type::Null:
            return true;
        case Value::Type::Boolean:
            return a.boolean == b.boolean;
        case Value::Type::Number:
            // The player finds NaN equal to itself.
            return a.number == b.number || (std::isnan(a.number) && std::isnan(b.number));
        case Value::Type::String:
            return a.string == b.string;
        case Value::Type::Object:
            return a.object == b.object;
    }
    return false;
}

// An object's value for comparisons: what its valueOf answers, or undefined
// when it has no valueOf to call (a bare object such as _global).
Value Machine::comparable(const Value& v) {
    if (!v.isObject()) return v;
    Value fn = get(v.object, "valueOf");
    if (fn.isObject() && fn.object->callable()) return call(fn, v, {});
    return {};
}

bool Machine::looseEquals(const Value& a, const Value& b) {
    if (a.type == b.type) {
        // Two clip objects are also equal when both lead to the same live display object. Once it
        // is gone, only identity counts.
        if (a.isObject() && a.object->kind == ObjectKind::Clip &&
            b.object->kind == ObjectKind::Clip)
            return a.object == b.object ||
                   (a.object->clip && a.object->clip.get() == b.object->clip.get());
        // SWF 5 compares two objects by their values when both have one.
        if (a.isObject() && version_ <= 5 && a.object != b.object) {
            Value pa = comparable(a);
            // The left side settles it first: if it has no primitive value, the right side's
            // valueOf is not called. Past both checks two primitives are left, so the recursion
            // ends.
            if (pa.isObject() || pa.isUndefined()) return false;
            Value pb = comparable(b);
            if (pb.isObject() || pb.isUndefined()) return false;
            return looseEquals(pa, pb);
        }
        return strictEquals(a, b);
    }
    // An object meets a primitive (undefined and null included) through its value.
    if (a.isObject() != b.isObject()) {
        // An object whose valueOf answers 3 equals "3": the object becomes 3, and the second round
        // compares the number with the string.
        Value p = comparable(a.isObject() ? a : b);
        if (p.isObject()) return false;
        return a.isObject() ? looseEquals(p, b) : looseEquals(a, p);
    }
    // Undefined and null equal each other and no other primitive, so null == 0 is false.
    if (a.isNullish() && b.isNullish()) return true;
    if (a.isNullish() || b.isNullish()) return false;
    if (a.isNumber() && b.isString()) return a.number == stringToNumber(b.string, version_);
    if (a.isString() && b.isNumber()) return stringToNumber(a.string, version_) == b.number;
    // Booleans become 1 or 0 and are compared again, so true == "1" ends as 1 == 1.
    if (a.type == Value::Type::Boolean) return looseEquals(Value(a.boolean ? 1.0 : 0.0), b);
    if (b.type == Value::Type::Boolean) return looseEquals(a, Value(b.boolean ? 1.0 : 0.0));
    return false;
}

Value Machine::lessThan(const Value& a, const Value& b) {
    // The left side is converted first; a side with no primitive value (a
    // valueOf answering an object) makes the comparison false at once.
    auto noPrimitive = [](const Value& p) {
        // A clip may stand for itself here and is left to toNumber below.
        return p.isObject() && p.object->kind != ObjectKind::Clip;
    };
    Value pa = comparable(a);
    if (noPrimitive(pa)) return false;
    Value pb = comparable(b);
    if (noPrimitive(pb)) return false;
    // Text order applies only when both sides are strings; "10" against 9 is compared as numbers.
    if (pa.isString() && pb.isString()) return stringLess(pa.string, pb.string);
    double x = toNumber(pa), y = toNumber(pb);
    // With NaN on either side the answer is undefined, not false, so the result has three
    // outcomes.
    if (std::isnan(x) || std::isnan(y)) return {};
    return x < y;
}

Value Machine::add(const Value& a, const Value& b) {
    // The right side is converted first.
    Value pb = toPrimitive(b);
    Value pa = toPrimitive(a);
    // One string is enough to join instead of add: 1 + "2" is "12", while 1 + true is 2. A side
    // whose valueOf answered an object is converted again from the original value, this time by
    // toString.
    if (pa.isString() || pb.isString()) {
        std::string s = (pa.isObject() ? toString(a) : toString(pa)) +
                        (pb.isObject() ? toString(b) : toString(pb));
        if (s.size() > kMaxStringLength) throw ScriptAbort{"string too long"};
        return s;
    }
    return toNumber(pa) + toNumber(pb);
}

bool Machine::instanceOf(Object* obj, Object* ctor) {
    if (!obj || !ctor) return false;
    Value proto = get(ctor, "prototype");
    if (!proto.isObject()) return false;
    int guard = 0;
    // Starts at the prototype, so an object is not an instance merely by being the constructor's
    // "prototype" itself. The bound of 256 ends a looped chain.
    for (Object* o = obj->proto; o && guard < 256; o = o->proto, ++guard) {
        if (o == proto.object) return true;
        // Interfaces are listed as constructors on a prototype, and a match there counts like one
        // on the chain.
        if (o->interfaces)
            for (const Value& i : arrayItems(o->interfaces))
                if (i.isObject() && i.object == ctor) return true;
    }
    return false;
}

// ---- paths ----

DisplayObject* Machine::resolveTarget(DisplayObject* from, const std::string& path) {
    // No starting point means the root, and an empty path means the starting point itself. A path
    // that ends in anything but a live clip gives null.
    if (!from) from = &stage_.root();
    if (path.empty()) return from;
    Object* o = followPath(*this, clipObject(*from), path);
    return o && o->kind == ObjectKind::Clip ? o->clip.get() : nullptr;
}

std::string Machine::targetPath(DisplayObject& obj, bool slashes) {
    std::vector<std::string> names;
    // Collects names from the inside out and stops before the root, whose own name is not used. A
    // clip b inside a on the root reads "_level0.a.b", or "/a/b" with slashes; the root alone is
    // "_level0" or "/".
    for (DisplayObject* o = &obj; o && o->parent; o = o->parent) names.push_back(o->name);
    std::string out = slashes ? "" : "_level0";
    if (slashes && names.empty()) return "/";
    for (auto it = names.rbegin(); it != names.rend(); ++it) out += (slashes ? "/" : ".") + *it;
    return out;
}

MovieClip* Machine::currentClip() const { return currentClip_; }

// ---- output and limits ----

void Machine::trace(const std::string& line) { stage_.trace(line); }

void Machine::diagnostic(const std::string& line) {
    stage_.diagnostic("script: " + line);
    // Only the first 100 lines are kept here, so a script that fails in every frame does not make
    // the list grow without end; the stage still gets each one.
    if (diagnostics.size() < 100) diagnostics.push_back(line);
}

void Machine::reportUncaught(const Value& v) {
    try {
        // Converting the value may run its own toString, which can throw in turn; then only the
        // bare warning is written.
        trace("Warning: Uncaught exception, " + toString(v));
    } catch (const ScriptThrow&) {
        trace("Warning: Uncaught exception");
    }
}

// bytes_ is a running estimate that starting a frame does not reset. If it is still over the limit
// in the next frame, the next charge aborts again.
void Machine::charge(size_t bytes) {
    bytes_ += bytes;
    if (bytes_ > maxScriptBytes) {
        // Only the collector between frames frees memory: until then the
        // frame's scripts are abandoned, and the movie plays on.
        abandoned = true;
        throw ScriptAbort{"script memory limit reached"};
    }
}

// Only the text of strings is counted, since other values fit in the Property already paid for.
// Replacing 4 bytes by 10 charges 6, and the reverse gives 6 back. The refund is held to bytes_,
// so the unsigned total cannot wrap below zero.
void Machine::chargeValue(const Value& v, const Value* replaced) {
    size_t before = replaced && replaced->isString() ? replaced->string.size() : 0;
    size_t after = v.isString() ? v.string.size() : 0;
    if (after > before)
        charge(after - before);
    else
        bytes_ -= std::min(bytes_, before - after);
}

// Must count a property just as assign and defineOwn charge it, or a recount would disagree with
// the running total. Pixels of a bitmap are added on top.
size_t Machine::measure(const Object& o) {
    size_t bytes = sizeof(Object);
    if (o.bitmap) bytes += bitmap::bitmapBytes(o.bitmap->width(), o.bitmap->height());
    for (const Property& p : o.properties())
        bytes +=
            sizeof(Property) + 2 * p.name.size() + (p.value.isString() ? p.value.string.size() : 0);
    return bytes;
}

// Native helpers pay here too, often for a whole loop at once through `n`, so heavy work inside a
// single built-in call counts against the frame.
void Machine::countOps(uint64_t n) {
    ops_ += n;
    if (ops_ > kOpsPerFrame) {
        abandoned = true;
        throw ScriptAbort{"script ran too long in one frame"};
    }
}

// A xorshift generator with a multiplied output; the state must not be 0, because it would stay 0
// forever. The shift by 11 leaves 53 bits, which a double holds exactly, and dividing by 2 to the
// 53rd gives a value from 0 up to but not including 1.
double Machine::random() {
    random_ ^= random_ >> 12;
    random_ ^= random_ << 25;
    random_ ^= random_ >> 27;
    return double((random_ * 0x2545F4914F6CDD1DULL) >> 11) / 9007199254740992.0;
}

// ---- running ----

void Machine::tickStarted(int64_t timeMs) {
    // Intervals are timed by this value, so all scripts of a frame see the same moment when they
    // add one.
    timeMs_ = timeMs;
    ops_ = 0;
    abandoned = false;
}

// An abort ends this block alone. Later blocks of the frame still run unless the work or memory
// limit was hit, which sets `abandoned` until the next tickStarted.
void Machine::runFrameScript(MovieClip& clip, std::span<const uint8_t> actions) {
    if (abandoned) return;
    try {
        Interpreter::runBlock(*this, clip, actions);
    } catch (const ScriptAbort& a) {
        diagnostic(a.why);
        callDepth = 0;
    }
}

void Machine::callHandler(MovieClip& clip, const std::string& name) {
    // No script object is created merely to look for a handler.
    if (abandoned || !clip.scriptObject) return;
    runReported([&] {
        Object* o = clip.scriptObject;
        // The lookup belongs inside runReported as well, because the handler's name may be an
        // accessor that runs script.
        Value fn = get(o, name);
        if (fn.isObject() && fn.object->callable()) call(fn, o, {});
    });
}

// Answers 0 without adding anything once 10000 intervals exist. Periods below 1 ms are raised to
// 1, and the first run comes one period after the current frame's time.
int Machine::addInterval(Interval iv) {
    if (intervals_.size() >= 10000) return 0;
    iv.id = nextInterval_++;
    iv.periodMs = std::max<int64_t>(iv.periodMs, 1);
    iv.nextMs = timeMs_ + iv.periodMs;
    intervals_.push_back(std::move(iv));
    return intervals_.back().id;
}

void Machine::clearInterval(int id) {
    std::erase_if(intervals_, [id](const Interval& iv) { return iv.id == id; });
}

void Machine::frameEnded() {
    // Intervals that came due, each at most once a frame.
    std::vector<int> due;
    for (const Interval& iv : intervals_)
        if (iv.nextMs <= timeMs_) due.push_back(iv.id);
    // Works from ids rather than iterators, because a callback may add or clear intervals and so
    // move or remove entries. One cleared by an earlier callback is simply not found any more.
    for (int id : due) {
        auto it = std::find_if(intervals_.begin(), intervals_.end(),
                               [id](const Interval& iv) { return iv.id == id; });
        if (it == intervals_.end()) continue;
        Interval iv = *it;
        // Done before the call, so a callback can clear its own interval and a failing one keeps
        // its schedule. Missed runs are not made up: with nextMs 100, period 10 and time 145 the
        // next is 146, while a period of 50 at time 120 keeps its beat with 150.
        if (iv.once)
            intervals_.erase(it);
        else
            it->nextMs = std::max(it->nextMs + it->periodMs, timeMs_ + 1);
        // Due intervals not yet reached keep their time and come up again in a later frame.
        if (abandoned) break;
        try {
            std::vector<Value> args = iv.args;
            // Without a method name the target itself is the function and gets no this. A method
            // is looked up anew at each run, so a replaced one takes effect.
            if (iv.method.empty())
                call(iv.target, Value(), args);
            else
                callMethod(iv.target, iv.method, args);
        } catch (const ScriptAbort& a) {
            // One aborted callback does not keep the others from running, unless it also set
            // `abandoned`.
            diagnostic(a.why);
            callDepth = 0;
        } catch (const ScriptThrow&) {
            callDepth = 0;
        }
    }
    // Comes last, after the callbacks have returned. Many small objects or a few large ones can
    // each trigger it.
    if (heap_.size() >= collectAt_ || bytes_ >= collectBytesAt_) collect();
}

}  // namespace swf::avm1
