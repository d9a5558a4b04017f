// The movie behind the runtime's image: the screen saver file's layout, the
// temporary file it is copied to, and that file's removal.
#include <gtest/gtest.h>

#include <random>

#include "SaverDriver.h"
#include "SaverStub/Payload.h"
#include "TestMovies.h"
#include "common/PackageLayout.h"

using namespace saver_test;

namespace {

std::vector<std::uint8_t> NoiseBytes(size_t size) {
    std::vector<std::uint8_t> bytes(size);
    std::mt19937 random(7);
    for (auto& b : bytes) b = static_cast<std::uint8_t>(random());
    return bytes;
}

struct PayloadCase {
    const char* name;
    std::vector<std::uint8_t> payload;
};

void PrintTo(const PayloadCase& c, std::ostream* os) {
    *os << c.name << " (" << c.payload.size() << " bytes)";
}

class TemporaryMovieFile : public ::testing::TestWithParam<PayloadCase> {};

TEST_P(TemporaryMovieFile, HoldsExactlyThePayloadAndGoesWithTheWindow) {
    const auto& payload = GetParam().payload;
    std::wstring path = MakeScreenSaver(L"payload", payload);
    EXPECT_EQ(ReadFileBytes(path).size(), tss::RuntimePayloadOffset + payload.size());

    std::set<std::wstring> before = TempMovieFiles();
    Program program(path, L"/s");
    HWND window = program.WaitUntilReady(20000);
    ASSERT_NE(window, nullptr);

    std::set<std::wstring> during = TempMovieFiles();
    std::vector<std::wstring> added;
    for (const auto& name : during)
        if (!before.count(name)) added.push_back(name);
    ASSERT_EQ(added.size(), 1u);
    const std::wstring& name = added.front();
    EXPECT_EQ(name.front(), L'~');
    EXPECT_EQ(name.substr(name.size() - 4), L".tmp");
    EXPECT_TRUE(ReadFileBytes(TempFolder() + name) == payload)
        << "the file differs from the payload";

    EXPECT_TRUE(program.CloseAndWait(window, 10000));
    EXPECT_EQ(GetFileAttributesW((TempFolder() + name).c_str()), INVALID_FILE_ATTRIBUTES);
}

INSTANTIATE_TEST_SUITE_P(Payloads, TemporaryMovieFile,
                         ::testing::Values(PayloadCase{"Empty", {}},
                                           PayloadCase{"Movie", SquareMovie()},
                                           PayloadCase{"Million", NoiseBytes(1'000'000)}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(MakeTempFileName, NamesANewFileInTheTemporaryFolder) {
    std::wstring first = MakeTempFileName(L".tmp");
    std::wstring second = MakeTempFileName(L".tmp");
    ASSERT_FALSE(first.empty());
    EXPECT_NE(first, second);
    std::wstring folder = TempFolder();
    EXPECT_EQ(_wcsnicmp(first.c_str(), folder.c_str(), folder.size()), 0);
    EXPECT_EQ(first[folder.size()], L'~');
    EXPECT_EQ(first.substr(first.size() - 4), L".tmp");
    // The system made the file, empty, so the name stays unique.
    WIN32_FILE_ATTRIBUTE_DATA data{};
    ASSERT_TRUE(GetFileAttributesExW(first.c_str(), GetFileExInfoStandard, &data));
    EXPECT_EQ(data.nFileSizeLow, 0u);
    DeleteFileW(first.c_str());
    DeleteFileW(second.c_str());
}

}  // namespace
