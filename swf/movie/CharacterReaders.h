#pragma once
// Readers of the definition tags. Each takes a tag's body (id first) and
// returns the character, or throws swf::Error when the tag is broken.
#include <cstddef>
#include <memory>
#include <span>

#include "../image/ImageDecoder.h"
#include "Characters.h"
#include "Styles.h"

namespace swf {

class Movie;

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
// The most decoded bitmap memory one movie holds: every bitmap is decoded
// while loading, so a movie of many small tags declaring huge pictures would
// otherwise take gigabytes.
inline constexpr size_t kMaxBitmapBytesPerMovie = size_t(512) << 20;

// What the movie's decoded bitmaps may still take, in bytes.
struct BitmapBudget {
    size_t bytesLeft = kMaxBitmapBytesPerMovie;
};

// Any bitmap tag by its code; `decoder` may be null (JPEG data is then skipped).
// A bitmap that does not fit in `budget` is broken (Error); one that fits is
// taken from it.
std::shared_ptr<BitmapCharacter> readBitmap(uint16_t code, std::span<const uint8_t> body,
                                            std::span<const uint8_t> jpegTables,
                                            const ImageDecoder* decoder, BitmapBudget& budget);
// `swfVersion` decides how the sprite's clip actions are read.
std::shared_ptr<SpriteCharacter> readSprite(std::span<const uint8_t> body, int swfVersion);
// Characters kept as read: text fields, sounds, video streams, binary data, CFF fonts.
std::shared_ptr<EditTextCharacter> readEditTextCharacter(std::span<const uint8_t> body);
std::shared_ptr<SoundCharacter> readSoundCharacter(std::span<const uint8_t> body);
std::shared_ptr<VideoCharacter> readVideoCharacter(std::span<const uint8_t> body);
std::shared_ptr<BinaryDataCharacter> readBinaryDataCharacter(std::span<const uint8_t> body);
std::shared_ptr<CffFontCharacter> readCffFontCharacter(std::span<const uint8_t> body);

// loadMovie with a bitmap budget of the caller's (tests use small ones).
std::shared_ptr<const Movie> loadMovie(std::span<const uint8_t> bytes,
                                       std::shared_ptr<const ImageDecoder> decoder,
                                       BitmapBudget bitmapBudget);

}  // namespace swf
