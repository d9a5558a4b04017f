// The builder's pictures, drawn at start-up: button and header glyphs, the
// start and stop images, the program picture and the community banner. Each
// is drawn on the colour it will be shown on, so its smoothed edges blend in;
// glyphs keep that colour in their bottom-left pixel for transparent drawing.
#pragma once

#include "ui/Graphics.h"

namespace pictures {

enum class Glyph { Flash, About, Exit, Preview, Build };

// A 32 x 32 button glyph on `background`.
ui::Bitmap ButtonGlyph(Glyph glyph, COLORREF background);
// A 48 x 48 page header glyph on `background`.
ui::Bitmap HeaderGlyph(Glyph glyph, COLORREF background);

// The 52 x 24 plate under the start and stop images.
ui::Bitmap ControlPlate(COLORREF background);
// The 20 x 20 start and stop images, plain or lit (under the pointer).
ui::Bitmap StartImage(bool lit);
ui::Bitmap StopImage(bool lit);

// The 96 x 96 program picture of the about page.
ui::Bitmap ProgramPicture(COLORREF background);
// The 161 x 50 banner of the community link.
ui::Bitmap CommunityBanner();

}  // namespace pictures
