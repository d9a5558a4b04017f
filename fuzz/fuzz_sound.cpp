// libFuzzer target for the sound decoders and the mixer (see SoundDecoding.h).
#include <cstddef>
#include <cstdint>

#include "SoundDecoding.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzzing::decodeSoundBriefly({data, size});
    return 0;
}
