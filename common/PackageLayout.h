#pragma once
// Where each reader finds its payload in a package: a package is one or two
// program images followed by the movie, with no header. Each offset is the
// exact size of that program's image; the build pads the images to these
// sizes and fails when one has grown past its offset.
#include <cstdint>

namespace tss {

// SaverStub.exe: a screen saver file is this image followed by the movie.
inline constexpr std::uint64_t RuntimePayloadOffset = 0x400000;
// Install.exe: a distribution file is this image, then a screen saver file.
inline constexpr std::uint64_t InstallerPayloadOffset = 0x180000;

}  // namespace tss
