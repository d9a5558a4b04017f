// Every input that ever broke the movie fuzz target, played again the way
// the target plays it: each must load or be refused with swf::Error, never
// crash (run under the sanitizer preset, memory faults show too).
#include <gtest/gtest.h>

#include <filesystem>

#include "fuzz/MoviePlayback.h"
#include "support/Files.h"

namespace {

TEST(FuzzRegressions, EveryKeptInputPlaysOrIsRefused) {
    namespace fs = std::filesystem;
    const fs::path folder = fs::path(TSS_SOURCE_DIR) / "fuzz" / "regressions";
    ASSERT_TRUE(fs::is_directory(folder)) << folder;
    for (const auto& entry : fs::directory_iterator(folder)) {
        if (!entry.is_regular_file() || entry.path().extension() == ".md") continue;
        SCOPED_TRACE(entry.path().filename().string());
        std::vector<uint8_t> bytes = testing_support::readFile(entry.path().string());
        EXPECT_NO_THROW(fuzzing::playBriefly(bytes));
    }
}

}  // namespace
