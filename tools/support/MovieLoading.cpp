#include "MovieLoading.h"

#include <fstream>
#include <iterator>
#include <stdexcept>

#include "native/NativeImageDecoder.h"

namespace tools {

std::vector<uint8_t> readWholeFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) throw std::runtime_error(path + ": cannot open the file");
    std::vector<uint8_t> bytes{std::istreambuf_iterator<char>(in),
                               std::istreambuf_iterator<char>()};
    if (in.bad()) throw std::runtime_error(path + ": read error");
    return bytes;
}

std::shared_ptr<const swf::Movie> loadMovieFile(const std::string& path) {
    std::vector<uint8_t> bytes = readWholeFile(path);
    return swf::loadMovie(bytes, native::nativeImageDecoder());
}

}  // namespace tools
