#pragma once
// Whether a point of the stage falls on a display object: within its bounds,
// or (shapeFlag) on what it actually draws: shape and morph fills and lines,
// drawn content, text and bitmaps, through every transform down from the
// root. Used by the scripts' hitTest and by mouse picking.
#include "../Geometry.h"
#include "DisplayObject.h"

namespace swf {

// The object's own space to stage twips: its matrix and its parents'.
Transform toStage(const DisplayObject& obj);

// `stageX`, `stageY` in stage twips (as InputState holds the mouse). With
// `shapeFlag` false the test is against the bounds of the object and its
// children on the stage; with it, against what they draw (masks and
// invisible children included, as the player tests them).
bool hitTestPoint(const DisplayObject& obj, double stageX, double stageY, bool shapeFlag);

// What the object and its children cover under `m` (from the object's own
// space), as an axis-aligned box; all zero when they cover nothing.
Rect boundsUnder(const DisplayObject& obj, const Transform& m);

// The axis-aligned box, in whole twips, around `box` under `m`.
Rect boxUnder(const Rect& box, const Transform& m);

// The topmost visible text field whose bounds hold the stage point, or null.
EditText* fieldUnder(Container& container, double stageX, double stageY);

// Whether a point in a shape's own twips is on its fills or lines.
bool geometryContains(const ShapeGeometry& geometry, Point p);

}  // namespace swf
