// libFuzzer target: any bytes as a font file (see FontReading.h). Seeds are
// the system's TrueType fonts (see scripts/fuzz).
#include <cstddef>
#include <cstdint>

#include "FontReading.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzzing::readFontBriefly({data, size});
    return 0;
}
