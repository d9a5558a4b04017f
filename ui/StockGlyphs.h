// The stock pictures of OK and cancel buttons: a green tick and a red cross,
// 16 x 16, transparent around the strokes (premultiplied alpha); show them
// with ButtonImage.
#pragma once

#include "ui/Graphics.h"

namespace ui {

Bitmap OkGlyph();
Bitmap CancelGlyph();

}  // namespace ui
