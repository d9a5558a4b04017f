#include "ClipProperties.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "../display/HitTest.h"
#include "../display/Interaction.h"
#include "../display/Stage.h"
#include "Conversions.h"
#include "Machine.h"

namespace swf::avm1 {

namespace {

const char* const kNames[] = {
    "_x",           "_y",           "_xscale",       "_yscale",       "_currentframe",
    "_totalframes", "_alpha",       "_visible",      "_width",        "_height",
    "_rotation",    "_target",      "_framesloaded", "_name",         "_droptarget",
    "_url",         "_highquality", "_focusrect",    "_soundbuftime", "_quality",
    "_xmouse",      "_ymouse"};
constexpr int kParent = 100, kRoot = 101;

double scaleX(const Transform& t) { return std::sqrt(t.a * t.a + t.b * t.b); }
double scaleY(const Transform& t) { return std::sqrt(t.c * t.c + t.d * t.d); }
double rotation(const Transform& t) { return std::atan2(t.b, t.a) * 180 / std::numbers::pi; }

void setScaleRotation(Transform& t, double sx, double sy, double degrees) {
    double r = degrees * std::numbers::pi / 180;
    // The y axis keeps its skew relative to x.
    double skew = std::atan2(-t.c, t.d) - std::atan2(t.b, t.a);
    double ry = r + skew;
    t.a = sx * std::cos(r);
    t.b = sx * std::sin(r);
    t.c = -sy * std::sin(ry);
    t.d = sy * std::cos(ry);
}

// A text field stands where its box's corner is: _x and _y include the
// corner's offset from the field's origin.
Point fieldOffset(const DisplayObject& obj) {
    if (obj.kind() != DisplayKind::EditText) return {};
    Rect r = obj.ownBounds();
    return {r.xMin, r.yMin};
}

}  // namespace

int clipPropertyIndex(const std::string& name) {
    if (name.empty() || name[0] != '_') return -1;
    for (int i = 0; i < int(std::size(kNames)); ++i)
        if (name.size() == std::char_traits<char>::length(kNames[i]) &&
            std::equal(name.begin(), name.end(), kNames[i], [](char a, char b) {
                return std::tolower(static_cast<unsigned char>(a)) == b;
            }))
            return i;
    if (name == "_parent") return kParent;
    if (name == "_root") return kRoot;
    return -1;
}

DisplayObject* clipAtPath(Machine& m, const std::string& path) {
    const std::string root = "_level0";
    if (path.compare(0, root.size(), root) != 0) return m.resolveTarget(nullptr, path);
    Object* at = m.rootClipObject();
    for (size_t i = root.size(); at && i < path.size();) {
        size_t end = std::min(path.find('.', i + 1), path.size());
        Value next = m.get(at, path.substr(i + 1, end - i - 1));
        at = next.isObject() && next.object->kind == ObjectKind::Clip ? next.object : nullptr;
        i = end;
    }
    return at ? at->clip.get() : nullptr;
}

Rect boundsIn(DisplayObject& obj, const Transform& toSpace) { return boundsUnder(obj, toSpace); }

Rect boundsInParent(DisplayObject& obj) { return boundsIn(obj, obj.matrix); }

Value getClipProperty(Machine& m, DisplayObject& obj, int index) {
    MovieClip* clip = obj.asClip();
    const Transform& t = obj.matrix;
    switch (index) {
        case 0:
            return (t.tx + fieldOffset(obj).x) / 20;
        case 1:
            return (t.ty + fieldOffset(obj).y) / 20;
        case 2:
            return scaleX(t) * 100;
        case 3:
            return scaleY(t) * 100;
        case 4:
            return clip ? double(clip->frame + 1) : 1.0;
        case 5:
        case 12:
            return clip ? double(clip->timeline->frameCount()) : 1.0;
        case 6:
            return double(obj.cxform.aMul) * 100;
        case 7:
            return obj.visible;
        case 8: {
            Rect r = boundsInParent(obj);
            return double(r.xMax - r.xMin) / 20;
        }
        case 9: {
            Rect r = boundsInParent(obj);
            return double(r.yMax - r.yMin) / 20;
        }
        case 10:
            return rotation(t);
        case 11:
            return m.targetPath(obj, true);
        case 13:
            return obj.name;
        case 14:
            return std::string();
        case 15:
            return std::string("file:///");
        case 16:
            return 1.0;
        case 17: {
            // One setting for the whole player: movies before version 6 read
            // it on every clip as a number, later ones on the root as a
            // boolean (other objects keep a setting of their own, unset).
            bool on = m.stage().interaction().focusRect;
            if (m.version() < 6) return on ? 1.0 : 0.0;
            if (&obj == &m.stage().root()) return on;
            return Value::null();
        }
        case 18:
            return 5.0;
        case 19:
            return std::string("HIGH");
        case 20:
        case 21: {
            Transform toWorld;
            for (DisplayObject* o = &obj; o; o = o->parent) toWorld = o->matrix * toWorld;
            const InputState& in = m.stage().input();
            Transform inverse;
            // A clip scaled to nothing reads the mouse's pixels as its twips.
            if (!toWorld.inverted(inverse))
                return std::round((index == 20 ? in.mouseX : in.mouseY) / 20) / 20;
            Point p = inverse.apply({float(in.mouseX), float(in.mouseY)});
            // Whole twips, as the player keeps positions.
            return std::round(index == 20 ? p.x : p.y) / 20;
        }
        case kParent:
            return obj.parent ? Value(m.clipObject(*obj.parent)) : Value();
        case kRoot:
            return m.rootClipObject();
        default:
            return {};
    }
}

void setClipProperty(Machine& m, DisplayObject& obj, int index, const Value& v) {
    Transform& t = obj.matrix;
    auto number = [&](double& out) {
        double d = m.toNumber(v);
        if (!std::isfinite(d)) return false;
        out = d;
        return true;
    };
    double d = 0;
    switch (index) {
        // Positions are kept in whole twips, cut toward zero.
        case 0:
            if (number(d)) t.tx = std::trunc(d * 20) - fieldOffset(obj).x;
            break;
        case 1:
            if (number(d)) t.ty = std::trunc(d * 20) - fieldOffset(obj).y;
            break;
        case 2:
            if (number(d)) setScaleRotation(t, d / 100, scaleY(t), rotation(t));
            break;
        case 3:
            if (number(d)) setScaleRotation(t, scaleX(t), d / 100, rotation(t));
            break;
        case 6:
            // Kept in 256ths, cut toward zero.
            if (number(d)) obj.cxform.aMul = float(std::trunc(d * 256 / 100) / 256);
            break;
        case 7:
            obj.visible = m.toBoolean(v);
            if (!obj.visible) m.stage().interaction().dropFocusWithin(obj);
            break;
        case 8:
        case 9: {
            if (!number(d) || d < 0) break;
            if (obj.kind() == DisplayKind::EditText) {
                // A text field's box takes the size as it is, keeping the
                // field's scale (which then applies to the new box).
                TextFieldModel& field = static_cast<EditText&>(obj).model(m.stage().movie());
                // Its size is kept in whole twips, cut toward zero.
                float size = float(std::trunc(d * 20));
                if (index == 8)
                    field.bounds.xMax = field.bounds.xMin + size;
                else
                    field.bounds.yMax = field.bounds.yMin + size;
                field.changed();
                break;
            }
            Rect r = boundsIn(obj, Transform{});
            double size = index == 8 ? (r.xMax - r.xMin) : (r.yMax - r.yMin);
            if (size <= 0) break;
            double sx = scaleX(t), sy = scaleY(t);
            if (index == 8)
                sx = d * 20 / size;
            else
                sy = d * 20 / size;
            setScaleRotation(t, sx, sy, rotation(t));
            break;
        }
        case 10:
            if (number(d)) {
                d = std::fmod(d, 360);
                if (d > 180) d -= 360;
                if (d < -180) d += 360;
                setScaleRotation(t, scaleX(t), scaleY(t), d);
            }
            break;
        case 13:
            obj.name = m.toString(v);
            break;
        case 17:
            // Null and undefined leave it; objects turn it off; numbers
            // (NaN too) turn it on unless zero.
            if (&obj == &m.stage().root() && !v.isNullish())
                m.stage().interaction().focusRect = !v.isObject() && m.toNumber(v) != 0;
            break;
        default:
            break;  // read-only or kept by the player as a whole
    }
}

DisplayObject* duplicateClip(Machine& m, DisplayObject& source, const std::string& name,
                             double depth, Object* init) {
    Container* parent = source.parent;
    // Depths count from the timeline's first (0 here, -16384 to scripts);
    // past the deepest a script may use, nothing is placed.
    if (!parent || !(depth >= 0 && depth <= 16384.0 + 2130690044)) return nullptr;
    // The copy keeps the source's clip events and what scripts drew in it; a
    // clip a script made from nothing is copied as another empty clip.
    DisplayObject* copy = nullptr;
    if (source.character())
        copy =
            m.stage().attach(*parent, source.characterId(), int(depth), name, source.clipActions);
    else if (source.asClip())
        copy = m.stage().attachEmpty(*parent, int(depth), name);
    else if (source.kind() == DisplayKind::EditText) {
        // A copy of a field a script made is a new empty field of the same
        // type where the source stands.
        auto field = std::make_unique<EditText>();
        const Movie& movie = m.stage().movie();
        field->model(movie).editable = static_cast<EditText&>(source).model(movie).editable;
        copy = m.stage().adopt(*parent, std::move(field), int(depth), name);
    }
    if (!copy) return nullptr;
    copy->matrix = source.matrix;
    copy->cxform = source.cxform;
    if (source.character() || source.asClip()) copy->visible = source.visible;
    if (MovieClip* from = source.asClip(), *to = copy->asClip(); from && to)
        to->drawing = from->drawing;
    applyRegisteredClass(m, *copy, true, init);
    return copy;
}

// Scripts remove only what sits at the depths they place at.
void removeClip(Machine& m, DisplayObject& clip) {
    Container* parent = clip.parent;
    if (!parent || clip.depth < 16384 || clip.depth > 16384 + 2130690044) return;
    m.stage().removeChild(*parent, clip.depth);
}

Object* registeredClass(Machine& m, const DisplayObject& clip) {
    if (!clip.character() || m.registeredClasses.empty()) return nullptr;
    const auto& exports = m.stage().movie().tables.exports;
    for (const auto& [name, ctor] : m.registeredClasses) {
        auto it = exports.find(name);
        if (it != exports.end() && it->second == clip.characterId()) return ctor;
    }
    return nullptr;
}

void applyRegisteredClass(Machine& m, DisplayObject& clip, bool construct, Object* init) {
    if (m.abandoned) return;
    Object* ctor = registeredClass(m, clip);
    if (!ctor && !init) return;
    Object* o = m.clipObject(clip);
    m.runReported([&] {
        if (ctor) {
            Value proto = m.get(ctor, "prototype");
            o->proto = proto.isObject() ? proto.object : nullptr;
            m.defineOwn(o, "__constructor__", ctor, propFlags::DontEnum);
        }
        if (init) {
            // The init object's properties are copied last listed first.
            std::vector<std::string> names = m.enumerate(init);
            for (auto it = names.rbegin(); it != names.rend(); ++it) m.set(o, *it, m.get(init, *it));
        }
        if (ctor && construct) m.call(ctor, o, {});
    });
}

}  // namespace swf::avm1
