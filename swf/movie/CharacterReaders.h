#pragma once
// Readers of the definition tags. Each takes a tag's body (id first) and
// returns the character, or throws swf::Error when the tag is broken.
#include <memory>
#include <span>

#include "../image/ImageDecoder.h"
#include "Characters.h"
#include "Styles.h"

namespace swf {

// `version` 1-4 for DefineShape..DefineShape4.
std::shared_ptr<ShapeCharacter> readShape(std::span<const uint8_t> body, int version,
                                          const BitmapLookup& bitmaps);
// `version` 1 or 2 (DefineMorphShape2).
std::shared_ptr<MorphCharacter> readMorphShape(std::span<const uint8_t> body, int version,
                                               const BitmapLookup& bitmaps);
// `version` 1, 2 or 3.
std::shared_ptr<FontCharacter> readFont(std::span<const uint8_t> body, int version);
// `version` 1 or 2 (DefineText2, colours with alpha).
std::shared_ptr<TextCharacter> readText(std::span<const uint8_t> body, int version);
// `version` 1 or 2 (DefineButton2).
std::shared_ptr<ButtonCharacter> readButton(std::span<const uint8_t> body, int version);
// Any bitmap tag by its code; `decoder` may be null (JPEG data is then skipped).
std::shared_ptr<BitmapCharacter> readBitmap(uint16_t code, std::span<const uint8_t> body,
                                            std::span<const uint8_t> jpegTables,
                                            const ImageDecoder* decoder);
std::shared_ptr<SpriteCharacter> readSprite(std::span<const uint8_t> body);

}  // namespace swf
