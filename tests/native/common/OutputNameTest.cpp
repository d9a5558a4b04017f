/*
 * Checks how package file names are derived, with tables of input path, package kind and expected
 * result. ProposedPackageName drops the folder and swaps the extension, while SettledPackagePath
 * keeps the whole path and adds the extension if it is absent. Both tables share one case type,
 * and a last test covers the extension lookup directly.
 */
#include <gtest/gtest.h>

#include "common/OutputName.h"

namespace {

using tss::PackageKind;

struct NameCase {
    const wchar_t* input;
    PackageKind kind;
    const wchar_t* expected;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// NameCase. Wide characters are narrowed one by one, which garbles Korean names in the printed
// text but does not touch the comparison.
void PrintTo(const NameCase& c, std::ostream* os) {
    std::wstring input = c.input;
    *os << std::string(input.begin(), input.end())
        << (c.kind == PackageKind::ScreenSaver ? " as .scr" : " as .exe");
}

class ProposedName : public testing::TestWithParam<NameCase> {};

TEST_P(ProposedName, DropsTheFolderAndTakesTheKindsExtension) {
    EXPECT_EQ(tss::ProposedPackageName(GetParam().input, GetParam().kind), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Movies, ProposedName,
    testing::Values(NameCase{L"C:\\movies\\intro.swf", PackageKind::ScreenSaver, L"intro.scr"},
                    NameCase{L"C:\\movies\\intro.swf", PackageKind::Distribution, L"intro.exe"},
                    NameCase{L"C:\\movies\\intro", PackageKind::ScreenSaver, L"intro.scr"},
                    NameCase{L"C:\\my.dir\\intro", PackageKind::Distribution, L"intro.exe"},
                    NameCase{L"C:\\a\\intro.v2.swf", PackageKind::ScreenSaver, L"intro.v2.scr"},
                    NameCase{L"Z:\\영화\\인트로.swf", PackageKind::Distribution, L"인트로.exe"}));

class SettledPath : public testing::TestWithParam<NameCase> {};

TEST_P(SettledPath, AppendsTheKindsExtensionUnlessThePathHasIt) {
    EXPECT_EQ(tss::SettledPackagePath(GetParam().input, GetParam().kind), GetParam().expected);
}

// The match ignores case and keeps the user's spelling, as in Saver.SCR. Another extension counts
// as part of the name, so Saver.txt becomes Saver.txt.scr, and a bare final dot is kept too,
// giving Saver..scr.
INSTANTIATE_TEST_SUITE_P(
    DialogAnswers, SettledPath,
    testing::Values(
        NameCase{L"C:\\out\\Saver", PackageKind::ScreenSaver, L"C:\\out\\Saver.scr"},
        NameCase{L"C:\\out\\Saver", PackageKind::Distribution, L"C:\\out\\Saver.exe"},
        NameCase{L"C:\\out\\Saver.SCR", PackageKind::ScreenSaver, L"C:\\out\\Saver.SCR"},
        NameCase{L"C:\\out\\Saver.Exe", PackageKind::Distribution, L"C:\\out\\Saver.Exe"},
        NameCase{L"C:\\out\\Saver.txt", PackageKind::ScreenSaver, L"C:\\out\\Saver.txt.scr"},
        NameCase{L"C:\\My.Dir\\Saver", PackageKind::ScreenSaver, L"C:\\My.Dir\\Saver.scr"},
        NameCase{L"C:\\out\\Saver.scr", PackageKind::Distribution, L"C:\\out\\Saver.scr.exe"},
        NameCase{L"C:\\out\\Saver.exe", PackageKind::ScreenSaver, L"C:\\out\\Saver.exe.scr"},
        NameCase{L"C:Saver", PackageKind::ScreenSaver, L"C:Saver.scr"},
        NameCase{L"C:\\out\\Saver.", PackageKind::ScreenSaver, L"C:\\out\\Saver..scr"}));

TEST(PathExtension, IsTakenFromTheLastComponentOnly) {
    EXPECT_EQ(tss::PathExtension(L"C:\\My.Dir\\Saver"), L"");
    // The drive colon ends the folder part, so the leading dot of the name starts an extension.
    EXPECT_EQ(tss::PathExtension(L"D:.hidden"), L".hidden");
    EXPECT_EQ(tss::PathExtension(L"C:\\a\\b.scr.exe"), L".exe");
    // Forward slashes separate folders as well; otherwise the result would be .y/z.
    EXPECT_EQ(tss::PathExtension(L"C:/x.y/z"), L"");
}

}  // namespace
