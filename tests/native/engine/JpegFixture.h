#pragma once
// A one-colour JPEG split the way DefineBits stores it: the tables
// (JPEGTables tag) and the image without them.
#include <cstdint>
#include <vector>

namespace engine_tests {

struct SplitJpeg {
    std::vector<uint8_t> tables, image;
};

SplitJpeg solidJpeg(int width, int height, uint8_t r, uint8_t g, uint8_t b);

}  // namespace engine_tests
