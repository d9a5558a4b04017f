#pragma once
#include <stdexcept>
#include <string>

namespace swf {

// Raised when a movie cannot be read or played at all. Parts of a movie that
// are broken are skipped where the rest can still play.
class Error : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

}  // namespace swf
