// libFuzzer target: any bytes as a movie, loaded, played for a few frames and
// drawn. Seeds are the conformance corpus's movies (see scripts/fuzz).
#include <cstddef>
#include <cstdint>

#include "MoviePlayback.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzzing::playBriefly({data, size});
    return 0;
}
