// The window region of a picture: everything but the pixels of a key colour.
#pragma once

#include <windows.h>

#include "ui/Graphics.h"
#include "ui/Handles.h"

// The region of `bitmap`'s pixels outside the colours from `key` to `key`
// plus `tolerance` (each a colour value, system colours resolved), every
// rectangle widened by `margin` pixels. Null when there is no bitmap or its
// pixels cannot be read. Raises ui::AssertionError when the region data
// cannot grow (line 207) or a region cannot be made of a full batch (line 232)
// or of the last one (line 253).
ui::RegionHandle BuildBitmapRegion(HBITMAP bitmap, ui::Color key, ui::Color tolerance, int margin);
