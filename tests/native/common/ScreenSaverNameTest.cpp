/*
 * Checks how the file name for an installed screen saver is chosen. WantedScreenSaverPath joins
 * the Windows directory with the program's name and the .scr extension. FreeScreenSaverName then
 * tries that path and numbered variants of it until its callback reports one as not taken. A fake
 * folder answers the callback from a set of names and logs the questions, so the tests touch no
 * disk and can check the order of the attempts.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "common/ScreenSaverName.h"

namespace {

struct WantedCase {
    const wchar_t* windowsDirectory;
    const wchar_t* programPath;
    const wchar_t* wanted;
};

class WantedScreenSaverPath : public ::testing::TestWithParam<WantedCase> {};

TEST_P(WantedScreenSaverPath, ProgramNameWithScrInTheWindowsDirectory) {
    const WantedCase& c = GetParam();
    // The tss qualifier is required, because the bare name means the fixture class here.
    EXPECT_EQ(tss::WantedScreenSaverPath(c.windowsDirectory, c.programPath), c.wanted);
}

INSTANTIATE_TEST_SUITE_P(
    Names, WantedScreenSaverPath,
    ::testing::Values(
        WantedCase{L"C:\\WINDOWS", L"D:\\Downloads\\Movie.exe", L"C:\\WINDOWS\\Movie.scr"},
        // Only the last extension is replaced.
        WantedCase{L"C:\\WINDOWS", L"D:\\Downloads\\my.movie.exe", L"C:\\WINDOWS\\my.movie.scr"},
        // A drive root comes with its backslash: no second one.
        WantedCase{L"C:\\", L"D:\\Movie.exe", L"C:\\Movie.scr"},
        // A dot in a folder name is no extension of the file.
        WantedCase{L"C:\\WINDOWS", L"D:\\v1.2\\Movie", L"C:\\WINDOWS\\Movie.scr"},
        WantedCase{L"C:\\WINDOWS", L"D:\\Movie.", L"C:\\WINDOWS\\Movie.scr"},
        WantedCase{L"C:\\WINDOWS", L"Movie.EXE", L"C:\\WINDOWS\\Movie.scr"},
        // The colon of a drive ends the folder part as a backslash does.
        WantedCase{L"C:\\WINDOWS", L"D:Movie.exe", L"C:\\WINDOWS\\Movie.scr"},
        WantedCase{L"C:\\WINDOWS", L"\\\\server\\share\\인트로 화면.exe",
                   L"C:\\WINDOWS\\인트로 화면.scr"},
        WantedCase{L"C:\\윈도우", L"D:\\Movie.exe", L"C:\\윈도우\\Movie.scr"}));

// A folder that holds the named files; records each name it was asked about.
struct FakeFolder {
    std::set<std::wstring> files;
    std::vector<std::wstring> asked;
    bool operator()(const std::wstring& name) {
        // Logging comes before the lookup, so the name finally chosen is the last entry in the
        // list.
        asked.push_back(name);
        return files.count(name) != 0;
    }
};

std::wstring FreeName(FakeFolder& folder, const std::wstring& wanted) {
    // The lambda refers to the caller's folder, so the log stays readable there even if the
    // callback itself gets copied.
    return tss::FreeScreenSaverName(wanted, [&](const std::wstring& name) { return folder(name); });
}

TEST(FreeScreenSaverName, WantedNameWhenFree) {
    FakeFolder folder{{L"C:\\W\\Other.scr"}};
    EXPECT_EQ(FreeName(folder, L"C:\\W\\Movie.scr"), L"C:\\W\\Movie.scr");
    // A free name is settled with a single question; no numbered variant is tried.
    EXPECT_EQ(folder.asked, std::vector<std::wstring>{L"C:\\W\\Movie.scr"});
}

TEST(FreeScreenSaverName, NumbersFromTwoOntoTheWantedNameInOrder) {
    FakeFolder folder{{L"C:\\W\\Movie.scr", L"C:\\W\\Movie[2].scr", L"C:\\W\\Movie[3].scr"}};
    EXPECT_EQ(FreeName(folder, L"C:\\W\\Movie.scr"), L"C:\\W\\Movie[4].scr");
    // Never an earlier candidate with a second suffix (Movie[2][3].scr).
    EXPECT_EQ(folder.asked,
              (std::vector<std::wstring>{L"C:\\W\\Movie.scr", L"C:\\W\\Movie[2].scr",
                                         L"C:\\W\\Movie[3].scr", L"C:\\W\\Movie[4].scr"}));
}

TEST(FreeScreenSaverName, GapIsFilledAndOnlyTheLastExtensionIsNumbered) {
    FakeFolder folder{{L"C:\\W\\my.movie.scr", L"C:\\W\\my.movie[3].scr"}};
    // Number 3 is taken but 2 is not, so the search stops at the first gap instead of counting on
    // from the highest number.
    EXPECT_EQ(FreeName(folder, L"C:\\W\\my.movie.scr"), L"C:\\W\\my.movie[2].scr");
}

TEST(FreeScreenSaverName, CountsPastNineAndHasNoUpperBound) {
    FakeFolder folder;
    folder.files.insert(L"C:\\W\\Movie.scr");
    for (int n = 2; n < 1500; ++n)
        folder.files.insert(tss::NumberedScreenSaverPath(L"C:\\W\\Movie.scr", n));
    EXPECT_EQ(FreeName(folder, L"C:\\W\\Movie.scr"), L"C:\\W\\Movie[1500].scr");
}

TEST(NumberedScreenSaverPath, BracketedDecimalBeforeScr) {
    EXPECT_EQ(tss::NumberedScreenSaverPath(L"C:\\W\\Movie.scr", 2), L"C:\\W\\Movie[2].scr");
    EXPECT_EQ(tss::NumberedScreenSaverPath(L"C:\\W\\Movie.scr", 10), L"C:\\W\\Movie[10].scr");
    // The dot in the folder v.1 must not be taken for the start of the extension.
    EXPECT_EQ(tss::NumberedScreenSaverPath(L"C:\\v.1\\Movie.scr", 3), L"C:\\v.1\\Movie[3].scr");
}

}  // namespace
