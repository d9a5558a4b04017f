#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace testing_support {

// The whole file, or an empty vector when it cannot be read.
std::vector<uint8_t> readFile(const std::string& path);
bool fileExists(const std::string& path);

}  // namespace testing_support
