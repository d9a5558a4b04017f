// TextField: the script side of text fields. Every property is an accessor
// on TextField.prototype (enumerable, in the player's order) reading and
// changing the field's model (swf/text/TextFieldModel.h); the methods set
// and read formats and replace text. createTextField places new fields.
#include <algorithm>
#include <cmath>

#include "../../display/HitTest.h"
#include "../../display/Interaction.h"
#include "../../display/Stage.h"
#include "../../text/TextEditing.h"
#include "../Conversions.h"
#include "TextScripting.h"

namespace swf::avm1 {

namespace {

// Null when self is null, has no clip, or its clip is another kind of display object. Script can
// call these methods on any object, so callers test the result; the setters that dereference it
// run only after modelOf has proved it non-null.
EditText* fieldOf(Object* self) {
    DisplayObject* d = self ? self->clip.get() : nullptr;
    return d && d->kind() == DisplayKind::EditText ? static_cast<EditText*>(d) : nullptr;
}

// The model as it stands, with no look at a bound variable. Setters and methods use this; property
// getters go through boundModelOf, which brings the text up to date first.
TextFieldModel* modelOf(Machine& m, Object* self) {
    EditText* f = fieldOf(self);
    return f ? &f->model(m.stage().movie()) : nullptr;
}

// Script strings keep line breaks as '\r', as the field does.
std::u32string fieldText(std::string_view utf8) {
    std::u32string t = decodeUtf8(utf8);
    // Replaced one for one, so the length stays what decodeUtf8 gave; replaceSel counts on that
    // length to place the caret.
    for (size_t i = 0; i < t.size(); ++i)
        if (t[i] == '\n') t[i] = '\r';
    return t;
}

// The clip and name a field's variable path ("a.b.v", "/a/b:v", "v") names.
Object* variableOwner(Machine& m, EditText& field, const std::string& path, std::string& name) {
    // Paths are resolved from the clip that holds the field, so a field outside the display tree
    // is bound to nothing.
    if (!field.parent) return nullptr;
    // The last ':' or '.' parts the holder from the variable: "a.b.v" gives prefix "a.b" and name
    // "v", "/a/b:v" gives "/a/b" and "v".
    size_t split = path.find_last_of(":.");
    DisplayObject* owner = field.parent;
    name = path;
    // Without a separator the variable lives on the field's parent clip.
    if (split == std::string::npos) return name.empty() ? nullptr : m.clipObject(*owner);
    std::string prefix = path.substr(0, split);
    name = path.substr(split + 1);
    if (name.empty()) return nullptr;
    // Clips are tried first; only when the prefix names no clip does the walk through object
    // properties below begin.
    if ((owner = m.resolveTarget(field.parent, prefix))) return m.clipObject(*owner);
    // A dotted path may also run through plain objects the clips hold.
    if (prefix.find_first_of("/:") != std::string::npos) return nullptr;
    // Walks the prefix one name at a time: for "a.b" it reads "a" (0 to 1), then "b" (2 to 3), and
    // stops as begin becomes 4. A step that yields no object sets at to null, which ends the loop
    // and returns null.
    Object* at = m.clipObject(*field.parent);
    for (size_t begin = 0; at && begin <= prefix.size();) {
        size_t end = std::min(prefix.find('.', begin), prefix.size());
        Value v = m.get(at, prefix.substr(begin, end - begin));
        at = v.isObject() ? v.object : nullptr;
        begin = end + 1;
    }
    return at;
}

// The text shows the bound variable's value; a field placed with text
// gives an unset variable its text.
// A variable a plain object holds reaches the text only at the frame's
// update (`everyFrame`); a clip's shows at once.
void pullVariable(Machine& m, EditText& field, TextFieldModel& t, bool everyFrame = false) {
    if (t.variable.empty()) return;
    std::string name;
    Object* owner = variableOwner(m, field, t.variable, name);
    // Leaving here does not touch boundValue, so the change is still noticed when syncBoundFields
    // calls with everyFrame set.
    if (!owner || (!everyFrame && owner->kind != ObjectKind::Clip)) return;
    Value v = m.get(owner, name);
    // An unset variable gets the field's text only once. boundValue is recorded even when nothing
    // is written, so a variable that script deletes later is not filled in again by the next read.
    if (v.isUndefined()) {
        if (!t.boundValue && !t.text().empty()) m.set(owner, name, encodeUtf8(t.text()));
        t.boundValue = encodeUtf8(t.text());
        return;
    }
    std::string s = m.toString(v);
    // An unchanged value must not set the text again: that would throw away formats applied since,
    // and pushVariable relies on it to keep its own write from coming back.
    if (t.boundValue == s) return;
    t.boundValue = s;
    // An html field parses the value as markup, others take it literally.
    if (t.html)
        t.setHtml(s);
    else
        t.setText(decodeUtf8(s));
}

// The opposite way to pullVariable: called after script or the user changed the text, so that the
// variable follows.
void pushVariable(Machine& m, EditText& field, TextFieldModel& t) {
    if (t.variable.empty()) return;
    std::string name;
    Object* owner = variableOwner(m, field, t.variable, name);
    if (!owner) return;
    // The variable gets the plain text even in an html field. boundValue is set to the same
    // string, so the next pull finds them equal and does not parse that plain text as markup,
    // which would lose the formatting.
    std::string s = encodeUtf8(t.text());
    t.boundValue = s;
    m.set(owner, name, s);
}

// Used by the property getters: a script that assigns the variable and then reads text sees the
// new value at once, if a clip holds the variable. One in a plain object waits for the frame's
// update.
TextFieldModel* boundModelOf(Machine& m, Object* self) {
    EditText* f = fieldOf(self);
    if (!f) return nullptr;
    TextFieldModel& t = f->model(m.stage().movie());
    pullVariable(m, *f, t);
    return &t;
}

// 20 twips make a pixel. Fractions are kept (30 twips give 1.5), so sums are rounded once by the
// caller and not line by line.
double pixels(float twips) { return double(twips) / 20; }

// Sizes in unrounded pixels; lines is the count after wrapping.
struct TextMeasure {
    double width = 0, height = 0;
    int lines = 0;
};

TextMeasure measure(Machine& m, TextFieldModel& model) {
    const FieldLayout& layout = model.layout(m.stage().deviceFonts());
    TextMeasure t;
    // The widest line gives the width and the sum of all lines the height. Three lines of ascent
    // 200, descent 50 and leading 40 twips add up to 43.5 pixels; taking off the last leading of 2
    // leaves 41.5.
    for (const LineBox& l : layout.lines) {
        t.width = std::max(t.width, pixels(l.width));
        t.height += pixels(l.ascent + l.descent + l.leading);
    }
    t.lines = int(layout.lines.size());
    // The leading counts between lines, and under a lone line.
    if (t.lines > 1) t.height -= pixels(layout.lines.back().leading);
    // The layout of an empty text may still hold a line, so the size is cleared by hand. The line
    // count stays as the layout gave it.
    if (model.text().empty()) t.width = t.height = 0;
    return t;
}

// How many whole lines the field shows.
int visibleLines(Machine& m, TextFieldModel& model) {
    const FieldLayout& layout = model.layout(m.stage().deviceFonts());
    // In twips, like the line boxes; the gutter at the foot of the field shows no text.
    float bottom = layout.bounds.yMax - kFieldGutter;
    int n = 0;
    for (const LineBox& l : layout.lines) {
        float lineBottom = l.top + l.ascent + l.descent;
        // A line may pass the bottom by one twip before it counts as cut off. The first line
        // counts even when the field is too low for it.
        if (lineBottom > bottom + 1 && n > 0) break;
        ++n;
    }
    // At least 1 even for a layout without lines, since the scroll properties subtract from and
    // add to this number.
    return std::max(n, 1);
}

// The furthest the field scrolls: the first line that still fills the
// view, and the pixels the widest line runs past it.
int maxScroll(Machine& m, TextFieldModel& model) {
    return std::max(1, measure(m, model).lines - visibleLines(m, model) + 1);
}
int maxHorizontalScroll(Machine& m, TextFieldModel& model) {
    // The gutter is taken off on both the left and the right side.
    double visible = pixels(model.bounds.xMax - model.bounds.xMin - 2 * kFieldGutter);
    return int(std::max(0.0, std::round(measure(m, model).width - visible)));
}

// The inverse of the names the autoSize setter accepts; None falls to the default.
const char* autoSizeName(AutoSize a) {
    switch (a) {
        case AutoSize::Left:
            return "left";
        case AutoSize::Center:
            return "center";
        case AutoSize::Right:
            return "right";
        default:
            return "none";
    }
}

using Getter = Value (*)(Machine&, Object*, TextFieldModel&);
using Setter = void (*)(Machine&, Object*, TextFieldModel&, const Value&);

// One row of the property table. The functions are plain pointers without captures, so
// installTextField can copy them into the closures it creates. They receive a model already known
// to exist, and need no check of self.
struct Accessor {
    const char* name;
    Getter get;
    Setter set;  // null: read-only
};

// What scripts keep on a field that the model does not use, in a slot
// scripts cannot name.
Value kept(Machine& m, Object* self, const char* name, Value fallback) {
    // Looks only at the field's own slots, so one field's setting does not show on another. The
    // fallback is the answer until script first assigns a value.
    Property* p = self->findOwn(m.key(std::string("\x01") + name));
    return p ? p->value : fallback;
}
void keep(Machine& m, Object* self, const char* name, const Value& v) {
    // The leading \x01 keeps the slot apart from a property of the same plain name, and the flags
    // hide it from enumeration and protect it from delete.
    m.defineOwn(self, std::string("\x01") + name, v, propFlags::DontEnum | propFlags::DontDelete);
}

// The rendering settings (CSMTextSettings) the movie gives a placed field.
const CsmTextSettingsTag* textSettings(Machine& m, Object* self) {
    EditText* f = fieldOf(self);
    // Settings are filed under the character's id. A field without a character has none, and the
    // getters then use their own defaults.
    const Character* c = f ? f->character() : nullptr;
    if (!c) return nullptr;
    const auto& all = m.stage().movie().tables.textSettings;
    auto it = all.find(c->id);
    return it == all.end() ? nullptr : &it->second;
}

// Expands to two lambdas with a comma between them, which fill the get and set columns of a row.
// The setter writes the model directly, so it must call changed() itself.
#define FLAG(field)                                                        \
    [](Machine&, Object*, TextFieldModel& t) -> Value { return t.field; }, \
        [](Machine& m, Object*, TextFieldModel& t, const Value& v) {       \
            t.field = m.toBoolean(v);                                      \
            t.changed();                                                   \
        }
// Also fills both columns, for properties the model does not know. Values are stored as given,
// with no conversion.
#define KEPT(name, fallback)                                 \
    [](Machine& m, Object* self, TextFieldModel&) -> Value { \
        return kept(m, self, name, fallback);                \
    },                                                       \
        [](Machine& m, Object* self, TextFieldModel&, const Value& v) { keep(m, self, name, v); }

// The number wraps to 32 bits and the top byte is dropped: -1 becomes 0xFFFFFF and 0x1FF0000
// becomes 0xFF0000.
uint32_t colorValue(Machine& m, const Value& v) {
    return uint32_t(toInt32(m.toNumber(v))) & 0xFFFFFF;
}

// In definition order: enumeration shows them newest first.
const Accessor kAccessors[] = {
    {"gridFitType",
     [](Machine& m, Object* self, TextFieldModel&) -> Value {
         // A value set by script wins over the movie's settings, and those over the default.
         // gridFit is checked against 3 before it indexes names; a higher number answers "pixel",
         // as a field without settings does.
         const CsmTextSettingsTag* csm = textSettings(m, self);
         const char* names[] = {"none", "pixel", "subpixel"};
         return kept(m, self, "gridFitType",
                     std::string(csm && csm->gridFit < 3 ? names[csm->gridFit] : "pixel"));
     },
     [](Machine& m, Object* self, TextFieldModel&, const Value& v) {
         std::string s = m.toString(v);
         // Any other string, including one in another case, leaves the former value.
         if (s == "none" || s == "pixel" || s == "subpixel") keep(m, self, "gridFitType", s);
     }},
    {"antiAliasType",
     [](Machine& m, Object* self, TextFieldModel&) -> Value {
         const CsmTextSettingsTag* csm = textSettings(m, self);
         return kept(m, self, "antiAliasType",
                     std::string(csm && csm->useFlashType ? "advanced" : "normal"));
     },
     [](Machine& m, Object* self, TextFieldModel&, const Value& v) {
         std::string s = m.toString(v);
         if (s == "normal" || s == "advanced") keep(m, self, "antiAliasType", s);
     }},
    {"thickness",
     [](Machine& m, Object* self, TextFieldModel&) -> Value {
         const CsmTextSettingsTag* csm = textSettings(m, self);
         return kept(m, self, "thickness", csm ? double(csm->thickness) : 0.0);
     },
     [](Machine& m, Object* self, TextFieldModel&, const Value& v) {
         // Converted when assigned, so reading gives a number whatever type was written.
         keep(m, self, "thickness", m.toNumber(v));
     }},
    {"sharpness",
     [](Machine& m, Object* self, TextFieldModel&) -> Value {
         const CsmTextSettingsTag* csm = textSettings(m, self);
         return kept(m, self, "sharpness", csm ? double(csm->sharpness) : 0.0);
     },
     [](Machine& m, Object* self, TextFieldModel&, const Value& v) {
         keep(m, self, "sharpness", m.toNumber(v));
     }},
    // A field with no filters set answers an empty list.
    {"filters",
     [](Machine& m, Object* self, TextFieldModel&) -> Value {
         // Each read makes a new array until filters is assigned, so changing the returned list
         // does not change the field.
         Value v = kept(m, self, "filters", Value());
         return v.isUndefined() ? Value(m.newArray()) : v;
     },
     [](Machine& m, Object* self, TextFieldModel&, const Value& v) {
         keep(m, self, "filters", v);
     }},
    {"scroll", [](Machine&, Object*, TextFieldModel& t) -> Value { return double(t.scroll); },
     [](Machine& m, Object*, TextFieldModel& t, const Value& v) {
         double n = m.toNumber(v);
         // NaN and infinities leave the scroll alone; other values are cut to whole lines and
         // clamped. With a maxscroll of 7, 50 gives 7 and 0 gives 1.
         if (std::isfinite(n)) t.scroll = std::clamp(toInt32(n), 1, maxScroll(m, t));
     }},
    {"maxscroll",
     [](Machine& m, Object*, TextFieldModel& t) -> Value { return double(maxScroll(m, t)); },
     nullptr},
    {"borderColor",
     [](Machine&, Object*, TextFieldModel& t) -> Value { return double(t.borderColor); },
     [](Machine& m, Object*, TextFieldModel& t, const Value& v) {
         t.borderColor = colorValue(m, v);
         t.changed();
     }},
    {"backgroundColor",
     [](Machine&, Object*, TextFieldModel& t) -> Value { return double(t.backgroundColor); },
     [](Machine& m, Object*, TextFieldModel& t, const Value& v) {
         t.backgroundColor = colorValue(m, v);
         t.changed();
     }},
    {"textColor",
     [](Machine&, Object*, TextFieldModel& t) -> Value {
         // The color new text gets, whatever the text already has.
         return double(t.newFormat.color.value_or(0));
     },
     [](Machine& m, Object*, TextFieldModel& t, const Value& v) {
         // Only the color is filled in, so the other attributes of the text are not named. It goes
         // both to newFormat, for text still to come and for the getter, and to all the characters
         // present.
         TextFormat f;
         f.color = colorValue(m, v);
         t.newFormat.apply(f);
         t.setFormat(0, t.text().size(), f);
     }},
    // Kept unsigned: -1 reads back as 4294967295.
    {"tabIndex",
     [](Machine& m, Object* self, TextFieldModel&) -> Value {
         return kept(m, self, "tabIndex", Value());
     },
     [](Machine& m, Object* self, TextFieldModel&, const Value& v) {
         // undefined is stored as such, to read back as never set; converting it would give a
         // number.
         keep(m, self, "tabIndex",
              v.isUndefined() ? Value() : Value(double(uint32_t(toInt32(m.toNumber(v))))));
     }},
    {"autoSize",
     [](Machine&, Object*, TextFieldModel& t) -> Value {
         return std::string(autoSizeName(t.autoSize));
     },
     [](Machine& m, Object*, TextFieldModel& t, const Value& v) {
         // Booleans come first: as strings, "true" would match no name and end as None.
         if (v.type == Value::Type::Boolean) {
             t.autoSize = v.boolean ? AutoSize::Left : AutoSize::None;
         } else {
             // The names in any case.
             std::string s = m.toString(v);
             // The cast is needed because tolower is undefined for the negative values a plain
             // char can have.
             for (char& c : s) c = char(std::tolower(static_cast<unsigned char>(c)));
             t.autoSize = s == "left"     ? AutoSize::Left
                          : s == "center" ? AutoSize::Center
                          : s == "right"  ? AutoSize::Right
                                          : AutoSize::None;
         }
         t.changed();
     }},
    {"text", [](Machine&, Object*, TextFieldModel& t) -> Value { return encodeUtf8(t.text()); },
     [](Machine& m, Object* self, TextFieldModel& t, const Value& v) {
         // The variable is written right after the text, so script reading either one finds the
         // same value. pushVariable does nothing for an unbound field.
         t.setText(fieldText(m.toString(v)));
         pushVariable(m, *fieldOf(self), t);
     }},
    {"type",
     [](Machine&, Object*, TextFieldModel& t) -> Value {
         return std::string(t.editable ? "input" : "dynamic");
     },
     [](Machine& m, Object*, TextFieldModel& t, const Value& v) {
         std::string s = m.toString(v);
         for (char& c : s) c = char(std::tolower(static_cast<unsigned char>(c)));
         // Any other string leaves the field as it was.
         if (s == "input") t.editable = true;
         if (s == "dynamic") t.editable = false;
     }},
    {"htmlText",
     [](Machine&, Object*, TextFieldModel& t) -> Value {
         // With html off the getter gives the plain text without tags, and the setter below takes
         // tags as ordinary characters.
         return t.html ? t.htmlText() : encodeUtf8(t.text());
     },
     [](Machine& m, Object* self, TextFieldModel& t, const Value& v) {
         if (t.html)
             t.setHtml(m.toString(v));
         else
             t.setText(fieldText(m.toString(v)));
         pushVariable(m, *fieldOf(self), t);
     }},
    {"variable",
     [](Machine&, Object*, TextFieldModel& t) -> Value {
         return t.variable.empty() ? Value::null() : Value(t.variable);
     },
     [](Machine& m, Object* self, TextFieldModel& t, const Value& v) {
         EditText& field = *fieldOf(self);
         t.variable = v.isNullish() ? std::string() : m.toString(v);
         // Forgets the value seen through the old binding. Otherwise a new variable with an equal
         // string would be skipped, and an unset one would not be given the field's text.
         t.boundValue.reset();
         // Bound to a variable not set yet, a placed field starts over from
         // the text it was placed with, and gives the variable that.
         std::string name;
         Object* owner = t.variable.empty() ? nullptr : variableOwner(m, field, t.variable, name);
         // Only a field with a character has text it was placed with; one made by script keeps
         // what it holds now.
         if (owner && field.character() && m.get(owner, name).isUndefined()) {
             const auto& initial = field.field().initialText;
             std::string_view text = initial ? std::string_view(*initial) : "";
             if (t.html)
                 t.setHtml(text);
             else
                 t.setText(decodeUtf8(text));
         }
         // Must come last: it either shows the new variable's value or gives an unset variable the
         // text chosen above. If a plain object holds the variable, this returns at once and the
         // frame's update does the work.
         pullVariable(m, field, t);
     }},
    {"hscroll", [](Machine&, Object*, TextFieldModel& t) -> Value { return double(t.hscroll); },
     [](Machine& m, Object*, TextFieldModel& t, const Value& v) {
         double n = m.toNumber(v);
         // Starts at 0, as it counts pixels, where scroll counts lines from 1.
         if (std::isfinite(n)) t.hscroll = std::clamp(toInt32(n), 0, maxHorizontalScroll(m, t));
     }},
    {"maxhscroll",
     [](Machine& m, Object*, TextFieldModel& t) -> Value {
         return double(maxHorizontalScroll(m, t));
     },
     nullptr},
    {"maxChars",
     [](Machine&, Object*, TextFieldModel& t) -> Value {
         // 0 stands for no limit and reads as null; the setter turns negative numbers into 0.
         return t.maxChars ? Value(double(t.maxChars)) : Value::null();
     },
     [](Machine& m, Object*, TextFieldModel& t, const Value& v) {
         t.maxChars = std::max(0, toInt32(m.toNumber(v)));
     }},
    {"embedFonts", FLAG(embedFonts)},
    {"html", FLAG(html)},
    {"border", FLAG(border)},
    {"background", FLAG(background)},
    {"wordWrap", FLAG(wordWrap)},
    {"password", FLAG(password)},
    {"multiline", FLAG(multiline)},
    {"selectable", FLAG(selectable)},
    {"length",
     [](Machine&, Object*, TextFieldModel& t) -> Value { return double(t.text().size()); },
     nullptr},
    {"bottomScroll",
     [](Machine& m, Object*, TextFieldModel& t) -> Value {
         int lines = measure(m, t).lines;
         // The last line in view, counted from 1: scroll 3 with 4 visible lines gives 6, or the
         // line count if that is less.
         return double(std::min(lines, t.scroll + visibleLines(m, t) - 1));
     },
     nullptr},
    {"textWidth",
     [](Machine& m, Object*, TextFieldModel& t) -> Value {
         return std::round(measure(m, t).width);
     },
     nullptr},
    {"textHeight",
     [](Machine& m, Object*, TextFieldModel& t) -> Value {
         return std::round(measure(m, t).height);
     },
     nullptr},
    {"restrict",
     [](Machine&, Object*, TextFieldModel& t) -> Value {
         return t.restrict ? Value(encodeUtf8(*t.restrict)) : Value::null();
     },
     [](Machine& m, Object*, TextFieldModel& t, const Value& v) {
         // An empty restrict lets everything through, as none does.
         std::string s = v.isNullish() ? "" : m.toString(v);
         // Stored as no value at all, so the getter answers null after an empty string too.
         if (s.empty())
             t.restrict.reset();
         else
             t.restrict = decodeUtf8(s);
     }},
    {"condenseWhite", FLAG(condenseWhite)},
    {"mouseWheelEnabled", KEPT("mouseWheelEnabled", true)},
    {"styleSheet", KEPT("styleSheet", Value())},
};

#undef FLAG
#undef KEPT

// A character index argument, clamped to the text.
size_t indexArg(Machine& m, const Value& v, size_t length) {
    // In a text of 5 characters, 9 gives 5, -2 gives 0 and 2.7 gives 2. The minimum is taken while
    // still a double, because converting one too large for size_t is undefined.
    double n = m.toNumber(v);
    if (!std::isfinite(n) || n < 0) return 0;
    return size_t(std::min(n, double(length)));
}

// The range getTextFormat and setTextFormat name by their leading arguments.
bool rangeArgs(Machine& m, std::span<Value> args, size_t count, size_t length, size_t& begin,
               size_t& end) {
    // count is the number of leading index arguments, 0 to 2. With none the range is the whole
    // text, which is accepted even when empty; begin and end are set on every path.
    begin = 0;
    end = length;
    if (count == 1) {
        double n = m.toNumber(args[0]);
        // A single index must name an existing character and is not clamped: in a text of 5, 4
        // gives the range 4 to 5, while 5 is refused.
        if (!std::isfinite(n) || n < 0 || n >= double(length)) return false;
        begin = size_t(n);
        end = begin + 1;
    } else if (count >= 2) {
        // Two indexes are clamped instead: 2 and 9 in a text of 5 give 2 to 5. An empty or
        // reversed range is refused.
        begin = indexArg(m, args[0], length);
        end = indexArg(m, args[1], length);
        if (begin >= end) return false;
    }
    return true;
}

// Margins that are not set stay unset, so applying the result does not overwrite a margin the
// caller left out.
TextFormat fieldFormat(TextFormat f) {
    // A field keeps no negative margins.
    if (f.leftMargin) f.leftMargin = std::max(0.0, *f.leftMargin);
    if (f.rightMargin) f.rightMargin = std::max(0.0, *f.rightMargin);
    return f;
}

// The rows installTextField leaves without accessors for movies before version 8.
bool isFlash8Setting(std::string_view name) {
    for (const char* n : {"gridFitType", "antiAliasType", "thickness", "sharpness", "filters"})
        if (name == n) return true;
    return false;
}

}  // namespace

// Measures by laying the text out in a temporary model, through the same measure() that fields
// use, so the numbers agree with textWidth and textHeight. Nothing is placed on the stage.
Value textExtent(Machine& m, Object* format, std::span<Value> args) {
    TextFieldModel model;
    model.newFormat.apply(readTextFormatObject(m, format));
    model.autoSize = AutoSize::Left;
    model.setText(fieldText(m.toString(arg(args, 0))));
    Value widthArg = arg(args, 1);
    if (!widthArg.isNullish()) {
        // A width argument makes the text wrap at that many pixels. The model is written directly
        // here, so changed() has to follow before measure() asks for the layout.
        model.wordWrap = model.multiline = true;
        model.bounds.xMax = float(m.toNumber(widthArg) * 20);
        model.changed();
    }
    TextMeasure t = measure(m, model);
    const FieldLayout& layout = model.layout(m.stage().deviceFonts());
    // Taken from the first line only, whatever larger fonts later lines use; 0 if the layout has
    // no lines.
    double ascent = layout.lines.empty() ? 0 : pixels(layout.lines.front().ascent);
    double descent = layout.lines.empty() ? 0 : pixels(layout.lines.front().descent);
    Object* o = m.newObject(nullptr);  // a bare object, no prototype
    m.set(o, "ascent", std::round(ascent));
    m.set(o, "descent", std::round(descent));
    m.set(o, "width", std::round(t.width));
    m.set(o, "height", std::round(t.height));
    m.set(o, "textFieldHeight", std::round(t.height) + 4);
    // Without a width argument this is the measured width, rounded before the 4 is added: 51.4
    // gives 51 and then 55. With one it is the argument itself, rounded, not the width the text
    // took.
    m.set(o, "textFieldWidth",
          widthArg.isNullish() ? std::round(t.width) + 4 : std::round(m.toNumber(widthArg)));
    return o;
}

Value createTextField(Machine& m, MovieClip& parent, std::span<Value> args) {
    // Name, depth, x, y, width and height must all be given; otherwise nothing is placed.
    if (args.size() < 6) return {};
    double depth = m.toNumber(args[1]);
    // Checked before the conversion to int below, which is undefined for NaN.
    if (!std::isfinite(depth)) return {};
    auto field = std::make_unique<EditText>();
    TextFieldModel& model = field->model(m.stage().movie());
    model.movieVersion = m.version();
    // Position and size are whole pixels, cut toward zero.
    auto twips = [&](const Value& v) { return float(toInt32(m.toNumber(v))) * 20; };
    // A width of 10.9 becomes 10 pixels, or 200 twips, and -10.9 becomes -200, which the bounds
    // then take as 200.
    float w = twips(args[4]), h = twips(args[5]);
    model.bounds = {0, 0, std::abs(w), std::abs(h)};  // a negative size counts as positive
    field->matrix.tx = twips(args[2]);
    field->matrix.ty = twips(args[3]);
    // Ownership passes to the stage, so from here on only placed may be used. Script depths are
    // stored 16384 higher: 5 becomes 16389. The clamp to a billion either way keeps the conversion
    // and the sum within int.
    DisplayObject* placed = m.stage().adopt(
        parent, std::move(field), int(std::clamp(depth, -1e9, 1e9)) + 16384, m.toString(args[0]));
    if (!placed) return {};
    Object* o = m.clipObject(*placed);
    // Movies before version 8 get undefined although the field was placed.
    return m.version() >= 8 ? Value(o) : Value();
}

// The frame's update of bound fields. It visits the whole display tree with a list of its own
// instead of recursion, and is the one caller that sets everyFrame, so variables held by plain
// objects reach their fields here.
void syncBoundFields(Machine& m) {
    std::vector<DisplayObject*> work{&m.stage().root()};
    while (!work.empty()) {
        DisplayObject* d = work.back();
        work.pop_back();
        if (d->kind() == DisplayKind::EditText) {
            auto& field = static_cast<EditText&>(*d);
            TextFieldModel& t = field.model(m.stage().movie());
            if (!t.variable.empty()) pullVariable(m, field, t, true);
        }
        if (Container* c = d->asContainer())
            for (auto& [depth, child] : c->children) work.push_back(child.get());
    }
}

namespace {

// Calls the field's onChanged and its listeners'; a script error ends there.
void fieldChanged(Machine& m, EditText& field) {
    Object* self = m.clipObject(field);
    Value args[] = {Value(self)};
    // Handler and listeners share one run: if onChanged fails, the broadcast is skipped. The field
    // is both the handler's this and the argument.
    m.runReported([&] {
        Value handler = m.get(self, "onChanged");
        if (handler.isObject() && handler.object->callable()) m.call(handler, self, args);
        broadcast(m, self, "onChanged", args);
    });
}

}  // namespace

void editFocusedField(Machine& m, const InputEvent& e) {
    Stage& stage = m.stage();
    if (m.abandoned) return;
    // A click can only give focus; it changes no text and does not go on to the editing below.
    if (e.kind == InputEvent::Kind::MouseDown) {
        // A button under the mouse takes the click.
        if (e.button != MouseButton::Left || stage.interaction().hovered()) return;
        EditText* field = fieldUnder(stage.root(), e.x, e.y);
        if (!field) return;
        TextFieldModel& t = field->model(stage.movie());
        // A field that cannot be edited or selected leaves the focus where it was.
        if (!t.editable || !t.selectable) return;
        stage.interaction().setFocus(field);
        // An empty selection at the end of the text, wherever in the field the click fell.
        t.selectionBegin = t.selectionEnd = t.text().size();
        return;
    }
    DisplayObject* focused = stage.interaction().focus();
    if (!focused || focused->kind() != DisplayKind::EditText) return;
    auto& field = static_cast<EditText&>(*focused);
    TextFieldModel& t = field.model(stage.movie());
    // Taken in before the edit, so that the key acts on the variable's present value and
    // pushVariable does not overwrite a newer one with old text.
    pullVariable(m, field, t);
    EditResult result = EditResult::Ignored;
    if (e.kind == InputEvent::Kind::Text)
        result = typeCharacter(t, e.character);
    else if (e.kind == InputEvent::Kind::KeyDown)
        result = pressEditKey(t, e.keyCode);
    // Ignored keys and edits that leave the text unchanged stop here, without writing the variable
    // or calling onChanged.
    if (result != EditResult::TextChanged) return;
    // Comes before fieldChanged, so that an onChanged handler reading the variable finds the new
    // text.
    pushVariable(m, field, t);
    fieldChanged(m, field);
}

// Fills the prototype that fields share, so each accessor finds its field through self at the time
// of the call. The constructor does nothing; fields come from the movie or from createTextField.
void installTextField(Machine& m) {
    Object* proto = m.newPlain();
    m.textFieldProto = proto;
    Object* ctor =
        m.newFunction([](Machine&, Object*, std::span<Value>) -> Value { return {}; }, proto);
    m.defineOwn(m.global, "TextField", ctor, propFlags::DontEnum);
    installStyleSheet(m, ctor);
    for (const Accessor& a : kAccessors) {
        // Movies before version 8 see the Flash 8 text settings as plain slots.
        if (m.version() < 8 && isFlash8Setting(a.name)) {
            // The slot has no getter or setter, so it neither reads nor changes the movie's text
            // settings.
            proto->addOwn(m.key(a.name), a.name, Value(), 0);
            continue;
        }
        // Copied into locals because a lambda captures variables, not members of a.
        Getter get = a.get;
        Setter set = a.set;
        // On an object that is no text field the property reads as undefined.
        Object* getter = m.newFunction([get](Machine& m, Object* self, std::span<Value>) -> Value {
            TextFieldModel* t = boundModelOf(m, self);
            return t ? get(m, self, *t) : Value();
        });
        // Installed for read-only properties too, where set is null and the assignment is silently
        // dropped. It does not pull the variable first.
        Object* setter =
            m.newFunction([set](Machine& m, Object* self, std::span<Value> args) -> Value {
                if (TextFieldModel* t = set ? modelOf(m, self) : nullptr)
                    set(m, self, *t, arg(args, 0));
                return {};
            });
        // Added in table order with no flags, which is what makes the properties enumerable.
        Property& p = proto->addOwn(m.key(a.name), a.name, Value(), 0);
        p.getter = getter;
        p.setter = setter;
    }
    auto method = [&](const char* name, NativeFunction f) {
        defineMethod(m, proto, name, std::move(f));
    };
    method("getTextFormat", [](Machine& m, Object* self, std::span<Value> args) -> Value {
        TextFieldModel* t = modelOf(m, self);
        if (!t) return {};
        size_t begin, end;
        // A refused range answers a format with nothing set, not undefined.
        if (!rangeArgs(m, args, std::min<size_t>(args.size(), 2), t->text().size(), begin, end))
            return newTextFormatObject(m, TextFormat{});
        // An empty text has no characters to take a format from, so the one for new text is given.
        if (args.empty() && t->text().empty()) return newTextFormatObject(m, t->newFormat);
        return newTextFormatObject(m, t->formatOf(begin, end));
    });
    method("setTextFormat", [](Machine& m, Object* self, std::span<Value> args) -> Value {
        TextFieldModel* t = modelOf(m, self);
        if (!t || args.empty()) return {};
        // The format comes after the indexes, so it is not counted: setTextFormat(2, 5, f) has
        // count 2 and the format in args[2], while setTextFormat(f) has count 0 and covers the
        // whole text.
        size_t count = args.size() - 1;
        size_t begin, end;
        if (!rangeArgs(m, args, std::min<size_t>(count, 2), t->text().size(), begin, end))
            return {};
        t->setFormat(begin, end,
                     fieldFormat(readTextFormatObject(m, args[std::min<size_t>(count, 2)])));
        return {};
    });
    method("getNewTextFormat", [](Machine& m, Object* self, std::span<Value>) -> Value {
        TextFieldModel* t = modelOf(m, self);
        return t ? Value(newTextFormatObject(m, t->newFormat)) : Value();
    });
    method("setNewTextFormat", [](Machine& m, Object* self, std::span<Value> args) -> Value {
        if (TextFieldModel* t = modelOf(m, self)) {
            // Merged into the present format for new text; characters already there are not
            // touched.
            t->newFormat.apply(fieldFormat(readTextFormatObject(m, arg(args, 0))));
            t->changed();
        }
        return {};
    });
    // Defined directly and not through method(), because it needs the Version7 flag as well.
    m.defineOwn(proto, "replaceText",
                m.newFunction([](Machine& m, Object* self, std::span<Value> args) -> Value {
                    TextFieldModel* t = modelOf(m, self);
                    if (!t || args.size() < 3) return {};
                    size_t length = t->text().size();
                    size_t begin = indexArg(m, args[0], length), end = indexArg(m, args[1], length);
                    // Equal indexes are allowed, unlike in rangeArgs, and insert without removing
                    // anything.
                    if (begin > end) return {};
                    // The new text takes the format of the first character replaced, or newFormat
                    // at the end of the text, where there is no such character. In "hello", 1, 3
                    // and "X" give "hXlo".
                    TextFormat f = begin < length ? t->formatAt(begin) : t->newFormat;
                    t->replace(begin, end, fieldText(m.toString(args[2])), f);
                    return {};
                }),
                propFlags::DontEnum | propFlags::Version7);
    method("replaceSel", [](Machine& m, Object* self, std::span<Value> args) -> Value {
        TextFieldModel* t = modelOf(m, self);
        if (!t || args.empty()) return {};
        size_t length = t->text().size();
        // The text may have become shorter since the selection was made, so both ends are clamped,
        // and end is kept from falling before begin.
        size_t begin = std::min(t->selectionBegin, length);
        size_t end = std::min(std::max(t->selectionEnd, begin), length);
        std::u32string text = fieldText(m.toString(args[0]));
        t->replace(begin, end, text, begin < length ? t->formatAt(begin) : t->newFormat);
        // Leaves an empty selection behind the inserted text: "abc" put in at 2 leaves it at 5.
        t->selectionBegin = t->selectionEnd = begin + text.size();
        return {};
    });
    method("removeTextField", [](Machine& m, Object* self, std::span<Value>) -> Value {
        EditText* f = fieldOf(self);
        // Only fields placed by script can be removed this way; for one the movie placed the call
        // does nothing.
        if (f && f->placedByScript && f->parent) m.stage().removeChild(*f->parent, f->depth);
        return {};
    });
    method("getDepth", [](Machine&, Object* self, std::span<Value>) -> Value {
        EditText* f = fieldOf(self);
        // Takes off what createTextField added, so a stored depth of 16389 reads as 5.
        return f ? Value(double(f->depth - 16384)) : Value();
    });
}

}  // namespace swf::avm1
