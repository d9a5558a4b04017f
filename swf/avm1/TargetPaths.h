#pragma once
// How scripts name clips and objects by path: "/a/b", "../x", "_level0.a",
// "a.b" and the variable paths "/a/b:v" and "a.b.v". Slashes separate steps in
// every version, dots from SWF 5 on; ".." and "/" lead to the parent and the
// root, and a first step "_levelN" (or "_flashN") to that level.
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "Value.h"

namespace swf::avm1 {

class Machine;

// Whether `path` begins at a fixed place ("/..." or "_levelN..."), so no scope
// takes part in its first step.
bool isAbsolutePath(std::string_view path);

// The object `path` leads to from `start`, step by step as members of clips
// and objects (SWF 4: child clips only). Null when a step finds nothing, finds
// something that is no object, or is empty ("a//b"); `start` is only read by
// relative paths.
Object* followPath(Machine& m, Object* start, std::string_view path);

// Where a variable path splits into its object's path and the variable's
// name: the last ':' or, from SWF 5 on, the last '.' after every '/' (never a
// dot of ".."). Nullopt for a name without either.
std::optional<size_t> variableSplit(std::string_view name, int version);

// The end of a path's first step (its first separator, or its length).
size_t firstStepEnd(std::string_view path, int version);

}  // namespace swf::avm1
