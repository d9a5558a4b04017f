/*
 * Runs a block of action bytecode on a movie clip, as a small stack machine. runActionBlock makes
 * a Runner, whose run takes one record at a time and hands it to step, which moves the stack, the
 * target clip or the reading position. An action can remove clips from the stage, so run checks
 * its handles after every step before it touches a clip again. The action counter belongs to the
 * caller and is shared with called frames, so endless loops stop at the limit.
 */
#include "ActionRunner.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "../MovieFile.h"
#include "../display/Stage.h"
#include "../io/ByteReader.h"

namespace swf {

namespace {

// Comes first in the variant, so a default Value is undefined.
struct Undefined {};
using Value = std::variant<Undefined, double, std::string, bool>;

// Pushes beyond this are dropped, so a looping script cannot grow the stack without end.
constexpr size_t kMaxStack = 4096;
// A frame may call itself; this bounds the native recursion that follows.
constexpr int kMaxCallDepth = 16;

// Codes from 0x80 up carry a length and a body; lower ones are a single byte and work on the stack
// or the target.
enum : uint8_t {
    NextFrame = 0x04,
    PreviousFrame = 0x05,
    Play = 0x06,
    Stop = 0x07,
    Not = 0x12,
    Pop = 0x17,
    SetTarget2 = 0x20,
    Trace = 0x26,
    GotoFrame = 0x81,
    GetUrl = 0x83,
    ConstantPool = 0x88,
    WaitForFrame = 0x8A,
    SetTarget = 0x8B,
    GotoLabel = 0x8C,
    WaitForFrame2 = 0x8D,
    Push = 0x96,
    Jump = 0x99,
    GetUrl2 = 0x9A,
    If = 0x9D,
    Call = 0x9E,
    GotoFrame2 = 0x9F,
};

// Any string that is not empty counts as true, even "0"; NaN and undefined count as false.
bool truthy(const Value& v) {
    if (auto d = std::get_if<double>(&v)) return *d != 0 && !std::isnan(*d);
    if (auto b = std::get_if<bool>(&v)) return *b;
    if (auto s = std::get_if<std::string>(&v)) return !s->empty();
    return false;
}

// A number as scripts print it: integers without a point, others with up to
// 15 significant digits.
std::string numberText(double d) {
    if (std::isnan(d)) return "NaN";
    if (std::isinf(d)) return d > 0 ? "Infinity" : "-Infinity";
    // Negative zero also equals 0 and would otherwise print as "-0".
    if (d == 0) return "0";
    char text[40];
    // Fifteen digits hide binary rounding: 0.1 + 0.2 prints as 0.3.
    std::snprintf(text, sizeof text, "%.15g", d);
    return text;
}

// What trace prints for a value; undefined prints as "undefined" in every version.
std::string traceText(const Value& v) {
    if (auto d = std::get_if<double>(&v)) return numberText(*d);
    if (auto b = std::get_if<bool>(&v)) return *b ? "true" : "false";
    if (auto s = std::get_if<std::string>(&v)) return *s;
    return "undefined";
}

// One run of one block. `self_` is the clip the block belongs to and stays fixed; `target_` is the
// clip that actions work on and may be null. The stack and constants start empty with each Runner.
class Runner {
public:
    Runner(Stage& stage, MovieClip& clip, size_t& budget, int depth = 0)
        : stage_(stage),
          self_(clip),
          target_(&clip),
          budget_(budget),
          depth_(depth),
          selfHandle_(clip.handle()),
          targetHandle_(clip.handle()) {}

    void run(std::span<const uint8_t> block) {
        ActionReader in(block);
        ActionRecord a;
        while (budget_ < kMaxActionsPerTick && in.next(a)) {
            // Counted before the step, so actions that fail use up the budget too.
            ++budget_;
            try {
                step(a, in, block.size());
            } catch (const Error&) {
                // A malformed action body is stepped over.
            }
            // A goto may have removed this clip (its actions end) or the target.
            if (!selfHandle_) return;
            // A lost target becomes no target rather than `self_`, so playback actions do nothing
            // until a SetTarget.
            if (!targetHandle_) setTarget(nullptr);
        }
    }

private:
    // Only movie clips can be targets; a path to anything else targets nothing.
    void setTarget(DisplayObject* obj) {
        // Pointer and handle must always change together, or run would check the wrong clip.
        target_ = obj ? obj->asClip() : nullptr;
        targetHandle_ = target_ ? target_->handle() : DisplayHandle();
    }

    // An empty stack gives undefined instead of failing, so a script that pops too much goes on.
    Value pop() {
        if (stack_.empty()) return Undefined{};
        Value v = std::move(stack_.back());
        stack_.pop_back();
        return v;
    }
    void push(Value v) {
        if (stack_.size() < kMaxStack) stack_.push_back(std::move(v));
    }

    // Accepts a null clip, which GotoFrame relies on when nothing is targeted.
    void gotoAndSet(MovieClip* clip, int frame, bool play) {
        if (!clip) return;
        stage_.gotoFrame(*clip, frame);
        clip->playing = play;
    }

    // Whether a frame counts as loaded: every frame of a movie is, once read.
    bool loaded(int frame) const { return target_ && frame < target_->timeline->frameCount(); }

    // Counts records, not bytes, and stops early at the end of the block.
    void skipActions(ActionReader& in, int count) {
        ActionRecord skipped;
        for (int i = 0; i < count && in.next(skipped); ++i) {
        }
    }

    // The clip and 0-based frame a pushed value names: a number (1-based) or
    // a string "label", "3", "path:label" or "path:3".
    std::optional<std::pair<MovieClip*, int>> resolveFrame(const Value& v, int bias) {
        if (!target_) return std::nullopt;
        if (auto d = std::get_if<double>(&v)) {
            if (!std::isfinite(*d)) return std::nullopt;
            // Clamped before the cast, since converting a double outside int's range is undefined.
            // Frame 3 with a bias of 10 becomes 3 - 1 + 10 = 12.
            return std::pair{target_, int(std::clamp(*d, -1e6, 1e6)) - 1 + bias};
        }
        auto s = std::get_if<std::string>(&v);
        if (!s) return std::nullopt;
        MovieClip* clip = target_;
        std::string frame = *s;
        // Splits at the last colon: "menu:3" is frame index 2 of the clip "menu".
        if (size_t colon = s->rfind(':'); colon != std::string::npos) {
            DisplayObject* named = stage_.resolvePath(*target_, s->substr(0, colon));
            clip = named ? named->asClip() : nullptr;
            frame = s->substr(colon + 1);
        }
        if (!clip) return std::nullopt;
        char* end = nullptr;
        long n = std::strtol(frame.c_str(), &end, 10);
        // The whole text must be a number, so "3a" is looked up as a label. Empty text would also
        // leave `end` at the terminator, hence the first test.
        if (!frame.empty() && end && *end == 0)
            return std::pair{clip, int(std::clamp(n, -1000000L, 1000000L)) - 1 + bias};
        // Labels already map to 0-based frames, so nothing is subtracted.
        if (auto f = clip->timeline->findLabel(frame)) return std::pair{clip, *f};
        return std::nullopt;
    }

    // Call: runs a frame's actions in place, without going there.
    void callFrame(const Value& v) {
        auto where = resolveFrame(v, 0);
        if (!where || depth_ >= kMaxCallDepth) return;
        auto [clip, frame] = *where;
        if (frame < 0 || frame >= clip->timeline->frameCount()) return;
        for (const FrameScript& script : clip->timeline->frame(frame).scripts) {
            // Init actions belong to setting up a sprite, not to playing the frame.
            if (script.kind != FrameScript::Kind::DoAction) continue;
            // The nested run has its own stack, constants and target but spends the same budget.
            Runner nested(stage_, *clip, budget_, depth_ + 1);
            nested.run(script.actions);
            if (!selfHandle_) return;
        }
    }

    void step(const ActionRecord& a, ActionReader& in, size_t blockSize) {
        ByteReader body(a.body);
        switch (a.code) {
            case NextFrame:
                if (target_) gotoAndSet(target_, target_->frame + 1, false);
                break;
            case PreviousFrame:
                if (target_) gotoAndSet(target_, target_->frame - 1, false);
                break;
            case Play:
                if (target_) target_->playing = true;
                break;
            case Stop:
                if (target_) target_->playing = false;
                break;
            case GotoFrame:
                gotoAndSet(target_, body.u16(), false);
                // The number in this record is already 0-based, unlike frame numbers taken from
                // the stack.
                break;
            case GotoLabel: {
                std::string label = body.string();
                if (target_ && target_->timeline)
                    if (auto f = target_->timeline->findLabel(label))
                        gotoAndSet(target_, *f, false);
                break;
            }
            case GotoFrame2: {
                uint8_t flags = body.u8();
                // The bias is stored only when bit 1 is set; bit 0 says whether the clip plays on.
                int bias = (flags & 2) ? body.u16() : 0;
                if (auto where = resolveFrame(pop(), bias))
                    gotoAndSet(where->first, where->second, flags & 1);
                break;
            }
            case WaitForFrame: {
                int frame = body.u16();
                int skip = body.u8();
                // With no target nothing counts as loaded, so the actions are skipped.
                if (!loaded(frame)) skipActions(in, skip);
                break;
            }
            case WaitForFrame2: {
                int skip = body.u8();
                Value v = pop();
                double d = std::holds_alternative<double>(v) ? std::get<double>(v) : 0;
                int frame = std::isfinite(d) ? int(std::clamp(d, -1e6, 1e6)) - 1 : 0;
                if (!loaded(frame)) skipActions(in, skip);
                break;
            }
            case SetTarget: {
                std::string path = body.string();
                // Paths start from `self_`, not from the current target, so successive SetTargets
                // do not build on each other. An empty path returns to `self_`.
                setTarget(path.empty() ? &self_ : stage_.resolvePath(self_, path));
                break;
            }
            case SetTarget2: {
                Value v = pop();
                auto s = std::get_if<std::string>(&v);
                setTarget(!s || s->empty() ? &self_ : stage_.resolvePath(self_, *s));
                break;
            }
            case Push:
                // One record can push several values, each a type byte and its data: 07 05 00 00
                // 00 05 01 pushes 5, then true.
                while (!body.atEnd()) {
                    switch (body.u8()) {
                        case 0:
                            push(body.string());
                            break;
                        case 1:
                            push(double(body.f32()));
                            break;
                        case 2:
                        case 3:
                            push(Undefined{});
                            break;
                        case 4:
                            // The register number must still be read, or it would be taken for the
                            // next type byte.
                            body.u8();
                            push(Undefined{});
                            break;  // registers: not kept yet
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
                            // The size of an unknown type is unknown, so the rest of the record
                            // cannot be read; values already pushed stay.
                            return;
                    }
                }
                break;
            case Pop:
                pop();
                break;
            case Trace:
                stage_.trace(traceText(pop()));
                break;
            case Not:
                push(!truthy(pop()));
                break;
            case ConstantPool: {
                // A new pool replaces the old one whole. If the body ends early the pool is
                // shorter, and pushConstant gives undefined for the missing indices.
                constants_.clear();
                size_t n = body.u16();
                for (size_t i = 0; i < n && !body.atEnd(); ++i) constants_.push_back(body.string());
                break;
            }
            case Jump:
            case If: {
                int offset = body.s16();
                // Only If takes a value off the stack; the order of the test keeps Jump from
                // popping.
                if (a.code == If && !truthy(pop())) break;
                // The offset counts from the action after this one: with that at 20, an offset of
                // -12 leads to 8.
                int64_t to = int64_t(in.position()) + offset;
                // A target before the start is also sent to the end, which finishes the run.
                if (to < 0 || size_t(to) > blockSize) to = int64_t(blockSize);  // leaves the block
                in.seek(size_t(to));
                break;
            }
            case Call:
                callFrame(pop());
                break;
            case GetUrl2:
                // Takes off both operands, so later actions find the stack as they expect.
                pop();
                pop();
                break;
            case GetUrl:
            default:
                break;  // not run here; skipped by its length
        }
    }

    void pushConstant(size_t i) {
        if (i < constants_.size())
            push(constants_[i]);
        else
            push(Undefined{});
    }

    Stage& stage_;
    MovieClip& self_;
    MovieClip* target_;
    size_t& budget_;
    int depth_;  // frames called from frames
    DisplayHandle selfHandle_, targetHandle_;
    std::vector<Value> stack_;
    std::vector<std::string> constants_;
};

}  // namespace

// `budget` counts up by the actions run, so blocks given the same counter share one limit, and a
// counter already at the limit runs nothing.
void runActionBlock(Stage& stage, MovieClip& clip, std::span<const uint8_t> actions,
                    size_t& budget) {
    Runner(stage, clip, budget).run(actions);
}

}  // namespace swf
