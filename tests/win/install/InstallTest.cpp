// The installer end to end: distribution files made from the built programs,
// started, answered with real input (SendInput), then the Windows directory,
// "system.ini" and the registry read back.
#include <gtest/gtest.h>
#include <windows.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "InstallerDriver.h"
#include "common/PackageLayout.h"

using namespace install_test;

namespace {

constexpr DWORD kTimeout = 20000;
const std::wstring kSuccessText = L"성공적으로 설치 되었습니다.";
const std::wstring kFailureText =
    L"설치 하는동안 에러가 발생 했습니다!\r\n"
    L"다른 프로그램들을 모두 종료 하신 후 다시 시도해 주세요";
const std::wstring kEarlierScreenSaver = L"C:\\windows\\Earlier.scr";

// Each test starts from a machine without the test's screen savers and with a
// known current one, and leaves it as it found it.
class Installer : public ::testing::Test {
protected:
    // Both current values are read before anything is overwritten, because TearDown can only put
    // back what was saved here. An entry that was absent is saved as nullopt and later restored by
    // deleting it again.
    void SetUp() override {
        savedIni_ = SystemIniScreenSaver();
        savedRegistry_ = RegistryScreenSaver();
        // Leftovers of an interrupted run have to go first: an old Movie.scr would push the next
        // installation to Movie[2].scr and break the tests that expect the plain name.
        RemoveInstalled();
        SetSystemIniScreenSaver(kEarlierScreenSaver);
        SetRegistryScreenSaver(kEarlierScreenSaver);
    }
    void TearDown() override {
        RemoveInstalled();
        SetSystemIniScreenSaver(savedIni_);
        SetRegistryScreenSaver(savedRegistry_);
    }
    // Deletes whatever in the Windows directory starts with one of the prefixes, ignoring case, so
    // "Movie" also covers Movie[2].scr and Movie[3].scr. A test that installs under a new name has
    // to add its prefix here, or its files stay behind.
    static void RemoveInstalled() {
        for (const wchar_t* prefix : {L"Movie", L"my.movie", L"Empty"}) {
            for (const std::wstring& name : WindowsDirectoryEntries(prefix)) {
                std::wstring path = WindowsDirectory() + name;
                // DeleteFileW fails on a folder, so the second call takes away the Movie.scr
                // folder that one of the tests creates. RemoveDirectoryW removes empty folders
                // only.
                if (!DeleteFileW(path.c_str())) RemoveDirectoryW(path.c_str());
            }
        }
    }

    // Runs the distribution file, confirms with Enter and returns the message
    // box's caption and text after closing it with Enter.
    static std::pair<std::wstring, std::wstring> ConfirmAndReadOutcome(
        const std::wstring& distribution) {
        // The namespace is needed: inside this fixture the bare name Installer means the fixture
        // class, not the process driver.
        install_test::Installer run(distribution);
        // The markers in angle brackets match no expected caption, so a timeout fails the caller's
        // comparison and names the step that was reached. Leaving early also ends the process
        // through the destructor of run.
        if (run.WaitUntilReady(kTimeout) == nullptr) return {L"<no window>", L""};
        PressKey(VK_RETURN);
        HWND box = run.WaitForMessageBox(kTimeout);
        if (box == nullptr) return {L"<no message box>", L""};
        // Caption and text are read while the box is still open; the Enter that follows destroys
        // the window they come from.
        std::pair<std::wstring, std::wstring> outcome{WindowText(box), MessageBoxText(box)};
        PressKey(VK_RETURN);
        EXPECT_TRUE(run.WaitForExit(kTimeout)) << "the installer did not end after its message box";
        return outcome;
    }

    // The two records hold different spellings of one file: "system.ini" the long path, the
    // registry the short one. The short form is looked up on disk, so call this only once the file
    // exists.
    static void ExpectCurrentScreenSaver(const std::wstring& path) {
        EXPECT_EQ(SystemIniScreenSaver(), path);
        EXPECT_EQ(RegistryScreenSaver(), ShortPath(path));
    }

    // The payload is all that follows the installer program: the runtime and then the movie. The
    // file must be at least InstallerPayloadOffset bytes long, otherwise the iterator range is
    // invalid.
    static std::vector<std::uint8_t> PayloadOf(const std::wstring& distribution) {
        std::vector<std::uint8_t> bytes = ReadFileBytes(distribution);
        return {bytes.begin() + std::ptrdiff_t(tss::InstallerPayloadOffset), bytes.end()};
    }

    std::optional<std::wstring> savedIni_, savedRegistry_;
};

TEST_F(Installer, EnterInstallsThePayloadUnderTheDistributionNameAndMakesItCurrent) {
    // 3000 bytes: the copy ends in a block of less than 1024.
    std::wstring distribution = MakeDistributionFile(L"Movie.exe", MovieBytes(3000));
    auto [caption, text] = ConfirmAndReadOutcome(distribution);
    EXPECT_EQ(caption, L"Information");
    EXPECT_EQ(text, kSuccessText);

    std::wstring installed = WindowsDirectory() + L"Movie.scr";
    ASSERT_TRUE(IsFile(installed));
    std::vector<std::uint8_t> payload = PayloadOf(distribution);
    // The sizes are compared on their own so that a failure prints two numbers. The contents are
    // compared inside EXPECT_TRUE, which keeps thousands of byte values out of the log.
    EXPECT_EQ(ReadFileBytes(installed).size(), payload.size());
    EXPECT_TRUE(ReadFileBytes(installed) == payload)
        << "the installed file differs from the payload";
    ExpectCurrentScreenSaver(installed);
}

TEST_F(Installer, EachRunInstallsANewNumberedFileAndMakesItCurrent) {
    std::wstring distribution = MakeDistributionFile(L"Movie.exe", MovieBytes(70000));
    // Numbering starts at 2, and there is no Movie[1].scr. The order matters, since each name is
    // expected only because the runs before it have taken the earlier ones.
    std::vector<std::wstring> expected = {L"Movie.scr", L"Movie[2].scr", L"Movie[3].scr"};
    for (const std::wstring& name : expected) {
        SCOPED_TRACE(testing::PrintToString(name));
        EXPECT_EQ(ConfirmAndReadOutcome(distribution).second, kSuccessText);
        std::wstring installed = WindowsDirectory() + name;
        ASSERT_TRUE(IsFile(installed));
        EXPECT_TRUE(ReadFileBytes(installed) == PayloadOf(distribution));
        ExpectCurrentScreenSaver(installed);
    }
    // The earlier copies stay where they are.
    for (const std::wstring& name : expected)
        EXPECT_TRUE(IsFile(WindowsDirectory() + name)) << name.size();
}

// The name has two dots: cutting at the last one gives my.movie.scr, while cutting at the first
// would give my.scr.
TEST_F(Installer, OnlyTheLastExtensionOfTheDistributionNameIsReplaced) {
    std::wstring distribution = MakeDistributionFile(L"my.movie.exe", MovieBytes(1024));
    EXPECT_EQ(ConfirmAndReadOutcome(distribution).second, kSuccessText);
    std::wstring installed = WindowsDirectory() + L"my.movie.scr";
    ASSERT_TRUE(IsFile(installed));
    EXPECT_TRUE(ReadFileBytes(installed) == PayloadOf(distribution));
    ExpectCurrentScreenSaver(installed);
}

TEST_F(Installer, FolderWithTheWantedNameGivesTheWarningAndInstallsNothing) {
    std::wstring folder = WindowsDirectory() + L"Movie.scr";
    // A folder cannot be opened as a file for writing, so this makes the copy fail without
    // touching any permissions. TearDown removes the folder.
    ASSERT_TRUE(CreateDirectoryW(folder.c_str(), nullptr));
    std::wstring distribution = MakeDistributionFile(L"Movie.exe", MovieBytes(3000));
    auto [caption, text] = ConfirmAndReadOutcome(distribution);
    EXPECT_EQ(caption, L"Warning");
    EXPECT_EQ(text, kFailureText);

    // The folder was taken for free (it is no file), so no other name was tried.
    EXPECT_EQ(WindowsDirectoryEntries(L"Movie"), std::vector<std::wstring>{L"Movie.scr"});
    EXPECT_FALSE(IsFile(folder));
    // After a failed copy both records must still name the earlier screen saver; otherwise Windows
    // would be pointed at a file that was never installed.
    EXPECT_EQ(SystemIniScreenSaver(), kEarlierScreenSaver);
    EXPECT_EQ(RegistryScreenSaver(), kEarlierScreenSaver);
}

TEST_F(Installer, NothingBehindTheInstallerGivesTheWarningAndLeavesNoEmptyScreenSaver) {
    std::wstring bare = CopyInstallerAlone(L"Empty.exe");
    auto [caption, text] = ConfirmAndReadOutcome(bare);
    EXPECT_EQ(caption, L"Warning");
    EXPECT_EQ(text, kFailureText);
    // An entry here would mean that the target was created and then left behind although there was
    // nothing to copy into it.
    EXPECT_TRUE(WindowsDirectoryEntries(L"Empty").empty());
    EXPECT_EQ(SystemIniScreenSaver(), kEarlierScreenSaver);
    EXPECT_EQ(RegistryScreenSaver(), kEarlierScreenSaver);
}

// The registry value is the second record: when its key refuses writing,
// "system.ini" still gets the path and the installation succeeds.
TEST_F(Installer, UnwritableDesktopKeyStillRecordsSystemIniAndSucceeds) {
    // Only the rights to read and to replace the permissions are requested. Access is checked when
    // a key is opened, so this handle can still restore the old permissions after the key has been
    // locked down.
    HKEY key = nullptr;
    ASSERT_EQ(RegOpenKeyExW(HKEY_CURRENT_USER, L"Control Panel\\Desktop", 0,
                            READ_CONTROL | WRITE_DAC, &key),
              ERROR_SUCCESS);
    std::vector<BYTE> saved(4096);
    DWORD savedSize = DWORD(saved.size());
    // If the descriptor does not fit into the 4096 bytes the call fails, and the test stops here
    // with the key still unchanged.
    ASSERT_EQ(RegGetKeySecurity(key, DACL_SECURITY_INFORMATION, saved.data(), &savedSize),
              ERROR_SUCCESS);

    // Everyone may read the key and change its permissions back, nothing more.
    SID_IDENTIFIER_AUTHORITY world = SECURITY_WORLD_SID_AUTHORITY;
    PSID everyone = nullptr;
    ASSERT_TRUE(
        AllocateAndInitializeSid(&world, 1, SECURITY_WORLD_RID, 0, 0, 0, 0, 0, 0, 0, &everyone));
    std::vector<BYTE> aclBuffer(256);
    auto* acl = reinterpret_cast<PACL>(aclBuffer.data());
    ASSERT_TRUE(InitializeAcl(acl, DWORD(aclBuffer.size()), ACL_REVISION));
    // A list with a single allow entry refuses every right it does not name, so setting values is
    // denied without an explicit deny entry.
    ASSERT_TRUE(AddAccessAllowedAce(acl, ACL_REVISION, KEY_READ | WRITE_DAC, everyone));
    SECURITY_DESCRIPTOR readOnly;
    InitializeSecurityDescriptor(&readOnly, SECURITY_DESCRIPTOR_REVISION);
    // The descriptor keeps a pointer to the list and does not copy it, so aclBuffer has to stay
    // alive until RegSetKeySecurity has run.
    SetSecurityDescriptorDacl(&readOnly, TRUE, acl, FALSE);
    ASSERT_EQ(RegSetKeySecurity(key, DACL_SECURITY_INFORMATION, &readOnly), ERROR_SUCCESS);
    // Created directly after the change, because a failing ASSERT returns from the test and only a
    // destructor still runs then. It also runs before TearDown, whose SetRegistryScreenSaver
    // throws if the key cannot be opened for writing. It holds bare pointers; the saved buffer is
    // declared earlier and therefore outlives it.
    struct Restore {
        HKEY key;
        PSECURITY_DESCRIPTOR saved;
        PSID everyone;
        ~Restore() {
            RegSetKeySecurity(key, DACL_SECURITY_INFORMATION, saved);
            RegCloseKey(key);
            FreeSid(everyone);
        }
    } restore{key, saved.data(), everyone};

    // Checks the precondition of the test: if the key could still be opened with full access, the
    // result below would say nothing about a refused write.
    HKEY probe = nullptr;
    ASSERT_NE(
        RegOpenKeyExW(HKEY_CURRENT_USER, L"Control Panel\\Desktop", 0, KEY_ALL_ACCESS, &probe),
        ERROR_SUCCESS)
        << "the key still opens for writing";

    std::wstring distribution = MakeDistributionFile(L"Movie.exe", MovieBytes(2048));
    EXPECT_EQ(ConfirmAndReadOutcome(distribution).second, kSuccessText);
    std::wstring installed = WindowsDirectory() + L"Movie.scr";
    EXPECT_TRUE(IsFile(installed));
    EXPECT_EQ(SystemIniScreenSaver(), installed);
    EXPECT_EQ(RegistryScreenSaver(), kEarlierScreenSaver);
}

// Cancel, Escape and the close box end the installer and touch nothing.
struct CancelWay {
    const char* name;
    // Receives the installer's main window. The keyboard ways ignore it, since their input goes to
    // the foreground window, which WaitUntilReady has already made sure of.
    std::function<void(HWND window)> give;
};

// GoogleTest finds this overload by argument-dependent lookup and prints the name instead of the
// raw bytes of the struct.
void PrintTo(const CancelWay& way, std::ostream* out) { *out << way.name; }

class InstallerCancelled : public Installer, public ::testing::WithParamInterface<CancelWay> {};

TEST_P(InstallerCancelled, LeavesTheMachineUntouched) {
    // A complete distribution file is used on purpose: with the bare installer, nothing would be
    // installed even if the cancel input were taken as a confirmation.
    std::wstring distribution = MakeDistributionFile(L"Movie.exe", MovieBytes(3000));
    install_test::Installer run(distribution);
    HWND window = run.WaitUntilReady(kTimeout);
    ASSERT_NE(window, nullptr);
    GetParam().give(window);
    ASSERT_TRUE(run.WaitForExit(kTimeout)) << "the installer is still running";
    EXPECT_EQ(run.ExitCode(), 0u);
    EXPECT_TRUE(WindowsDirectoryEntries(L"Movie").empty());
    EXPECT_EQ(SystemIniScreenSaver(), kEarlierScreenSaver);
    EXPECT_EQ(RegistryScreenSaver(), kEarlierScreenSaver);
}

// The last argument turns each name into the end of the test's name, as in
// Ways/InstallerCancelled.LeavesTheMachineUntouched/Escape. The names must therefore be unique and
// consist of letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(
    Ways, InstallerCancelled,
    ::testing::Values(
        CancelWay{"CancelButtonClicked",
                  [](HWND window) { ClickAtCentre(FindChild(window, L"Button", L"취소")); }},
        CancelWay{"Escape", [](HWND) { PressKey(VK_ESCAPE); }},
        // The close box sends the close command; Alt+F4 gives the same command from the keyboard.
        CancelWay{"CloseBox",
                  [](HWND window) { PostMessageW(window, WM_SYSCOMMAND, SC_CLOSE, 0); }},
        CancelWay{"AltF4", [](HWND) { PressKeyWithAlt(VK_F4); }},
        // Enter presses the focused button, not the default one.
        CancelWay{"TabToCancelThenEnter",
                  [](HWND) {
                      PressKey(VK_TAB);
                      // Gives the other process time to move the focus to the cancel button before
                      // Enter arrives.
                      Sleep(200);
                      PressKey(VK_RETURN);
                  }}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
