#include "TargetPaths.h"

#include <cctype>

#include "../display/Stage.h"
#include "ClipProperties.h"
#include "Machine.h"

namespace swf::avm1 {

namespace {

bool isSeparator(char c, int version) { return c == '/' || (version >= 5 && c == '.'); }

bool startsWithNoCase(std::string_view s, std::string_view prefix) {
    if (s.size() < prefix.size()) return false;
    for (size_t i = 0; i < prefix.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(s[i])) != prefix[i]) return false;
    return true;
}

// "_levelN" or "_flashN" heading a step: the level's number. What follows
// the digits in the same step is ignored.
std::optional<int> levelNumber(std::string_view step) {
    for (std::string_view prefix : {std::string_view("_level"), std::string_view("_flash")}) {
        if (!startsWithNoCase(step, prefix)) continue;
        size_t i = prefix.size();
        if (i >= step.size() || !std::isdigit(static_cast<unsigned char>(step[i]))) return {};
        int n = 0;
        for (; i < step.size() && std::isdigit(static_cast<unsigned char>(step[i])) && n < 100000;
             ++i)
            n = n * 10 + (step[i] - '0');
        return n;
    }
    return {};
}

Object* parentOf(Machine& m, Object* at) {
    if (!at || at->kind != ObjectKind::Clip) return nullptr;
    DisplayObject* d = at->clip.get();
    return d && d->parent ? m.clipObject(*d->parent) : nullptr;
}

Object* step(Machine& m, Object* at, const std::string& name) {
    if (!at) return nullptr;
    if (m.version() < 5) {
        // SWF 4 paths name child clips only: no variables, _root or this.
        DisplayObject* d = at->kind == ObjectKind::Clip ? at->clip.get() : nullptr;
        DisplayObject* child = d ? m.childByName(*d, name) : nullptr;
        return child ? m.clipObject(*child) : nullptr;
    }
    Value v = m.get(at, name);
    if (v.isObject()) return v.object;
    DisplayObject* d = at->kind == ObjectKind::Clip ? at->clip.get() : nullptr;
    DisplayObject* child = d ? m.childByName(*d, name) : nullptr;
    return child ? m.clipObject(*child) : nullptr;
}

}  // namespace

size_t firstStepEnd(std::string_view path, int version) {
    size_t i = 0;
    while (i < path.size() && !isSeparator(path[i], version)) ++i;
    return i;
}

bool isAbsolutePath(std::string_view path) {
    if (!path.empty() && path[0] == '/') return true;
    // The level step reaches to the first slash even in SWF 5 and later.
    return levelNumber(path.substr(0, path.find('/'))).has_value();
}

Object* followPath(Machine& m, Object* start, std::string_view path) {
    const int version = m.version();
    Object* at = start;
    size_t i = 0;
    if (!path.empty() && path[0] == '/') {
        at = m.rootClipObject();
        i = 1;
    } else {
        size_t end = version >= 5 ? firstStepEnd(path, version) : path.find('/');
        if (end == std::string_view::npos) end = path.size();
        if (auto level = levelNumber(path.substr(0, end))) {
            // Only the movie's own level is there: this player loads nothing.
            at = *level == 0 ? m.rootClipObject() : nullptr;
            i = end + 1;
        }
    }
    while (at && i < path.size()) {
        if (path.compare(i, 2, "..") == 0 && (i + 2 == path.size() || path[i + 2] == '/')) {
            at = parentOf(m, at);
            i += 3;
            continue;
        }
        size_t end = i;
        while (end < path.size() && !isSeparator(path[end], version)) ++end;
        if (end == i) return nullptr;  // an empty step names nothing
        at = step(m, at, std::string(path.substr(i, end - i)));
        i = end + 1;
    }
    return at;
}

std::optional<size_t> variableSplit(std::string_view name, int version) {
    if (size_t colon = name.rfind(':'); colon != std::string_view::npos) return colon;
    if (version < 5) return {};
    for (size_t j = name.size(); j-- > 0;) {
        if (name[j] == '/') return {};
        if (name[j] != '.') continue;
        bool pair = (j > 0 && name[j - 1] == '.') || (j + 1 < name.size() && name[j + 1] == '.');
        if (pair) return {};
        return j;
    }
    return {};
}

}  // namespace swf::avm1
