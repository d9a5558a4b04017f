#pragma once
// The ActionScript 1 and 2 machine of a stage: the heap of script objects,
// the global object and built-in classes, the interpreter of action blocks,
// the collector and the limits that keep hostile scripts bounded. The stage
// hands it frame scripts, init actions and clip events to run.
#include <cstdint>
#include <map>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "../display/DisplayObject.h"
#include "Object.h"
#include "Value.h"

namespace swf {
class Stage;
}

namespace swf::avm1 {

// Limits for hostile scripts.
inline constexpr int kMaxCallDepth = 256;
inline constexpr size_t kMaxOperandStack = 100000;
inline constexpr size_t kMaxStringLength = size_t(16) << 20;
inline constexpr size_t kMaxObjects = 250000;
// What script objects and the text they hold may take in all (an estimate).
inline constexpr size_t kMaxScriptBytes = size_t(256) << 20;
inline constexpr uint64_t kOpsPerFrame = 20000000;  // about a second of work
// A watcher may write the property it watches: its nested calls stop at this
// depth and the innermost write is stored as it is.
inline constexpr int kMaxWatchDepth = 64;

// Thrown by a script's Throw: unwinds to the nearest try.
struct ScriptThrow {
    Value value;
};
// Thrown when a limit is reached: abandons the running scripts of the frame.
struct ScriptAbort {
    std::string why;
};

struct Interval {
    int id = 0;
    Value target;  // a function, or an object whose method is named
    std::string method;
    std::vector<Value> args;
    int64_t periodMs = 0;
    int64_t nextMs = 0;
    bool once = false;
};

class Machine {
public:
    Machine(Stage& stage, int version);
    ~Machine();
    Machine(const Machine&) = delete;
    Machine& operator=(const Machine&) = delete;

    int version() const { return version_; }
    Stage& stage() { return stage_; }

    // Entry points for the stage.
    void runFrameScript(MovieClip& clip, std::span<const uint8_t> actions);
    // A clip event's handler property (onEnterFrame, onLoad, ...).
    void callHandler(MovieClip& clip, const std::string& name);
    void tickStarted(int64_t timeMs);
    // Between frames: intervals due, then the collector if it is time.
    void frameEnded();
    void collect();

    // Objects.
    Object* newObject(Object* proto);
    Object* newPlain() { return newObject(objectProto); }
    Object* newArray(const std::vector<Value>& items = {});
    Object* newFunction(NativeFunction fn, Object* prototypeObject = nullptr);
    Object* newError(const std::string& message);
    Object* clipObject(DisplayObject& obj);
    size_t objectCount() const { return heap_.size(); }
    // The estimated memory of script objects and their properties' text.
    size_t scriptBytes() const { return bytes_; }
    // Counts `bytes` more against the cap (a bitmap's pixels, before they are
    // made); past it the frame's scripts are abandoned.
    void charge(size_t bytes);

    // Names.
    std::string key(const std::string& name) const;

    // Properties through the prototype chain, accessors and clips included.
    Value get(Object* obj, const std::string& name);
    void set(Object* obj, const std::string& name, const Value& v);
    // watch()/unwatch(): false when the callback is no function or nothing was watched.
    bool watch(Object* obj, const std::string& name, const Value& callback, const Value& userData);
    bool unwatch(Object* obj, const std::string& name);
    bool has(Object* obj, const std::string& name);
    Property* findProperty(Object* obj, const std::string& name, Object** owner = nullptr);
    bool remove(Object* obj, const std::string& name);
    bool visible(const Property& p) const;
    void defineOwn(Object* obj, const std::string& name, const Value& v, uint16_t flags = 0);
    // A member of any value: primitives read their class's prototype.
    Value getMember(const Value& base, const std::string& name);
    void setMember(const Value& base, const std::string& name, const Value& v);
    // Names in enumeration order (newest first), hidden ones left out.
    std::vector<std::string> enumerate(Object* obj);

    // Arrays.
    uint32_t arrayLength(Object* obj);
    Value arrayGet(Object* obj, uint32_t i) { return get(obj, std::to_string(i)); }
    void arrayPush(Object* obj, const Value& v) { set(obj, std::to_string(arrayLength(obj)), v); }
    std::vector<Value> arrayItems(Object* obj);
    void setArrayItems(Object* obj, const std::vector<Value>& items);

    // Calls.
    Value call(const Value& fn, const Value& self, std::span<Value> args);
    Value callMethod(const Value& self, const std::string& name, std::span<Value> args);
    Value construct(const Value& fn, std::span<Value> args);

    // Conversions that may run script code.
    Value toPrimitive(const Value& v, bool preferString = false);
    double toNumber(const Value& v);
    std::string toString(const Value& v);
    bool toBoolean(const Value& v);
    Object* toObject(const Value& v);
    std::string typeOf(const Value& v);
    bool looseEquals(const Value& a, const Value& b);
    bool strictEquals(const Value& a, const Value& b);
    // An object's value for comparisons (valueOf, or undefined without one).
    Value comparable(const Value& v);
    // Less for Less2 and Greater: undefined when either side is NaN.
    Value lessThan(const Value& a, const Value& b);
    Value add(const Value& a, const Value& b);
    bool instanceOf(Object* obj, Object* ctor);

    // Clips by path.
    // A clip's child as a member (none in SWF 4), and as a step of a target
    // path (whatever the case of its name, in every version).
    DisplayObject* childNamed(DisplayObject& parent, const std::string& name);
    DisplayObject* childByName(DisplayObject& parent, const std::string& name);
    DisplayObject* resolveTarget(DisplayObject* from, const std::string& path);
    std::string targetPath(DisplayObject& obj, bool slashes = false);
    Object* rootClipObject();

    // Output.
    void trace(const std::string& line);
    void diagnostic(const std::string& line);
    // The player's own trace line for an exception no script caught.
    void reportUncaught(const Value& v);
    // Runs `script` as the player runs an event's handlers: a script cut off
    // by a limit, or ended by a throw nobody caught, stops there (reported),
    // and what called it goes on.
    template <typename Script>
    void runReported(Script&& script) {
        try {
            script();
        } catch (const ScriptAbort& a) {
            diagnostic(a.why);
            callDepth = 0;
        } catch (const ScriptThrow& t) {
            callDepth = 0;
            reportUncaught(t.value);
        }
    }

    int64_t timeMs() const { return timeMs_; }
    double random();

    // The running interpreter's current target clip and this.
    MovieClip* currentClip() const;
    void setCurrentClip(MovieClip* c) { currentClip_ = c; }

    // Built-in objects.
    Object* global = nullptr;
    Object* objectProto = nullptr;
    Object* functionProto = nullptr;
    Object* arrayProto = nullptr;
    Object* stringProto = nullptr;
    Object* numberProto = nullptr;
    Object* booleanProto = nullptr;
    Object* clipProto = nullptr;
    Object* textFieldProto = nullptr;  // what text fields' script objects inherit
    Object* buttonProto = nullptr;     // what buttons' script objects inherit (SWF 6 on)
    Object* errorProto = nullptr;
    Object* objectCtor = nullptr;
    Object* arrayCtor = nullptr;

    // Intervals and timeouts.
    int addInterval(Interval iv);
    void clearInterval(int id);

    // Limits.
    void countOps(uint64_t n = 1);
    int callDepth = 0;
    // One call counted against the call depth for as long as it runs; at the
    // limit it throws ScriptAbort instead.
    class CallScope {
    public:
        explicit CallScope(Machine& m);
        ~CallScope() { --depth_; }
        CallScope(const CallScope&) = delete;
        CallScope& operator=(const CallScope&) = delete;

    private:
        int& depth_;
    };
    std::vector<Value>* blockRegisters = nullptr;  // the running action block's registers
    Object* runningFunction = nullptr;  // the script function now running (arguments.caller)
    int maxCallDepth = kMaxCallDepth;
    size_t maxScriptBytes = kMaxScriptBytes;
    bool abandoned = false;                            // the frame's scripts were abandoned
    std::map<std::string, Object*> registeredClasses;  // Object.registerClass
    std::vector<std::string> diagnostics;              // for tests

private:
    friend class Interpreter;
    void installBuiltins();
    void mark(Object* o, std::vector<Object*>& work);
    void markValue(const Value& v, std::vector<Object*>& work);
    // A write past any watcher.
    void assign(Object* obj, const std::string& name, const Value& v);
    // Memory accounting: chargeValue() aborts the frame's scripts past the cap.
    void chargeValue(const Value& v, const Value* replaced);
    static size_t measure(const Object& o);

    Stage& stage_;
    int version_;
    std::vector<std::unique_ptr<Object>> heap_;
    size_t collectAt_ = 10000;
    size_t bytes_ = 0;
    size_t collectBytesAt_ = size_t(16) << 20;
    int64_t timeMs_ = 0;
    uint64_t ops_ = 0;
    uint64_t random_ = 0x2545F4914F6CDD1DULL;
    MovieClip* currentClip_ = nullptr;
    std::vector<Interval> intervals_;
    int nextInterval_ = 1;
    std::vector<Object*> tempRoots_;
};

// Builtin installers, one per class.
void installObject(Machine& m);
void installFunction(Machine& m);
void installArray(Machine& m);
void installString(Machine& m);
void installNumberBoolean(Machine& m);
void installMath(Machine& m);
void installGlobals(Machine& m);
void installMovieClip(Machine& m);
void installSound(Machine& m);
// After a frame: onSoundComplete for each Sound object whose sound ended.
void deliverSoundCompletions(Machine& m);
void installAsBroadcaster(Machine& m);
void installKey(Machine& m);
void installMouse(Machine& m);
void installStageObject(Machine& m);
void installButtonEvents(Machine& m);  // enabled, useHandCursor, startDrag, focus
// A script's startDrag; `bounds` is empty or left, top, right, bottom in pixels.
void startDrag(Machine& m, DisplayObject& obj, bool lockCenter, std::span<const Value> bounds);
// AsBroadcaster.initialize(target), and a message to target's listeners.
void initializeBroadcaster(Machine& m, Object* target);
void broadcast(Machine& m, Object* source, const std::string& message, std::span<Value> args);
void installDate(Machine& m);
void installMovieClipLoader(Machine& m);
void installXml(Machine& m);
void installGeom(Machine& m);
void installColorClasses(Machine& m);
void installSystem(Machine& m);
void installTextField(Machine& m);
void installTextFormat(Machine& m);
void installTextSnapshot(Machine& m);  // and MovieClip.getTextSnapshot
void installSelection(Machine& m);
// Text fields bound to variables take their variables' values.
void syncBoundFields(Machine& m);
void installFilters(Machine& m);      // flash.filters
void installBitmapData(Machine& m);   // flash.display.BitmapData, MovieClip.attachBitmap
void installClipEffects(Machine& m);  // filters, blendMode, cacheAsBitmap, opaqueBackground

// Classes that would reach outside the player: every request fails here.
void installLoadVars(Machine& m);
void installContextMenu(Machine& m);  // ContextMenu, ContextMenuItem
void installExternalInterface(Machine& m);
void installFileReference(Machine& m);  // FileReference, FileReferenceList
void installPrintJob(Machine& m);
void installButton(Machine& m);  // after the clip classes it borrows from
void installLocalConnection(Machine& m);
void installAsNative(Machine& m);  // ASnative: last, it takes the other built-ins as they are

// Helpers for built-ins.
inline Value arg(std::span<Value> args, size_t i) { return i < args.size() ? args[i] : Value(); }
void defineMethod(Machine& m, Object* on, const std::string& name, NativeFunction fn);

}  // namespace swf::avm1
