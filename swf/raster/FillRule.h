#pragma once
// FillRule is shared with the movie model and defined with the outline types.
#include "../Outline.h"
