#pragma once
// Turns the bodies of the movie's bitmap tags into premultiplied images.
// Every function takes the tag body after the 16-bit character id and returns
// nothing when the data is broken, unsupported or too large (kMaxImagePixels).
#include <cstdint>
#include <optional>
#include <span>

#include "Image.h"
#include "ImageDecoder.h"

namespace swf {

// DefineBits: JPEG data that relies on the movie's JPEGTables tag (which may be empty).
std::optional<Image> decodeDefineBits(std::span<const uint8_t> body,
                                      std::span<const uint8_t> jpegTables,
                                      const ImageDecoder& codecs);

// DefineBitsJPEG2: a JPEG (with its own tables), PNG or GIF file. JPEG data may
// carry the stray EOI/SOI pairs old authoring tools wrote; GIF shows its first frame.
std::optional<Image> decodeDefineBitsJpeg2(std::span<const uint8_t> body,
                                           const ImageDecoder& codecs);

// DefineBitsJPEG3 (and the image part of DefineBitsJPEG4 when `deblockingParam` is read by the
// caller): 32-bit offset to the zlib-compressed alpha, image data, alpha.
// The alpha (one byte a pixel) applies to JPEG data only; without any the image is
// opaque, while alpha that is broken or shorter than the image makes it broken.
std::optional<Image> decodeDefineBitsJpeg3(std::span<const uint8_t> body,
                                           const ImageDecoder& codecs);

// DefineBitsLossless (version 1) and DefineBitsLossless2 (version 2, with alpha).
// Version 2 colours are taken as premultiplied, as stored; a colour channel above its
// alpha is clamped to it. Data that inflates short of the whole image is broken.
std::optional<Image> decodeDefineBitsLossless(std::span<const uint8_t> body, int version);

}  // namespace swf
