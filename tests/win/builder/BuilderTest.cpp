// The builder end to end under Wine: the window as it opens, packages built
// through the file dialogs for both kinds, the names the dialog's answers
// settle on, the warnings, cancel, replacing, and the window without a player.
#include <gtest/gtest.h>
#include <windows.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "BuilderDriver.h"
#include "common/PackageLayout.h"

namespace {

using namespace builder_test;

// Milliseconds, and for each single wait: a test with several waits can take several times this.
constexpr DWORD kTimeout = 15000;
constexpr wchar_t kChooseMovieFirst[] = L"플래시 파일을 먼져 선택해 주세요!";
constexpr wchar_t kBuiltQuestion[] =
    L"화면 보호기가 성공적으로 만들어 졌습니다.\r\n만들어진 폴더로 이동 하시겠습니까?";

// Each test gets its own builder process, started when the fixture is constructed and ended with
// it. If the main window does not appear, the assertion in SetUp keeps the test body from running.
class BuilderWindow : public testing::Test {
protected:
    void SetUp() override { ASSERT_NE(builder_.WaitForMainWindow(kTimeout), nullptr); }

    // Answers the dialog that appears with a key; returns its text.
    std::wstring AnswerDialog(WORD key) {
        // Waits for a message box that is up, in front and filled: under load
        // the dialog answered before (or the save dialog behind it) may still
        // be closing and take the foreground back for a moment.
        HWND box = nullptr;
        // Filled by the polling predicate below; the value that counts is the one from the poll
        // that found a box with text.
        std::wstring text;
        bool shown = WaitUntil(
            [&] {
                box = builder_.Dialog();
                if (box == nullptr || GetForegroundWindow() != box) return false;
                if (FindWindowExW(box, nullptr, L"Edit", nullptr) != nullptr ||
                    FindWindowExW(box, nullptr, L"ComboBoxEx32", nullptr) != nullptr)
                    return false;  // a file dialog, not a message box
                text = MessageBoxText(box);
                return !text.empty();
            },
            kTimeout);
        // No key is pressed here, since it would go to some other window. The marker text makes a
        // comparison in the caller fail with a readable message.
        if (!shown) return L"<no dialog>";
        Sleep(300);  // the box sets its focus once it is shown
        PressKey(key);
        // Waits for this box to be gone, so that a following AnswerDialog cannot pick it up again
        // and the main window can take clicks.
        WaitUntil([&] { return !IsWindow(box); }, kTimeout);
        return text;
    }

    // Presses the build button, types `outputName` into the save dialog and
    // answers the closing question with No. Returns the proposed name.
    std::wstring Build(const std::wstring& outputName) {
        builder_.ClickBuildButton();
        HWND dialog = builder_.WaitForDialog(kTimeout);
        if (dialog == nullptr) return L"<no save dialog>";
        std::wstring proposed = FileDialogName(dialog);
        EnterFileDialogName(dialog, outputName);
        // A hidden dialog counts as closed too. The result is not checked: a dialog that stays up
        // behind a question of its own only uses up the timeout. Whatever box comes next is left
        // open, and the caller reads and answers it with AnswerDialog.
        WaitUntil([&] { return !IsWindow(dialog) || !IsWindowVisible(dialog); }, kTimeout);
        return proposed;
    }

    Builder builder_;
};

TEST_F(BuilderWindow, OpensOnTheFlashPageWithTheDistributionKindAndAnEmptyChooser) {
    HWND window = builder_.MainWindow();
    EXPECT_EQ(WindowText(window), L"Tamber Screen Saver");
    // A client rectangle starts at 0,0, so right and bottom are its width and height. The driver
    // clicks the page and command buttons at fixed points of this area, so a change of layout has
    // to be carried over there.
    RECT client;
    GetClientRect(window, &client);
    EXPECT_EQ(client.right, 627);
    EXPECT_EQ(client.bottom, 427);
    LONG style = GetWindowLongW(window, GWL_STYLE);
    EXPECT_TRUE(style & WS_MINIMIZEBOX);
    EXPECT_FALSE(style & WS_MAXIMIZEBOX);
    // Without a sizing frame or a maximize box the user cannot change the window's size.
    EXPECT_FALSE(style & WS_THICKFRAME);

    HWND edit = builder_.ChooserEdit();
    ASSERT_NE(edit, nullptr);
    EXPECT_EQ(WindowText(edit), L"");
    // Read-only but enabled: the path comes from the file dialog and cannot be typed, while a
    // disabled edit is the sign of a missing player, checked in the last test.
    EXPECT_TRUE(GetWindowLongW(edit, GWL_STYLE) & ES_READONLY);
    EXPECT_TRUE(IsWindowEnabled(edit));
    HWND distribution = FindDescendant(window, L"Button", L"배포용 파일로 만들기(*.exe)");
    HWND screenSaver = FindDescendant(window, L"Button", L"화면 보호기 파일로 만들기(*.scr)");
    EXPECT_EQ(SendMessageW(distribution, BM_GETCHECK, 0, 0), BST_CHECKED);
    EXPECT_EQ(SendMessageW(screenSaver, BM_GETCHECK, 0, 0), BST_UNCHECKED);
    EXPECT_TRUE(IsWindowVisible(builder_.ChooserEdit())) << "the Flash page is shown";
    EXPECT_EQ(builder_.Dialog(), nullptr) << "no warning with a player";
}

TEST_F(BuilderWindow, PageButtonsSwitchPagesAndExitEndsTheProgram) {
    // The browse button's parent holds the chooser's controls. Its handle is taken while the Flash
    // page is shown, and its visibility then tells which page is up.
    HWND chooser = GetParent(builder_.BrowseButton());
    builder_.ClickAboutPageButton();
    EXPECT_TRUE(WaitUntil([&] { return !IsWindowVisible(chooser); }, kTimeout));
    builder_.ClickFlashPageButton();
    EXPECT_TRUE(WaitUntil([&] { return IsWindowVisible(chooser); }, kTimeout));
    builder_.ClickExitButton();
    EXPECT_TRUE(builder_.WaitForExit(kTimeout));
}

// The name serves as test name and as base of the file names, so it has to be plain ASCII and
// differ from case to case; movieSize is in bytes.
struct PackageCase {
    const char* name;
    bool screenSaver;
    std::size_t movieSize;
};

// Found by GoogleTest through the argument's type; without it a failing case would be printed as
// raw bytes.
void PrintTo(const PackageCase& c, std::ostream* os) { *os << c.name; }

class BuildsPackage : public BuilderWindow, public testing::WithParamInterface<PackageCase> {};

TEST_P(BuildsPackage, ImagesThenTheMovieAndNothingElse) {
    const PackageCase& c = GetParam();
    // Widens character by character, which is correct for ASCII names only.
    std::wstring base(c.name, c.name + strlen(c.name));
    std::vector<std::uint8_t> movie = MovieBytes(c.movieSize);
    std::wstring moviePath = TestFile(base + L".swf");
    WriteFileBytes(moviePath, movie);

    builder_.ChooseMovie(moviePath);
    EXPECT_EQ(WindowText(builder_.ChooserEdit()), moviePath);
    // The distribution kind is selected when the window opens, so only the other kind needs a
    // click.
    if (c.screenSaver) builder_.ChooseScreenSaverKind();
    std::wstring output = TestFile(base + (c.screenSaver ? L".scr" : L".exe"));
    // The proposal is the movie's base name with the extension of the chosen kind and no folder:
    // saver3000.swf gives saver3000.scr, and setup3000.swf gives setup3000.exe.
    EXPECT_EQ(Build(output), base + (c.screenSaver ? L".scr" : L".exe")) << "the proposed name";
    EXPECT_EQ(AnswerDialog('N'), kBuiltQuestion);

    std::vector<std::uint8_t> expected;
    // A screen saver is the runtime image followed by the movie; a distribution file has the
    // installer image in front of those two.
    if (!c.screenSaver) expected = InstallerImage();
    std::vector<std::uint8_t> runtime = RuntimeImage();
    expected.insert(expected.end(), runtime.begin(), runtime.end());
    expected.insert(expected.end(), movie.begin(), movie.end());
    std::vector<std::uint8_t> written = ReadFileBytes(output);
    // The same size again, this time from the layout constants. For setup3000 it is both offsets
    // plus 3000. This check and the byte comparison pass together only if the built images are
    // exactly as long as the constants say.
    std::uint64_t size =
        tss::RuntimePayloadOffset + c.movieSize + (c.screenSaver ? 0 : tss::InstallerPayloadOffset);
    EXPECT_EQ(written.size(), size);
    // Compared inside EXPECT_TRUE so that a failure prints the message and not two whole images
    // byte by byte.
    EXPECT_TRUE(written == expected) << "the package differs from images + movie";
    EXPECT_EQ(builder_.Dialog(), nullptr) << "No ends the build";
}

// A movie of 0 bytes is still packaged and leaves just the images. The 1025-byte movie shows that
// an odd length is written without padding.
INSTANTIATE_TEST_SUITE_P(Kinds, BuildsPackage,
                         testing::Values(PackageCase{"saver3000", true, 3000},
                                         PackageCase{"setup3000", false, 3000},
                                         PackageCase{"saver0", true, 0},
                                         PackageCase{"setup0", false, 0},
                                         PackageCase{"odd1025", true, 1025}),
                         [](const auto& info) { return std::string(info.param.name); });

// Both names are relative to the test folder: typed goes into the save dialog, written is the file
// that must exist afterwards.
struct NameCase {
    const char* label;
    bool screenSaver;
    const wchar_t* typed;
    const wchar_t* written;
};

void PrintTo(const NameCase& c, std::ostream* os) { *os << c.label; }

class SettlesName : public BuilderWindow, public testing::WithParamInterface<NameCase> {};

TEST_P(SettlesName, FromTheDialogsAnswer) {
    const NameCase& c = GetParam();
    std::wstring moviePath = TestFile(L"name.swf");
    WriteFileBytes(moviePath, MovieBytes(10));
    builder_.ChooseMovie(moviePath);
    if (c.screenSaver) builder_.ChooseScreenSaverKind();
    // The save dialog needs the folder to exist for the My.Dir case. The result is ignored because
    // an earlier case in the same run may have created it already.
    CreateDirectoryW(TestFile(L"My.Dir").c_str(), nullptr);
    Build(TestFile(c.typed));
    EXPECT_EQ(AnswerDialog('N'), kBuiltQuestion);
    EXPECT_TRUE(IsFile(TestFile(c.written)));
    // Where the name was completed, nothing may be left under the name as typed.
    if (std::wstring(c.typed) != c.written) EXPECT_FALSE(IsFile(TestFile(c.typed)));
}

// The kind's extension is appended unless the name already ends in it, whatever its case:
// Saver.txt becomes Saver.txt.scr, while Upper.SCR stays. A dot in a folder name does not count as
// an extension. The written names must differ from each other, because the test folder is shared
// within a run and an existing file would bring up the replace question before the one the test
// expects.
INSTANTIATE_TEST_SUITE_P(
    DialogAnswers, SettlesName,
    testing::Values(NameCase{"NoExtension", true, L"Saver", L"Saver.scr"},
                    NameCase{"UpperCaseExtensionStays", true, L"Upper.SCR", L"Upper.SCR"},
                    NameCase{"OtherExtensionGetsTheKinds", true, L"Saver.txt", L"Saver.txt.scr"},
                    NameCase{"FolderWithADot", true, L"My.Dir\\Saver", L"My.Dir\\Saver.scr"},
                    NameCase{"DistributionOfAScrName", false, L"Both.scr", L"Both.scr.exe"}),
    [](const auto& info) { return std::string(info.param.label); });

// The first warning has to be gone before the second click, which AnswerDialog sees to by waiting
// for its box to close.
TEST_F(BuilderWindow, PreviewAndBuildWarnWithoutAMovie) {
    builder_.ClickPreviewButton();
    EXPECT_EQ(AnswerDialog(VK_RETURN), kChooseMovieFirst);
    builder_.ClickBuildButton();
    EXPECT_EQ(AnswerDialog(VK_RETURN), kChooseMovieFirst);
}

TEST_F(BuilderWindow, PreviewAndBuildWarnWhenTheMovieWasDeleted) {
    std::wstring moviePath = TestFile(L"deleted.swf");
    WriteFileBytes(moviePath, MovieBytes(100));
    builder_.ChooseMovie(moviePath);
    // Deleted only after the chooser has taken the path, so the builder must look for the file
    // when a button is pressed, not only when the movie is chosen.
    ASSERT_TRUE(DeleteFileW(moviePath.c_str()));
    builder_.ClickPreviewButton();
    EXPECT_EQ(AnswerDialog(VK_RETURN), kChooseMovieFirst);
    builder_.ClickBuildButton();
    EXPECT_EQ(AnswerDialog(VK_RETURN), kChooseMovieFirst);
    EXPECT_EQ(builder_.Dialog(), nullptr) << "no save dialog follows the warning";
}

TEST_F(BuilderWindow, CancelInTheSaveDialogWritesNothing) {
    std::wstring moviePath = TestFile(L"cancel.swf");
    WriteFileBytes(moviePath, MovieBytes(100));
    builder_.ChooseMovie(moviePath);
    builder_.ClickBuildButton();
    HWND dialog = builder_.WaitForDialog(kTimeout);
    ASSERT_NE(dialog, nullptr);
    PressKey(VK_ESCAPE);
    ASSERT_TRUE(WaitUntil([&] { return !IsWindow(dialog); }, kTimeout));
    // Gives an unwanted question time to appear; checked at once, its absence would prove little.
    Sleep(500);
    EXPECT_EQ(builder_.Dialog(), nullptr) << "nothing is asked after cancel";
    // The name proposed for cancel.swf under the default distribution kind.
    EXPECT_FALSE(IsFile(TestFile(L"cancel.exe")));
}

// Kept is typed without an extension and no file of that name exists, only Kept.exe. The question
// therefore has to name the completed path, and No must leave the old bytes in place.
TEST_F(BuilderWindow, AsksBeforeReplacingAFileUnderTheCompletedName) {
    std::wstring moviePath = TestFile(L"replace.swf");
    WriteFileBytes(moviePath, MovieBytes(100));
    std::vector<std::uint8_t> old = {'o', 'l', 'd'};
    WriteFileBytes(TestFile(L"Kept.exe"), old);
    WriteFileBytes(TestFile(L"Replaced.exe"), old);
    builder_.ChooseMovie(moviePath);

    Build(TestFile(L"Kept"));
    EXPECT_NE(AnswerDialog('N').find(TestFile(L"Kept.exe")), std::wstring::npos);
    Sleep(500);
    EXPECT_EQ(builder_.Dialog(), nullptr) << "No ends the build";
    EXPECT_EQ(ReadFileBytes(TestFile(L"Kept.exe")), old);

    Build(TestFile(L"Replaced"));
    // Y answers the replace question; the box after it is the usual one about the finished
    // package.
    AnswerDialog('Y');
    EXPECT_EQ(AnswerDialog('N'), kBuiltQuestion);
    // The old file had 3 bytes; the new one has both images and the 100-byte movie.
    EXPECT_EQ(ReadFileBytes(TestFile(L"Replaced.exe")).size(),
              tss::InstallerPayloadOffset + tss::RuntimePayloadOffset + 100);
}

TEST_F(BuilderWindow, AnUnreadableMovieIsReportedAndLeavesNoPackage) {
    std::wstring moviePath = TestFile(L"locked.swf");
    WriteFileBytes(moviePath, MovieBytes(100));
    // The movie is chosen before it is locked, so the build, not the choice, is what meets the
    // unreadable file.
    builder_.ChooseMovie(moviePath);
    // Held open without sharing, the movie cannot be opened by the builder.
    HANDLE lock =
        CreateFileW(moviePath.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(lock, INVALID_HANDLE_VALUE);
    Build(TestFile(L"locked.exe"));
    // The lock is held until the error has been read, since letting go earlier could allow the
    // build to succeed.
    std::wstring error = AnswerDialog(VK_RETURN);
    CloseHandle(lock);
    EXPECT_NE(error.find(moviePath), std::wstring::npos) << "the error names the movie";
    EXPECT_FALSE(IsFile(TestFile(L"locked.exe")));
}

TEST_F(BuilderWindow, AnOutputInUseIsReportedAndLeftAlone) {
    std::wstring moviePath = TestFile(L"inuse.swf");
    WriteFileBytes(moviePath, MovieBytes(100));
    std::wstring output = TestFile(L"inuse.exe");
    WriteFileBytes(output, {'o', 'l', 'd'});
    builder_.ChooseMovie(moviePath);
    // Held open without sharing, the output cannot be created anew.
    HANDLE lock = CreateFileW(output.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(lock, INVALID_HANDLE_VALUE);
    Build(output);
    AnswerDialog('Y');  // the dialog's own overwrite question
    std::wstring error = AnswerDialog(VK_RETURN);
    // Must come before the file is read back below: the handle shares nothing, so a second open
    // would fail while it is held.
    CloseHandle(lock);
    EXPECT_NE(error.find(output), std::wstring::npos)
        << "the error names the output: " << std::filesystem::path(error).string();
    EXPECT_EQ(ReadFileBytes(output).size(), 3u) << "a file in use is left as it was";
    Sleep(500);
    EXPECT_EQ(builder_.Dialog(), nullptr) << "no success question after the error";
}

// Has no SetUp that waits for the main window, because the warning has to be answered first.
class BuilderWithoutPlayer : public testing::Test {
protected:
    // The variable is added to the started program's environment only, so builders of other tests
    // are not affected.
    Builder builder_{{L"TAMBER_PLAYER_UNAVAILABLE=1"}};
};

TEST_F(BuilderWithoutPlayer, WarnsDisablesTheFlashCommandsAndKeepsPagesAndExit) {
    HWND warning = nullptr;
    ASSERT_TRUE(WaitUntil([&] { return (warning = builder_.Dialog()) != nullptr; }, kTimeout));
    EXPECT_EQ(MessageBoxText(warning),
              L"Macromedia Flash Player 가 설치되어 있지 않기 때문에\r\n"
              L"플래시로 화면 보호기를 만드는 기능을 사용할 수 없습니다.\r\n"
              L"http://www.macromedia.com 에 방문 하시면 손쉽게 설치할 수 있습니다.");
    // The warning was found above but may not be in front yet, and Return goes to the foreground
    // window.
    builder_.WaitForDialog(kTimeout);
    PressKey(VK_RETURN);
    // Also stores the main window, which the control lookups and clicks below depend on.
    ASSERT_NE(builder_.WaitForMainWindow(kTimeout), nullptr);
    ASSERT_TRUE(WaitUntil([&] { return builder_.Dialog() == nullptr; }, kTimeout));
    EXPECT_FALSE(IsWindowEnabled(builder_.ChooserEdit()));
    EXPECT_FALSE(IsWindowEnabled(builder_.BrowseButton()));

    // The disabled preview and build buttons show nothing.
    builder_.ClickPreviewButton();
    builder_.ClickBuildButton();
    Sleep(500);
    EXPECT_EQ(builder_.Dialog(), nullptr);

    HWND chooser = GetParent(builder_.BrowseButton());
    builder_.ClickAboutPageButton();
    EXPECT_TRUE(WaitUntil([&] { return !IsWindowVisible(chooser); }, kTimeout));
    builder_.ClickExitButton();
    EXPECT_TRUE(builder_.WaitForExit(kTimeout));
}

}  // namespace
