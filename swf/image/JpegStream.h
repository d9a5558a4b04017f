#pragma once
// Rebuilds the JPEG streams that movies carry into one clean stream a codec accepts.
#include <cstdint>
#include <span>
#include <vector>

namespace swf {

// Joins the movie's shared JPEG tables (may be empty) with an image's JPEG data.
// Every SOI and EOI marker found before the image's scan is dropped, which removes
// the stray "FF D9 FF D8" pairs older authoring tools wrote, the EOI ending the
// tables and the SOI starting the data. The result is SOI, the tables' segments,
// the image's segments, its scan data and an EOI; it is empty when the image
// data holds no scan or a segment runs past its end.
std::vector<uint8_t> joinJpegStream(std::span<const uint8_t> tables, std::span<const uint8_t> data);

}  // namespace swf
