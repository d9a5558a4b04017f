#pragma once
// The display properties a clip shows to scripts (_x, _alpha, _name, ...),
// by name and by GetProperty/SetProperty number.
#include <string>

#include "../display/DisplayObject.h"
#include "Value.h"

namespace swf::avm1 {

class Machine;

// The property number of a display property name, or -1.
int clipPropertyIndex(const std::string& name);
Value getClipProperty(Machine& m, DisplayObject& obj, int index);
void setClipProperty(Machine& m, DisplayObject& obj, int index, const Value& v);

}  // namespace swf::avm1

namespace swf::avm1 {

// Clip operations shared by actions and MovieClip methods.
DisplayObject* duplicateClip(Machine& m, DisplayObject& source, const std::string& name,
                             double depth, Object* init = nullptr);
void removeClip(Machine& m, DisplayObject& clip);
// What the object and its children cover in its parent's space (twips).
Rect boundsInParent(DisplayObject& obj);
Rect boundsIn(DisplayObject& obj, const Transform& toSpace);
// The clip a path names, read from the root: a dotted path from _level0 step
// by step as members (a variable holding a clip leads to it as its name
// does), any other as a target path. Null when it leads to no clip.
DisplayObject* clipAtPath(Machine& m, const std::string& path);
// The class Object.registerClass gave the clip's exported symbol, or null.
Object* registeredClass(Machine& m, const DisplayObject& clip);
// Gives a clip its registered class's prototype, then the properties of
// `init` (attachMovie's init object) and, with `construct`, runs the class's
// constructor on it (errors end there, as in a handler).
void applyRegisteredClass(Machine& m, DisplayObject& clip, bool construct, Object* init = nullptr);
// The drawing methods (lineStyle, beginFill, moveTo, ...) on the clip prototype.
void installClipDrawing(Machine& m, Object* clipProto);

}  // namespace swf::avm1
