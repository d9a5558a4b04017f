// Selection: the focus and the selected range of the focused text field.
// The focus itself is kept by the stage's interaction (swf/display/Interaction.h);
// Selection's listeners hear onSetFocus from there.
#include <algorithm>
#include <cmath>

#include "../../display/Interaction.h"
#include "../../display/Stage.h"
#include "../../display/TabOrder.h"
#include "../Machine.h"

namespace swf::avm1 {

namespace {

TextFieldModel* focusedField(Machine& m) {
    DisplayObject* d = m.stage().interaction().focus();
    if (!d || d->kind() != DisplayKind::EditText) return nullptr;
    return &static_cast<EditText*>(d)->model(m.stage().movie());
}

Value indexOrNone(Machine& m, size_t TextFieldModel::*member) {
    TextFieldModel* t = focusedField(m);
    return t ? Value(double(t->*member)) : Value(-1.0);
}

}  // namespace

void installSelection(Machine& m) {
    Object* selection = m.newPlain();
    m.defineOwn(m.global, "Selection", selection, propFlags::DontEnum);
    initializeBroadcaster(m, selection);
    auto method = [&](const char* name, NativeFunction f) {
        defineMethod(m, selection, name, std::move(f));
    };
    method("getFocus", [](Machine& m, Object*, std::span<Value>) -> Value {
        DisplayObject* d = m.stage().interaction().focus();
        return d ? Value(m.targetPath(*d)) : Value::null();
    });
    method("setFocus", [](Machine& m, Object*, std::span<Value> args) -> Value {
        Value target = arg(args, 0);
        DisplayObject* d = nullptr;
        if (target.isObject() && target.object->kind == ObjectKind::Clip)
            d = target.object->clip.get();
        else if (target.isString())
            d = m.resolveTarget(m.currentClip(), target.string);
        if (!d && !target.isNullish()) return false;
        if (d && !takesFocus(m.stage(), *d)) return false;
        // A text field given the focus, even again, has all its text selected.
        if (d && d->kind() == DisplayKind::EditText)
            static_cast<EditText*>(d)->model(m.stage().movie()).selectAll();
        m.stage().interaction().setFocus(d);
        return true;
    });
    method("getBeginIndex", [](Machine& m, Object*, std::span<Value>) -> Value {
        return indexOrNone(m, &TextFieldModel::selectionBegin);
    });
    method("getEndIndex", [](Machine& m, Object*, std::span<Value>) -> Value {
        return indexOrNone(m, &TextFieldModel::selectionEnd);
    });
    method("getCaretIndex", [](Machine& m, Object*, std::span<Value>) -> Value {
        return indexOrNone(m, &TextFieldModel::selectionEnd);
    });
    method("setSelection", [](Machine& m, Object*, std::span<Value> args) -> Value {
        TextFieldModel* t = focusedField(m);
        if (!t) return {};
        auto index = [&](size_t i) {
            double n = m.toNumber(arg(args, i));
            if (!std::isfinite(n) || n < 0) return size_t(0);
            return size_t(std::min(n, double(t->text().size())));
        };
        size_t begin = index(0), end = index(1);
        t->selectionBegin = std::min(begin, end);
        t->selectionEnd = std::max(begin, end);
        return {};
    });
}

}  // namespace swf::avm1
