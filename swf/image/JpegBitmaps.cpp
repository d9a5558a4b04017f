// DefineBits, DefineBitsJPEG2 and DefineBitsJPEG3: JPEG (PNG or GIF since the
// later versions) image data, the last with a separate zlib-compressed alpha.
#include <cstring>

#include "BitmapDecoding.h"
#include "GifDecoder.h"
#include "Inflate.h"
#include "JpegStream.h"
#include "Pixels.h"

namespace swf {
namespace {

bool looksLikePng(std::span<const uint8_t> data) {
    static constexpr uint8_t kSignature[] = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
    return data.size() >= sizeof kSignature &&
           std::memcmp(data.data(), kSignature, sizeof kSignature) == 0;
}

enum class ImageKind { Jpeg, Png, Gif };

ImageKind sniff(std::span<const uint8_t> data) {
    if (looksLikePng(data)) return ImageKind::Png;
    if (looksLikeGif(data)) return ImageKind::Gif;
    return ImageKind::Jpeg;  // with or without the stray header pair
}

// Codecs are outside code: an image whose size disagrees with its pixels is not trusted.
std::optional<Image> checked(std::optional<Image> image) {
    if (image && (!isDecodableSize(image->width, image->height) ||
                  image->pixels.size() != size_t(image->width) * size_t(image->height)))
        return std::nullopt;
    return image;
}

std::optional<Image> decodeJpeg(std::span<const uint8_t> tables, std::span<const uint8_t> data,
                                const ImageDecoder& codecs) {
    auto stream = joinJpegStream(tables, data);
    if (stream.empty()) return std::nullopt;
    return checked(codecs.decodeJpeg(stream));
}

std::optional<Image> decodeAnyImage(std::span<const uint8_t> data, const ImageDecoder& codecs) {
    switch (sniff(data)) {
        case ImageKind::Png:
            return checked(codecs.decodePng(data));
        case ImageKind::Gif:
            return decodeGif(data);
        case ImageKind::Jpeg:
            break;
    }
    return decodeJpeg({}, data, codecs);
}

}  // namespace

std::optional<Image> decodeDefineBits(std::span<const uint8_t> body,
                                      std::span<const uint8_t> jpegTables,
                                      const ImageDecoder& codecs) {
    return decodeJpeg(jpegTables, body, codecs);
}

std::optional<Image> decodeDefineBitsJpeg2(std::span<const uint8_t> body,
                                           const ImageDecoder& codecs) {
    return decodeAnyImage(body, codecs);
}

// The alpha belongs to JPEG data only. None at all leaves the picture opaque;
// alpha that is present but broken or shorter than the picture makes the bitmap
// broken, since guessing the missing part would show a wrong shape.
std::optional<Image> decodeDefineBitsJpeg3(std::span<const uint8_t> body,
                                           const ImageDecoder& codecs) {
    if (body.size() < 4) return std::nullopt;
    const uint32_t imageBytes = body[0] | body[1] << 8 | body[2] << 16 | uint32_t(body[3]) << 24;
    auto rest = body.subspan(4);
    if (imageBytes > rest.size()) return std::nullopt;
    auto imageData = rest.first(imageBytes);
    auto alphaData = rest.subspan(imageBytes);

    auto image = decodeAnyImage(imageData, codecs);
    if (!image || sniff(imageData) != ImageKind::Jpeg || alphaData.empty()) return image;

    const size_t count = image->pixels.size();
    auto alpha = inflateBounded(alphaData, count);
    if (alpha.size() < count) return std::nullopt;
    for (size_t i = 0; i < count; ++i) image->pixels[i] = applyAlpha(image->pixels[i], alpha[i]);
    return image;
}

}  // namespace swf
