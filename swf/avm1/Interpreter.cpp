#include "Interpreter.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <utility>

#include "../Error.h"
#include "../MovieFile.h"
#include "../display/Interaction.h"
#include "../display/Stage.h"
#include "../io/ByteReader.h"
#include "ClipProperties.h"
#include "Conversions.h"
#include "TargetPaths.h"

namespace swf::avm1 {

namespace {

// DefineFunction2 flags.
enum : uint16_t {
    PreloadThis = 0x01,
    SuppressThis = 0x02,
    PreloadArguments = 0x04,
    SuppressArguments = 0x08,
    PreloadSuper = 0x10,
    SuppressSuper = 0x20,
    PreloadRoot = 0x40,
    PreloadParent = 0x80,
    PreloadGlobal = 0x100,
};

struct Context {
    std::vector<Object*> scope;  // outermost first
    int targetSlot = -1;         // where SetTarget puts the target clip in `scope`
    Object* activation = nullptr;
    Value self;
    Object* superObj = nullptr;
    Object* callee = nullptr;
    DisplayHandle original;      // the clip the code runs on
    DisplayHandle target;        // SetTarget's clip
    bool targetMissing = false;  // SetTarget named no clip: the root plays, no clip answers
    std::vector<Value> registers = std::vector<Value>(4);
    std::shared_ptr<const std::vector<std::string>> pool;
    int version = 0;
    Object* defaultVars = nullptr;  // where unscoped assignments land
};

struct Outcome {
    enum class Kind { Normal, Return, Jump } kind = Kind::Normal;
    Value value;
    size_t jumpTo = 0;  // a jump out of a with or try block
};

// What stepping over a malformed action body, or catching a throw, counts
// against the frame's budget: both cost far more than an action.
constexpr uint64_t kMalformedActionCost = 1000;

class Run {
public:
    Run(Machine& m, Context& cx) : m_(m), cx_(cx), callerClip_(m.currentClip()) {
        m_.setCurrentClip(target());
    }
    ~Run() { m_.setCurrentClip(callerClip_); }
    Run(const Run&) = delete;
    Run& operator=(const Run&) = delete;

    Outcome execute(std::span<const uint8_t> code, size_t from, size_t to) {
        ActionReader in(code.first(to));
        in.seek(from);
        ActionRecord a;
        while (true) {
            size_t at = in.position();
            if (at >= to) break;
            if (!in.next(a)) break;
            m_.countOps();
            std::optional<Outcome> out;
            try {
                out = step(a, in, code, to);
            } catch (const Error&) {
                // A malformed action body is stepped over. Stepping over costs
                // far more than an action, so it counts as many against the
                // frame's budget (a loop over broken actions must end in time).
                m_.countOps(kMalformedActionCost);
            }
            if (out) {
                if (out->kind == Outcome::Kind::Jump) {
                    if (out->jumpTo >= from && out->jumpTo < to) {
                        in.seek(out->jumpTo);
                        continue;
                    }
                    if (out->jumpTo == to) break;
                }
                return *out;
            }
            // Code whose clip was removed while it ran ends after the call
            // that removed it (or the next one): other actions go on.
            if (callMade_ && startedOnClip_ && !cx_.original) return {};
            callMade_ = false;
        }
        return {};
    }

private:
    Value pop() {
        if (stack_.empty()) return {};
        Value v = std::move(stack_.back());
        stack_.pop_back();
        return v;
    }
    void push(Value v) {
        if (stack_.size() >= kMaxOperandStack) throw ScriptAbort{"operand stack overflow"};
        stack_.push_back(std::move(v));
    }
    double popNumber() { return m_.toNumber(pop()); }
    // A register past a function's own count is the running action block's.
    Value* registerSlot(uint8_t r) {
        if (r < cx_.registers.size()) return &cx_.registers[r];
        std::vector<Value>* block = m_.blockRegisters;
        return block && r < block->size() ? &(*block)[r] : nullptr;
    }
    // The two operands of an arithmetic action, the left one converted first.
    std::pair<double, double> popNumbers() {
        Value right = pop(), left = pop();
        double x = m_.toNumber(left);
        return {x, m_.toNumber(right)};
    }
    std::string popString() { return m_.toString(pop()); }

    // The clip frame actions work on: a target that named no clip leaves the root.
    MovieClip* target() {
        DisplayObject* d = cx_.target.get();
        if (!d && cx_.targetMissing && cx_.original) d = &m_.stage().root();
        return d ? d->asClip() : nullptr;
    }
    // The clip GetProperty's empty path reads: none while the target is missing.
    DisplayObject* targetObject() { return cx_.target.get(); }

    // SetTarget's clip; null when its path named none.
    void setTarget(DisplayObject* d) {
        cx_.target = d ? d->handle() : DisplayHandle();
        cx_.targetMissing = d == nullptr;
        DisplayObject* scopeClip = d ? d : &m_.stage().root();
        setScopeClip(*scopeClip);
        m_.setCurrentClip(target());
    }
    // SetTarget with an empty path: back to the clip the code runs on.
    void resetTarget() {
        cx_.target = cx_.original;
        cx_.targetMissing = false;
        if (DisplayObject* d = cx_.original.get()) setScopeClip(*d);
        m_.setCurrentClip(target());
    }
    void setScopeClip(DisplayObject& d) {
        if (cx_.targetSlot >= 0 && size_t(cx_.targetSlot) < cx_.scope.size())
            cx_.scope[size_t(cx_.targetSlot)] = m_.clipObject(d);
    }
    // SetTarget's clip for a path, relative to the clip the code runs on.
    DisplayObject* clipForTarget(const std::string& path) {
        DisplayObject* from = cx_.original.get();
        if (!from && startedOnClip_) return nullptr;  // a removed clip names nothing
        if (!from) from = &m_.stage().root();
        return m_.resolveTarget(from, path);
    }
    // A clip given as an object is found again by its names from the root: of
    // two clips of one name, the first answers for both.
    DisplayObject* clipByNames(DisplayObject& clip) {
        std::vector<DisplayObject*> chain;
        for (DisplayObject* o = &clip; o->parent; o = o->parent) chain.push_back(o);
        DisplayObject* top = chain.empty() ? &clip : chain.back()->parent;
        if (top != &m_.stage().root()) return nullptr;  // no longer on the stage
        DisplayObject* at = top;
        for (auto it = chain.rbegin(); it != chain.rend() && at; ++it)
            at = m_.childByName(*at, (*it)->name);
        return at;
    }

    // ---- variables ----

    // The clip relative paths start from in SWF 4.
    Object* pathBase() {
        DisplayObject* d = cx_.target.get();
        if (!d) d = cx_.targetMissing ? &m_.stage().root() : cx_.original.get();
        return d ? m_.clipObject(*d) : nullptr;
    }

    // The object a path (without a variable part) names. A relative path
    // starts at the first scope that has its first step and leads through to
    // an object that has `member` (when given); a scope whose path breaks off,
    // or ends at an object without the member, gives way to the next. When
    // none has the member, the first object reached answers.
    Object* pathObject(const std::string& path, const std::string* member = nullptr) {
        if (path.empty()) return nullptr;
        if (isAbsolutePath(path)) return followPath(m_, nullptr, path);
        if (cx_.version < 5 || path.compare(0, 2, "..") == 0)
            return followPath(m_, pathBase(), path);
        size_t end = firstStepEnd(path, cx_.version);
        std::string first = path.substr(0, end);
        std::string k = m_.key(first);
        if (k == "this" || k == "_root" || k == "_global" || k == "_parent" || k == "super") {
            std::optional<Value> start = lookup(first);
            if (!start || !start->isObject()) return nullptr;
            if (end >= path.size()) return start->object;
            return followPath(m_, start->object, std::string_view(path).substr(end + 1));
        }
        Object* reached = nullptr;
        for (auto it = cx_.scope.rbegin(); it != cx_.scope.rend(); ++it) {
            if (!*it || !m_.has(*it, first)) continue;
            Object* o = followPath(m_, *it, path);
            if (!o) continue;
            if (!member || m_.has(o, *member)) return o;
            if (!reached) reached = o;
        }
        return reached;
    }

    Value thisValue() { return cx_.self; }

    // Where assignments to unknown names go: the target clip (tellTarget's
    // while it lasts), else the clip the code runs on.
    Object* timelineObject() {
        if (cx_.targetSlot >= 0 && size_t(cx_.targetSlot) < cx_.scope.size())
            return cx_.scope[size_t(cx_.targetSlot)];
        return cx_.defaultVars;
    }
    // Where declared variables go: a function's locals, else the timeline's.
    Object* variableObject() { return cx_.activation ? cx_.activation : timelineObject(); }

    // A plain name through the scope chain; nullopt when nothing has it.
    // `holder` learns the scope object it was found on (null for the names
    // with a fixed meaning).
    std::optional<Value> lookup(const std::string& name, Object** holder = nullptr) {
        std::string k = m_.key(name);
        // SWF 4 has no object values: this, _root and _level0 name nothing.
        if (cx_.version < 5 && (k == "this" || k == "_root" || k == "_level0")) return {};
        if (k == "this") {
            // A script may have stored a variable of that name.
            Object* innermost = cx_.scope.empty() ? nullptr : cx_.scope.back();
            if (innermost && innermost != m_.global)
                if (Property* p = innermost->findOwn(m_.key(name)); p && !p->isAccessor())
                    return p->value;
            return thisValue();
        }
        if (k == "_global" && cx_.version >= 6) return Value(m_.global);
        if (k == "_root" || k == "_level0") return Value(m_.rootClipObject());
        if (k == "super" && cx_.superObj) return Value(cx_.superObj);
        if (k == "_parent") {
            DisplayObject* t = targetObject() ? targetObject() : cx_.original.get();
            if (t && t->parent) return Value(m_.clipObject(*t->parent));
            return Value();
        }
        // SWF 4 code has no global object: NaN and Infinity are no variables there.
        for (auto it = cx_.scope.rbegin(); it != cx_.scope.rend(); ++it) {
            Object* o = standIn(*it);
            if (o && (cx_.version > 4 || o != m_.global) && m_.has(o, name)) {
                if (holder) *holder = o;
                return m_.get(o, name);
            }
        }
        return std::nullopt;
    }

    // A removed clip in the scope chain reads as the root.
    Object* standIn(Object* scope) {
        if (scope && scope->kind == ObjectKind::Clip && !scope->clip) return m_.rootClipObject();
        return scope;
    }

    bool isPath(const std::string& name) const {
        return name.find_first_of(cx_.version >= 5 ? ":/." : ":/") != std::string::npos;
    }

    Value getVariable(const std::string& name) {
        if (!isPath(name)) return lookup(name).value_or(Value());
        if (auto split = variableSplit(name, cx_.version)) {
            std::string member = name.substr(*split + 1);
            Object* o = pathObject(name.substr(0, *split), &member);
            return o ? m_.get(o, member) : Value();
        }
        if (cx_.version < 5) return {};  // SWF 4 has no clip values
        Object* o = pathObject(name);
        return o ? Value(o) : Value();
    }

    void setVariable(const std::string& name, const Value& v) {
        if (m_.key(name) == "this") {  // a script may rebind this for the rest of its run
            cx_.self = v;
            return;
        }
        if (auto split = variableSplit(name, cx_.version)) {
            if (Object* o = pathObject(name.substr(0, *split)))
                m_.set(o, name.substr(*split + 1), v);
            return;
        }
        for (auto it = cx_.scope.rbegin(); it != cx_.scope.rend(); ++it) {
            Object* o = *it;
            if (!o || o == m_.global) continue;
            if (m_.has(o, name)) {
                m_.set(o, name, v);
                return;
            }
        }
        if (Object* o = timelineObject()) m_.set(o, name, v);
    }

    void defineLocal(const std::string& name, const Value& v) {
        // In a function a path declares a local of that very name, which no
        // path reads; elsewhere it assigns along the path.
        if (isPath(name) && !cx_.activation) {
            setVariable(name, v);
            return;
        }
        Object* where = variableObject();
        // A with block's object that has the variable as its own takes the write.
        std::string k = m_.key(name);
        for (auto it = cx_.scope.rbegin(); it != cx_.scope.rend() && *it != where; ++it)
            if (*it && (*it)->findOwn(k)) {
                m_.set(*it, name, v);
                return;
            }
        if (where) m_.set(where, name, v);
    }

    // ---- frames ----

    std::optional<std::pair<MovieClip*, int>> resolveFrame(const Value& v, int bias) {
        MovieClip* t = target();
        if (!t) return std::nullopt;
        Value p = v.isObject() ? Value(m_.toString(v)) : v;
        if (p.isNumber() || p.type == Value::Type::Boolean) {
            double d = m_.toNumber(p);
            // Fractions name no frame; whole numbers wrap as 32-bit integers.
            if (!std::isfinite(d) || d != std::trunc(d)) return std::nullopt;
            int64_t frame = int64_t(toInt32(d)) - 1 + bias;
            return std::pair{t, int(std::clamp<int64_t>(frame, -1, 1000000))};
        }
        std::string s = m_.toString(p);
        MovieClip* clip = t;
        std::string frame = s;
        if (size_t colon = s.rfind(':'); colon != std::string::npos) {
            DisplayObject* named = m_.resolveTarget(t, s.substr(0, colon));
            clip = named ? named->asClip() : nullptr;
            frame = s.substr(colon + 1);
        }
        if (!clip) return std::nullopt;
        double n = stringToNumber(frame, 7);
        if (!frame.empty() && std::isfinite(n))
            return std::pair{clip, int(std::clamp(n, -1e6, 1e6)) - 1 + bias};
        if (auto f = clip->timeline->findLabel(frame)) return std::pair{clip, *f + bias};
        return std::nullopt;
    }

    void gotoAndSet(MovieClip* clip, int frame, bool play) {
        if (!clip || frame < 0) return;
        m_.stage().gotoFrame(*clip, frame);
        clip->playing = play;
    }

    bool frameLoaded(int frame) {
        MovieClip* t = target();
        return t && frame < t->timeline->frameCount();
    }

    void skipActions(ActionReader& in, int count) {
        ActionRecord skipped;
        for (int i = 0; i < count && in.next(skipped); ++i) {
        }
    }

    // ---- functions ----

    Object* defineFunction(ByteReader& body, bool v2, std::span<const uint8_t> code,
                           size_t afterHeader, uint16_t& codeSize) {
        auto fc = std::make_shared<FunctionCode>();
        fc->name = body.string();
        uint16_t count = body.u16();
        fc->isFunction2 = v2;
        if (v2) {
            fc->registerCount = body.u8();
            fc->flags = body.u16();
            for (uint16_t i = 0; i < count; ++i) {
                uint8_t reg = body.u8();
                fc->params.emplace_back(body.string(), reg);
            }
        } else {
            for (uint16_t i = 0; i < count; ++i) fc->params.emplace_back(body.string(), 0);
        }
        codeSize = body.u16();
        size_t end = std::min(code.size(), afterHeader + codeSize);
        fc->body = code.subspan(afterHeader, end - afterHeader);
        fc->pool = cx_.pool;
        fc->version = cx_.version;
        if (DisplayObject* d = cx_.original.get()) fc->basePath = m_.targetPath(*d);
        Object* f = m_.newObject(m_.functionProto);
        f->kind = ObjectKind::Function;
        f->code = fc;
        f->scope = cx_.scope;
        f->baseClip = cx_.original;
        Object* proto = m_.newPlain();
        m_.defineOwn(f, "prototype", proto, propFlags::DontEnum | propFlags::DontDelete);
        m_.defineOwn(proto, "constructor", f, propFlags::DontEnum);
        return f;
    }

    std::vector<Value> popArgs() {
        double n = popNumber();
        size_t count = std::isfinite(n) && n > 0 ? size_t(std::min(n, double(stack_.size()))) : 0;
        std::vector<Value> args;
        args.reserve(count);
        for (size_t i = 0; i < count; ++i) args.push_back(pop());
        return args;
    }

    // A script function called with its super's home, counted against the call depth.
    Value callScript(Object* f, const Value& self, std::span<Value> args, Object* home,
                     bool keepNoThis = false) {
        Machine::CallScope scope(m_);
        return Interpreter::callFunction(m_, f, self, args, home, keepNoThis);
    }

    Value callMethodOn(const Value& base, const std::string& name, std::vector<Value>& args) {
        if (base.isObject() && base.object->kind == ObjectKind::Super) {
            Object* sup = base.object;
            Object* owner = nullptr;
            Value fn;
            if (name.empty()) {
                // super() runs the constructor the home prototype was made by.
                if (sup->superHome) fn = m_.get(sup->superHome, "__constructor__");
                if (!fn.isObject()) fn = m_.get(sup->proto, "constructor");
            } else if (Property* p = m_.findProperty(sup->proto, name, &owner)) {
                fn = p->getter ? m_.call(p->getter, Value(sup->superThis), {}) : p->value;
            }
            if (!fn.isObject() || !fn.object->callable()) return {};
            if (fn.object->code) {
                // The called function's super is one prototype further up.
                Object* nextHome = name.empty() ? sup->proto : owner;
                return callScript(fn.object, Value(sup->superThis), args, nextHome);
            }
            return m_.call(fn, Value(sup->superThis), args);
        }
        if (name.empty()) {
            // A function called as its own method (f[""]()) runs with no this at all.
            if (base.isObject() && base.object->code)
                return callScript(base.object, Value(), args, nullptr, true);
            return m_.call(base, Value(), args);
        }
        if (base.isObject()) {
            Object* owner = nullptr;
            Object* obj = base.object;
            Value fn;
            Property* p = nullptr;
            if (obj->kind != ObjectKind::Clip || !obj->clip || (clipPropertyIndex(name) < 0))
                p = m_.findProperty(obj, name, &owner);
            if (p && !p->getter && p->value.isObject() && p->value.object->code) {
                // A method of the object itself has the super of its prototype's.
                Object* home = owner && owner != obj ? owner : nullptr;
                return callScript(p->value.object, base, args, home);
            }
            fn = m_.get(obj, name);
            return m_.call(fn, base, args);
        }
        Value fn = m_.getMember(base, name);
        return m_.call(fn, base, args);
    }

    // ---- the actions ----

    std::optional<Outcome> step(const ActionRecord& a, ActionReader& in,
                                std::span<const uint8_t> code, size_t to) {
        ByteReader body(a.body);
        const int v = cx_.version;
        switch (a.code) {
            case 0x04: {  // NextFrame
                if (MovieClip* t = target()) gotoAndSet(t, t->frame + 1, false);
                break;
            }
            case 0x05:
                if (MovieClip* t = target()) gotoAndSet(t, t->frame - 1, false);
                break;
            case 0x06:
                if (MovieClip* t = target()) t->playing = true;
                break;
            case 0x07:
                if (MovieClip* t = target()) t->playing = false;
                break;
            case 0x08:  // ToggleQuality
            case 0x09:  // StopSounds
                break;
            case 0x0A: {  // Add (numbers only)
                auto [x, b] = popNumbers();
                push(x + b);
                break;
            }
            case 0x0B: {
                auto [x, b] = popNumbers();
                push(x - b);
                break;
            }
            case 0x0C: {
                auto [x, b] = popNumbers();
                push(x * b);
                break;
            }
            case 0x0D: {  // Divide
                auto [x, b] = popNumbers();
                if (b == 0 && v < 5)
                    push(std::string("#ERROR#"));
                else
                    push(x / b);
                break;
            }
            case 0x0E: {  // Equals (numbers): the right side is converted first
                Value right = pop(), left = pop();
                double b = m_.toNumber(right), x = m_.toNumber(left);
                pushBool(x == b);
                break;
            }
            case 0x0F: {  // Less (numbers)
                auto [x, b] = popNumbers();
                pushBool(x < b);
                break;
            }
            case 0x10: {  // And
                bool b = m_.toBoolean(pop()), x = m_.toBoolean(pop());
                pushBool(x && b);
                break;
            }
            case 0x11: {
                bool b = m_.toBoolean(pop()), x = m_.toBoolean(pop());
                pushBool(x || b);
                break;
            }
            case 0x12:
                pushBool(!m_.toBoolean(pop()));
                break;
            case 0x13: {  // StringEquals
                std::string b = popString(), x = popString();
                pushBool(x == b);
                break;
            }
            case 0x14:  // StringLength
            case 0x31:
                push(double(utf16Length(popString())));
                break;
            case 0x15:  // StringExtract
            case 0x35: {
                double count = popNumber(), index = popNumber();
                std::string s = popString();
                push(utf8Substr(s, index - 1, count));
                break;
            }
            case 0x17:
                pop();
                break;
            case 0x18: {  // ToInteger
                double d = popNumber();
                push(double(toInt32(d)));
                break;
            }
            case 0x1C: {  // GetVariable
                std::string name = popString();
                push(getVariable(name));
                break;
            }
            case 0x1D: {  // SetVariable
                Value val = pop();
                setVariable(popString(), val);
                break;
            }
            case 0x20: {  // SetTarget2
                Value t = pop();
                if (t.isObject() && t.object->kind == ObjectKind::Clip) {
                    DisplayObject* d = t.object->clip.get();
                    setTarget(d ? clipByNames(*d) : nullptr);
                } else if (std::string s = m_.toString(t); s.empty()) {
                    resetTarget();
                } else {
                    setTarget(clipForTarget(s));
                }
                break;
            }
            case 0x21: {  // StringAdd
                std::string b = popString(), x = popString();
                push(x + b);
                break;
            }
            case 0x22: {  // GetProperty
                double index = popNumber();
                Value t = pop();
                DisplayObject* d = targetOf(t);
                push(d && std::isfinite(index)
                         ? getClipProperty(m_, *d, int(std::clamp(index, -1.0, 1e6)))
                         : Value());
                break;
            }
            case 0x23: {  // SetProperty
                Value val = pop();
                double index = popNumber();
                Value t = pop();
                if (DisplayObject* d = targetOf(t); d && std::isfinite(index))
                    setClipProperty(m_, *d, int(std::clamp(index, -1.0, 1e6)), val);
                break;
            }
            case 0x24: {  // CloneSprite
                // The source and the name are converted before the depth.
                Value depthValue = pop(), nameValue = pop(), source = pop();
                DisplayObject* d = targetOf(source);
                std::string name = m_.toString(nameValue);
                double depth = m_.toNumber(depthValue);
                if (d) duplicateClip(m_, *d, name, depth);
                break;
            }
            case 0x25: {  // RemoveSprite
                if (DisplayObject* d = targetOf(pop())) removeClip(m_, *d);
                break;
            }
            case 0x26:  // Trace
                m_.trace(traceText(pop()));
                break;
            case 0x27: {  // StartDrag: target, lock, constrain [x1 y1 x2 y2]
                Value target = pop();
                bool lock = m_.toBoolean(pop());
                std::vector<Value> bounds;
                if (m_.toBoolean(pop())) {
                    bounds.resize(4);
                    for (int i = 3; i >= 0; --i) bounds[size_t(i)] = pop();
                }
                if (DisplayObject* d = targetOf(target)) startDrag(m_, *d, lock, bounds);
                break;
            }
            case 0x28:  // EndDrag
                m_.stage().interaction().stopDrag();
                break;
            case 0x29: {  // StringLess
                std::string b = popString(), x = popString();
                pushBool(stringLess(x, b));
                break;
            }
            case 0x68: {  // StringGreater
                std::string b = popString(), x = popString();
                pushBool(stringLess(b, x));
                break;
            }
            case 0x2A:  // Throw
                throw ScriptThrow{pop()};
            case 0x2B: {  // CastOp
                Value obj = pop();
                Value ctor = pop();
                if (obj.isObject() && ctor.isObject() && m_.instanceOf(obj.object, ctor.object))
                    push(obj);
                else
                    push(Value::null());
                break;
            }
            case 0x2C: {  // ImplementsOp
                Value ctor = pop();
                std::vector<Value> ifaces = popArgs();
                if (ctor.isObject()) {
                    Value proto = m_.get(ctor.object, "prototype");
                    if (proto.isObject()) proto.object->interfaces = m_.newArray(ifaces);
                }
                break;
            }
            case 0x30: {  // RandomNumber
                double max = popNumber();
                int n = std::isfinite(max) ? int(std::clamp(max, 0.0, 2147483647.0)) : 0;
                push(n > 0 ? std::floor(m_.random() * n) : 0.0);
                break;
            }
            case 0x32:
            case 0x36: {  // CharToAscii
                std::string s = popString();
                push(s.empty() ? 0.0 : double(utf8First(s)));
                break;
            }
            case 0x33:
            case 0x37: {  // AsciiToChar
                double d = popNumber();
                push(utf8Encode(uint32_t(toInt32(d)) & 0xFFFF));
                break;
            }
            case 0x34:  // GetTime
                push(double(m_.timeMs()));
                break;
            case 0x3A: {  // Delete
                std::string name = popString();
                Value obj = pop();
                pushBool(obj.isObject() && m_.remove(obj.object, name));
                break;
            }
            case 0x3B: {  // Delete2
                std::string name = popString();
                bool done = false;
                if (auto split = variableSplit(name, v)) {
                    Object* base = pathObject(name.substr(0, *split));
                    pushBool(base && m_.remove(base, name.substr(*split + 1)));
                    break;
                }
                for (auto it = cx_.scope.rbegin(); it != cx_.scope.rend() && !done; ++it)
                    if (*it && m_.has(*it, name)) {
                        done = m_.remove(*it, name);
                        break;
                    }
                pushBool(done);
                break;
            }
            case 0x3C: {  // DefineLocal
                Value val = pop();
                defineLocal(popString(), val);
                break;
            }
            case 0x41: {  // DefineLocal2
                std::string name = popString();
                Object* where = variableObject();
                auto split = cx_.activation ? std::nullopt : variableSplit(name, v);
                if (split) {  // "var /:x" declares x there (a function: a local so named)
                    where = pathObject(name.substr(0, *split));
                    name = name.substr(*split + 1);
                }
                if (where && !where->findOwn(m_.key(name))) m_.set(where, name, Value());
                break;
            }
            case 0x3D: {  // CallFunction
                std::string name = popString();
                std::vector<Value> args = popArgs();
                // A function runs on the scope object it was found on (a with
                // block's object, a clip, even a function's locals); one found
                // in the globals gets no this.
                Object* holder = nullptr;
                Value fn;
                if (!isPath(name)) {
                    fn = lookup(name, &holder).value_or(Value());
                } else if (auto split = variableSplit(name, v)) {  // "a.b.f()" runs on a.b
                    std::string member = name.substr(*split + 1);
                    holder = pathObject(name.substr(0, *split), &member);
                    if (holder) fn = m_.get(holder, member);
                } else {
                    fn = getVariable(name);
                }
                callMade_ = true;
                // super() called by name runs the superclass constructor, as a method call would.
                if (fn.isObject() && fn.object->kind == ObjectKind::Super) {
                    push(callMethodOn(fn, "", args));
                    break;
                }
                Value self;
                if (holder && holder != m_.global)
                    self = holder;
                else if (fn.isObject() && fn.object->native)
                    self = thisValue();  // a built-in works on the timeline's this
                push(m_.call(fn, self, args));
                break;
            }
            case 0x3E:  // Return
                return Outcome{Outcome::Kind::Return, pop(), 0};
            case 0x3F: {  // Modulo
                double b = popNumber(), x = popNumber();
                push(std::fmod(x, b));
                break;
            }
            case 0x40: {  // NewObject
                std::string name = popString();
                std::vector<Value> args = popArgs();
                callMade_ = true;
                push(construct(getVariable(name), args));
                break;
            }
            case 0x42: {  // InitArray
                // A count past what the stack holds makes no array: undefined, and
                // the stack is left as it was.
                if (!stack_.empty() && stack_.back().isNumber() &&
                    stack_.back().number > double(stack_.size() - 1)) {
                    pop();
                    push(Value());
                    break;
                }
                std::vector<Value> items = popArgs();
                Object* array = m_.newArray();
                for (size_t i = 0; i < items.size(); ++i)
                    m_.set(array, std::to_string(i), items[i]);
                push(array);
                break;
            }
            case 0x43: {  // InitObject
                double n = popNumber();
                size_t count = std::isfinite(n) && n > 0 ? size_t(std::min(n, 1e6)) : 0;
                std::vector<std::pair<std::string, Value>> pairs;
                for (size_t i = 0; i < count && !stack_.empty(); ++i) {
                    Value val = pop();
                    pairs.emplace_back(popString(), val);
                }
                Object* o = m_.newPlain();
                for (auto& [name, value] : pairs) m_.set(o, name, value);
                push(o);
                break;
            }
            case 0x44: {  // TypeOf
                push(m_.typeOf(pop()));
                break;
            }
            case 0x45: {  // TargetPath
                Value t = pop();
                if (t.isObject() && t.object->kind == ObjectKind::Clip && t.object->clip)
                    push(m_.targetPath(*t.object->clip.get(), v < 5));
                else
                    push(Value());
                break;
            }
            case 0x46: {  // Enumerate
                std::string name = popString();
                Value obj = getVariable(name);
                pushEnumeration(obj);
                break;
            }
            case 0x55:  // Enumerate2
                pushEnumeration(pop());
                break;
            case 0x47: {  // Add2
                Value b = pop(), x = pop();
                push(m_.add(x, b));
                break;
            }
            case 0x48: {  // Less2
                Value b = pop(), x = pop();
                Value r = m_.lessThan(x, b);
                push(r);
                break;
            }
            case 0x67: {  // Greater
                Value b = pop(), x = pop();
                push(m_.lessThan(b, x));
                break;
            }
            case 0x49: {  // Equals2
                Value b = pop(), x = pop();
                push(m_.looseEquals(x, b));
                break;
            }
            case 0x66: {  // StrictEquals
                Value b = pop(), x = pop();
                push(m_.strictEquals(x, b));
                break;
            }
            case 0x4A:
                push(popNumber());
                break;
            case 0x4B:
                push(popString());
                break;
            case 0x4C: {
                Value top = stack_.empty() ? Value() : stack_.back();
                push(top);
                break;
            }
            case 0x4D: {
                Value b = pop(), x = pop();
                push(b);
                push(x);
                break;
            }
            case 0x4E: {  // GetMember
                Value name = pop();
                Value obj = pop();
                push(getMemberOf(obj, m_.toString(name)));
                break;
            }
            case 0x4F: {  // SetMember
                Value val = pop();
                std::string name = popString();
                Value obj = pop();
                m_.setMember(obj, name, val);
                break;
            }
            case 0x50:
                push(popNumber() + 1);
                break;
            case 0x51:
                push(popNumber() - 1);
                break;
            case 0x52: {  // CallMethod
                Value nameValue = pop();
                Value obj = pop();
                std::vector<Value> args = popArgs();
                std::string name = nameValue.isUndefined() ? "" : m_.toString(nameValue);
                callMade_ = obj.isObject();
                push(callMethodOn(obj, name, args));
                break;
            }
            case 0x53: {  // NewMethod
                Value nameValue = pop();
                Value obj = pop();
                std::vector<Value> args = popArgs();
                std::string name = nameValue.isUndefined() ? "" : m_.toString(nameValue);
                Value ctor = name.empty() ? obj : m_.getMember(obj, name);
                callMade_ = obj.isObject();
                push(construct(ctor, args));
                break;
            }
            case 0x54: {  // InstanceOf
                Value ctor = pop();
                Value obj = pop();
                pushBool(obj.isObject() && ctor.isObject() &&
                         m_.instanceOf(obj.object, ctor.object));
                break;
            }
            case 0x60:
            case 0x61:
            case 0x62:
            case 0x63:
            case 0x64:
            case 0x65: {
                int32_t b = toInt32(popNumber()), x = toInt32(popNumber());
                double r = 0;
                switch (a.code) {
                    case 0x60:
                        r = x & b;
                        break;
                    case 0x61:
                        r = x | b;
                        break;
                    case 0x62:
                        r = x ^ b;
                        break;
                    case 0x63:
                        r = int32_t(uint32_t(x) << (b & 31));
                        break;
                    case 0x64:
                        r = x >> (b & 31);
                        break;
                    default:
                        r = double(uint32_t(x) >> (b & 31));
                        break;
                }
                push(r);
                break;
            }
            case 0x69: {  // Extends
                Value super = pop();
                Value sub = pop();
                if (sub.isObject() && super.isObject()) {
                    Object* proto = m_.newObject(nullptr);
                    Value superProto = m_.get(super.object, "prototype");
                    proto->proto = superProto.isObject() ? superProto.object : nullptr;
                    m_.defineOwn(proto, "__constructor__", super, propFlags::DontEnum);
                    m_.defineOwn(sub.object, "prototype", proto,
                                 propFlags::DontEnum | propFlags::DontDelete);
                }
                break;
            }
            case 0x81:  // GotoFrame
                gotoAndSet(target(), body.u16(), false);
                break;
            case 0x83: {  // GetURL: nothing leaves the player
                std::string url = body.string();
                std::string window = body.string();
                m_.diagnostic("GetURL refused: " + url.substr(0, 80));
                break;
            }
            case 0x87: {  // StoreRegister
                if (Value* slot = registerSlot(body.u8()))
                    *slot = stack_.empty() ? Value() : stack_.back();
                break;
            }
            case 0x88: {  // ConstantPool
                auto pool = std::make_shared<std::vector<std::string>>();
                size_t n = body.u16();
                for (size_t i = 0; i < n && !body.atEnd(); ++i) pool->push_back(body.string());
                cx_.pool = pool;
                break;
            }
            case 0x8A: {  // WaitForFrame
                int frame = body.u16();
                int skip = body.u8();
                if (!frameLoaded(frame)) skipActions(in, skip);
                break;
            }
            case 0x8B: {  // SetTarget
                std::string path = body.string();
                if (path.empty())
                    resetTarget();
                else
                    setTarget(clipForTarget(path));
                break;
            }
            case 0x8C: {  // GoToLabel
                std::string label = body.string();
                if (MovieClip* t = target())
                    if (auto f = t->timeline->findLabel(label)) gotoAndSet(t, *f, false);
                break;
            }
            case 0x8D: {  // WaitForFrame2
                int skip = body.u8();
                auto where = resolveFrame(pop(), 0);
                if (!where || !frameLoaded(where->second)) skipActions(in, skip);
                break;
            }
            case 0x8E:    // DefineFunction2
            case 0x9B: {  // DefineFunction
                uint16_t size = 0;
                size_t after = in.position();
                Object* f = defineFunction(body, a.code == 0x8E, code, after, size);
                in.seek(std::min(code.size(), after + size));
                const std::string& name = f->code->name;
                if (name.empty())
                    push(f);
                else
                    defineLocal(name, f);
                break;
            }
            case 0x8F:  // Try
                return tryBlock(body, in, code, to);
            case 0x94: {  // With
                uint16_t size = body.u16();
                Value obj = pop();
                size_t start = in.position();
                size_t end = std::min(to, start + size);
                if (obj.isNullish()) {  // with(undefined) and with(null) skip their block
                    in.seek(end);
                    break;
                }
                Object* o = obj.isObject() ? obj.object : m_.toObject(obj);
                cx_.scope.push_back(o);
                Outcome out;
                try {
                    out = execute(code, start, end);
                } catch (...) {
                    cx_.scope.pop_back();
                    throw;
                }
                cx_.scope.pop_back();
                if (out.kind != Outcome::Kind::Normal) return out;
                in.seek(end);
                break;
            }
            case 0x96:
                pushValues(body);
                break;
            case 0x99: {  // Jump
                int offset = body.s16();
                return jumpTo(int64_t(in.position()) + offset, code);
            }
            case 0x9D: {  // If
                int offset = body.s16();
                if (m_.toBoolean(pop())) return jumpTo(int64_t(in.position()) + offset, code);
                break;
            }
            case 0x9A: {  // GetURL2: every load answers as failed
                uint8_t flags = body.u8();
                pop();
                std::string url = popString();
                (void)flags;
                m_.diagnostic("GetURL2 refused: " + url.substr(0, 80));
                break;
            }
            case 0x9E: {  // Call
                callFrame(pop());
                break;
            }
            case 0x9F: {  // GotoFrame2
                uint8_t flags = body.u8();
                int bias = (flags & 2) ? body.u16() : 0;
                if (auto where = resolveFrame(pop(), bias))
                    gotoAndSet(where->first, where->second, flags & 1);
                break;
            }
            default:
                break;  // unknown: skipped by its length
        }
        return std::nullopt;
    }

    Outcome jumpTo(int64_t to, std::span<const uint8_t> code) {
        if (to < 0 || size_t(to) > code.size()) to = int64_t(code.size());
        return Outcome{Outcome::Kind::Jump, {}, size_t(to)};
    }

    // Logical results are booleans in every version; SWF 4 prints them as 1 and 0.
    void pushBool(bool b) { push(b); }

    std::string traceText(const Value& val) {
        if (val.isUndefined()) return "undefined";
        return m_.toString(val);
    }

    DisplayObject* targetOf(const Value& t) {
        if (t.isObject() && t.object->kind == ObjectKind::Clip) return t.object->clip.get();
        std::string s = m_.toString(t);
        if (cx_.targetMissing) return s.empty() ? nullptr : m_.resolveTarget(nullptr, s);
        DisplayObject* from = targetObject() ? targetObject() : cx_.original.get();
        if (s.empty()) return from;
        return m_.resolveTarget(from, s);
    }

    Value getMemberOf(const Value& obj, const std::string& name) {
        if (obj.isObject() && obj.object->kind == ObjectKind::Super)
            return m_.get(obj.object->proto, name);
        return m_.getMember(obj, name);
    }

    Value construct(const Value& ctor, std::span<Value> args) {
        if (!ctor.isObject() || !ctor.object->callable()) return {};
        Object* f = ctor.object;
        if (f->nativeConstruct || f->native) return m_.construct(ctor, args);
        Value protoValue = m_.get(f, "prototype");
        Object* obj = m_.newObject(protoValue.isObject() ? protoValue.object : m_.objectProto);
        m_.defineOwn(obj, "__constructor__", f, propFlags::DontEnum);
        if (cx_.version < 7) m_.defineOwn(obj, "constructor", f, propFlags::DontEnum);
        callScript(f, Value(obj), args, obj->proto);
        return obj;
    }

    void pushEnumeration(const Value& obj) {
        push(Value());  // the end marker
        if (!obj.isObject()) return;
        std::vector<std::string> names = m_.enumerate(obj.object);
        for (auto it = names.rbegin(); it != names.rend(); ++it) push(*it);
    }

    void pushValues(ByteReader& body) {
        while (!body.atEnd()) {
            switch (body.u8()) {
                case 0:
                    push(body.string());
                    break;
                case 1:
                    push(double(body.f32()));
                    break;
                case 2:
                    push(Value::null());
                    break;
                case 3:
                    push(Value());
                    break;
                case 4: {
                    Value* slot = registerSlot(body.u8());
                    push(slot ? *slot : Value());
                    break;
                }
                case 5:
                    push(body.u8() != 0);
                    break;
                case 6:
                    push(body.f64());
                    break;
                case 7:
                    push(double(body.s32()));
                    break;
                case 8:
                    pushConstant(body.u8());
                    break;
                case 9:
                    pushConstant(body.u16());
                    break;
                default:
                    return;
            }
        }
    }

    void pushConstant(size_t i) {
        if (cx_.pool && i < cx_.pool->size())
            push((*cx_.pool)[i]);
        else
            push(Value());
    }

    std::optional<Outcome> tryBlock(ByteReader& body, ActionReader& in,
                                    std::span<const uint8_t> code, size_t to) {
        uint8_t flags = body.u8();
        uint16_t trySize = body.u16(), catchSize = body.u16(), finallySize = body.u16();
        bool catchInRegister = flags & 4;
        std::string catchName;
        uint8_t catchRegister = 0;
        if (catchInRegister)
            catchRegister = body.u8();
        else
            catchName = body.string();
        size_t tryStart = in.position();
        size_t catchStart = std::min(to, tryStart + trySize);
        size_t finallyStart = std::min(to, catchStart + catchSize);
        size_t end = std::min(to, finallyStart + finallySize);
        size_t scopeDepth = cx_.scope.size();
        size_t stackDepth = stack_.size();
        Outcome out;
        std::optional<ScriptThrow> pending;
        try {
            out = execute(code, tryStart, catchStart);
        } catch (const ScriptThrow& t) {
            m_.countOps(kMalformedActionCost);  // a throw costs as much as a broken action
            cx_.scope.resize(scopeDepth);
            // What the try block pushed is dropped; what it popped stays popped.
            if (stack_.size() > stackDepth) stack_.resize(stackDepth);
            if (flags & 1) {
                if (catchInRegister) {
                    if (Value* slot = registerSlot(catchRegister)) *slot = t.value;
                } else {
                    defineLocal(catchName, t.value);
                }
                try {
                    out = execute(code, catchStart, finallyStart);
                } catch (const ScriptThrow& again) {
                    pending = again;
                }
            } else {
                pending = t;
            }
        }
        if (flags & 2) {
            Outcome fin = execute(code, finallyStart, end);
            if (fin.kind != Outcome::Kind::Normal) return fin;
        }
        if (pending) throw *pending;
        if (out.kind != Outcome::Kind::Normal) return out;
        in.seek(end);
        return std::nullopt;
    }

    void callFrame(const Value& frameValue) {
        auto where = resolveFrame(frameValue, 0);
        if (!where) return;
        auto [clip, frame] = *where;
        if (frame < 0 || frame >= clip->timeline->frameCount()) return;
        Machine::CallScope scope(m_);
        for (const FrameScript& script : clip->timeline->frame(frame).scripts)
            if (script.kind == FrameScript::Kind::DoAction)
                Interpreter::runBlock(m_, *clip, script.actions);
    }

    static std::string utf8Substr(const std::string& s, double start, double count) {
        if (!std::isfinite(start) || start < 0) start = 0;
        if (!std::isfinite(count) || count < 0) count = 1e9;
        start = std::min(start, 1e15);  // past any string; keeps the casts defined
        count = std::min(count, 1e15);
        size_t i = 0, ch = 0, from = s.size(), till = s.size();
        for (; i <= s.size(); ++i) {
            if (i == s.size() || (static_cast<unsigned char>(s[i]) & 0xC0) != 0x80) {
                if (ch == size_t(start)) from = std::min(from, i);
                if (ch == size_t(start) + size_t(count)) {
                    till = i;
                    break;
                }
                ++ch;
            }
        }
        if (from >= s.size()) return "";
        return s.substr(from, till - from);
    }
    static uint32_t utf8First(const std::string& s) {
        unsigned char c = static_cast<unsigned char>(s[0]);
        if (c < 0x80 || s.size() < 2) return c;
        if ((c & 0xE0) == 0xC0) return ((c & 0x1Fu) << 6) | (s[1] & 0x3Fu);
        if ((c & 0xF0) == 0xE0 && s.size() >= 3)
            return ((c & 0x0Fu) << 12) | ((s[1] & 0x3Fu) << 6) | (s[2] & 0x3Fu);
        return c;
    }

public:
    static std::string utf8Encode(uint32_t c) {
        std::string out;
        if (c == 0) return out;
        if (c < 0x80) {
            out += char(c);
        } else if (c < 0x800) {
            out += char(0xC0 | (c >> 6));
            out += char(0x80 | (c & 0x3F));
        } else {
            out += char(0xE0 | (c >> 12));
            out += char(0x80 | ((c >> 6) & 0x3F));
            out += char(0x80 | (c & 0x3F));
        }
        return out;
    }

private:
    Machine& m_;
    Context& cx_;
    MovieClip* callerClip_;  // the running target of the code that started this run
    bool startedOnClip_ = cx_.original.get() != nullptr;
    bool callMade_ = false;  // the last action called or constructed something
    std::vector<Value> stack_;
};

}  // namespace

Object* makeSuper(Machine& m, Object* thisObj, Object* home) {
    Object* s = m.newObject(home ? home->proto : nullptr);
    s->kind = ObjectKind::Super;
    s->superThis = thisObj;
    s->superHome = home;
    return s;
}

void Interpreter::runBlock(Machine& m, MovieClip& clip, std::span<const uint8_t> code) {
    Context cx;
    cx.version = m.version();
    Object* clipObj = m.clipObject(clip);
    cx.scope = {m.global, clipObj};
    cx.targetSlot = 1;
    cx.self = clipObj;
    cx.original = clip.handle();
    cx.target = clip.handle();
    cx.defaultVars = clipObj;
    std::vector<Value>* outerBlockRegisters = std::exchange(m.blockRegisters, &cx.registers);
    Run run(m, cx);
    try {
        run.execute(code, 0, code.size());
    } catch (const ScriptThrow& t) {
        // Uncaught: the block ends, and the player says so in the trace.
        m.reportUncaught(t.value);
    } catch (...) {
        m.blockRegisters = outerBlockRegisters;
        throw;
    }
    m.blockRegisters = outerBlockRegisters;
}

Value Interpreter::callFunction(Machine& m, Object* fn, const Value& self, std::span<Value> args,
                                Object* home, bool keepNoThis) {
    const FunctionCode& fc = *fn->code;
    Context cx;
    cx.version = fc.version;
    cx.pool = fc.pool;
    cx.callee = fn;
    cx.scope = fn->scope;
    DisplayObject* base = fn->baseClip.get();
    if (!base && !fc.basePath.empty()) {
        // The function's clip was removed: a clip now at its path stands in,
        // else the clip it is called on, else the root.
        base = m.resolveTarget(nullptr, fc.basePath);
        Object* selfObj = self.isObject() ? self.object : nullptr;
        if (!base && selfObj && selfObj->kind == ObjectKind::Clip) base = selfObj->clip.get();
        if (!base) base = &m.stage().root();
        cx.original = base->handle();
    } else {
        cx.original = fn->baseClip;
    }
    if (fc.version < 6) {
        // SWF 5 functions close over nothing: they see the globals and the
        // clip they are called on, else the caller's target (or the clip
        // they were defined on).
        Object* selfClip = self.isObject() ? self.object : nullptr;
        if (selfClip && selfClip->kind == ObjectKind::Clip && selfClip->clip.get())
            cx.original = selfClip->clip;
        else if (MovieClip* caller = m.currentClip())
            cx.original = caller->handle();
        base = cx.original.get();
        cx.scope = {m.global};
        if (base) cx.scope.push_back(m.clipObject(*base));
    }
    Object* activation = m.newObject(nullptr);
    activation->kind = ObjectKind::Activation;
    cx.scope.push_back(activation);
    cx.activation = activation;
    cx.target = cx.original;
    for (Object* o : cx.scope)
        if (o && o->kind == ObjectKind::Clip) cx.defaultVars = o;
    if (!cx.defaultVars) cx.defaultVars = base ? m.clipObject(*base) : m.rootClipObject();
    Object* thisObj = self.isObject() ? self.object : nullptr;
    cx.self = self.isNullish() && !keepNoThis ? Value(cx.defaultVars) : self;
    if (!thisObj) thisObj = cx.self.isObject() ? cx.self.object : nullptr;
    if (!home && thisObj) home = thisObj->proto;
    cx.superObj = thisObj ? makeSuper(m, thisObj, home) : nullptr;

    Object* arguments = nullptr;
    auto argumentsObject = [&]() {
        if (!arguments) {
            arguments = m.newArray(std::vector<Value>(args.begin(), args.end()));
            m.defineOwn(arguments, "callee", fn, propFlags::DontEnum);
            Object* caller = m.runningFunction;
            m.defineOwn(arguments, "caller", caller ? Value(caller) : Value::null(),
                        propFlags::DontEnum);
        }
        return arguments;
    };
    if (fc.isFunction2) {
        cx.registers.assign(std::max<size_t>(fc.registerCount, 1), Value());
        size_t r = 1;
        auto preload = [&](Value v) {
            if (r < cx.registers.size()) cx.registers[r] = std::move(v);
            ++r;
        };
        // A preloaded this, arguments or super takes its register even when
        // suppressed (this and super are then undefined there; arguments is
        // still loaded), and is no longer reachable by name.
        if (fc.flags & PreloadThis) preload(fc.flags & SuppressThis ? Value() : cx.self);
        if (fc.flags & PreloadArguments) preload(argumentsObject());
        if (fc.flags & PreloadSuper)
            preload(cx.superObj && !(fc.flags & SuppressSuper) ? Value(cx.superObj) : Value());
        // Without this by name, the function sees the timeline's (SWF 5: none).
        if (fc.flags & (PreloadThis | SuppressThis))
            cx.self = fc.version < 6 ? Value() : Value(cx.defaultVars);
        if (fc.flags & (PreloadSuper | SuppressSuper)) cx.superObj = nullptr;
        // _global's register comes before _parent's.
        if (fc.flags & PreloadRoot) preload(m.rootClipObject());
        if (fc.flags & PreloadGlobal) preload(m.global);
        if (fc.flags & PreloadParent) {
            DisplayObject* p = base ? base->parent : nullptr;
            preload(p ? Value(m.clipObject(*p)) : Value());
        }
        if (!(fc.flags & (PreloadArguments | SuppressArguments)))
            m.defineOwn(activation, "arguments", argumentsObject());
    } else {
        m.defineOwn(activation, "arguments", argumentsObject());
    }
    for (size_t i = 0; i < fc.params.size(); ++i) {
        Value v = i < args.size() ? args[i] : Value();
        auto& [name, reg] = fc.params[i];
        if (fc.isFunction2 && reg != 0) {
            if (reg < cx.registers.size()) cx.registers[reg] = v;
        } else {
            m.defineOwn(activation, name, v);
        }
    }
    struct Running {
        Object*& slot;
        Object* outer;
        ~Running() { slot = outer; }
    } running{m.runningFunction, std::exchange(m.runningFunction, fn)};
    Run run(m, cx);
    Outcome out = run.execute(fc.body, 0, fc.body.size());
    return out.kind == Outcome::Kind::Return ? out.value : Value();
}

// Used by String.fromCharCode.
std::string encodeCharCode(uint32_t c) { return Run::utf8Encode(c); }

}  // namespace swf::avm1
