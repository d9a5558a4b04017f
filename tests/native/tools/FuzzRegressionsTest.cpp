// Every input that ever broke a fuzz target, run again the way the target
// runs it: each must load or be refused with swf::Error, never crash (run
// under the sanitizer preset, memory faults show too). The movie target's
// inputs are in fuzz/regressions/, the others' in a folder each.
#include <gtest/gtest.h>

#include <filesystem>

#include "fuzz/FontReading.h"
#include "fuzz/MoviePlayback.h"
#include "fuzz/SoundDecoding.h"
#include "support/Files.h"

namespace {

namespace fs = std::filesystem;

const fs::path kRegressions = fs::path(TSS_SOURCE_DIR) / "fuzz" / "regressions";

// Runs `run` on every kept input of `folder` (none is fine for a target that
// never failed).
template <typename Run>
void replay(const fs::path& folder, Run run) {
    if (!fs::is_directory(folder)) return;
    for (const auto& entry : fs::directory_iterator(folder)) {
        if (!entry.is_regular_file() || entry.path().extension() == ".md") continue;
        SCOPED_TRACE(entry.path().string());
        std::vector<uint8_t> bytes = testing_support::readFile(entry.path().string());
        EXPECT_NO_THROW(run(bytes));
    }
}

TEST(FuzzRegressions, EveryKeptMoviePlaysOrIsRefused) {
    ASSERT_TRUE(fs::is_directory(kRegressions)) << kRegressions;
    replay(kRegressions, [](const std::vector<uint8_t>& b) { fuzzing::playBriefly(b); });
}

TEST(FuzzRegressions, EveryKeptFontIsReadOrRefused) {
    replay(kRegressions / "font",
           [](const std::vector<uint8_t>& b) { fuzzing::readFontBriefly(b); });
}

TEST(FuzzRegressions, EveryKeptSoundDecodesToWhatIsSound) {
    replay(kRegressions / "sound",
           [](const std::vector<uint8_t>& b) { fuzzing::decodeSoundBriefly(b); });
}

}  // namespace
