#pragma once
// Reading a movie from disk for the native tools, with the desktop image codecs.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "swf/Player.h"

namespace tools {

// The whole file. Throws std::runtime_error naming the file when it cannot be read.
std::vector<uint8_t> readWholeFile(const std::string& path);

// Reads and parses a movie. Throws std::runtime_error (file problems) or
// swf::Error (not a movie the engine reads).
std::shared_ptr<const swf::Movie> loadMovieFile(const std::string& path);

}  // namespace tools
