#include "install/frmMain.h"

#include <windows.h>

#include <cstdint>

#include "common/BlockCopy.h"
#include "common/PackageLayout.h"
#include "common/ScreenSaverName.h"
#include "install/resource.h"
#include "ui/CopyEnds.h"
#include "ui/Dialogs.h"
#include "ui/Exception.h"
#include "ui/Handles.h"
#include "ui/ProgramFile.h"
#include "ui/Registry.h"
#include "ui/StockGlyphs.h"
#include "ui/Streams.h"

namespace {

constexpr wchar_t kSuccessText[] = L"성공적으로 설치 되었습니다.";
constexpr wchar_t kFailureText[] =
    L"설치 하는동안 에러가 발생 했습니다!\r\n"
    L"다른 프로그램들을 모두 종료 하신 후 다시 시도해 주세요";
constexpr wchar_t kQuestion[] =
    L"본 화면 보호기를 설치하고 기본 \r\n"
    L"화면 보호기로 사용 합니다.\r\n"
    L"\r\n"
    L"지금 설치 하시겠습니까?";

std::wstring WindowsDirectory() {
    wchar_t buffer[MAX_PATH + 1] = {};
    UINT length = GetWindowsDirectoryW(buffer, MAX_PATH + 1);
    if (length == 0 || length > MAX_PATH) ui::ThrowLastError(L"GetWindowsDirectory");
    return buffer;
}

bool FileExists(const std::wstring& path) {
    DWORD attributes = GetFileAttributesW(path.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY);
}

// Creates the file at `target` and copies into it everything behind the
// installer's own image. A file that could not be filled is removed again:
// a truncated screen saver must not stay in the Windows directory.
void CopyPayload(const std::wstring& target) {
    // A new file only: the name was found free, and nothing is ever overwritten.
    ui::FileHandle file(CreateFileW(target.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                    FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file) throw ui::FileCreateError(target, GetLastError());
    try {
        ui::FileStream own(ui::ProgramFileName(), ui::FileMode::OpenRead);
        own.Seek(static_cast<std::int64_t>(tss::InstallerPayloadOffset), ui::SeekOrigin::Begin);
        // A read that fails is an error of the installation, not the end of the payload.
        ui::StreamSource source(own);
        ui::FileSink sink(file.Get(), target);
        // An installer with nothing behind it would make an empty file the current screen saver.
        if (tss::copyInBlocks(source, sink) == 0)
            throw ui::Exception(L"No screen saver follows the installer's image.");
        if (!CloseHandle(file.Release())) throw ui::WriteError(target, GetLastError());
    } catch (...) {
        file.Reset();
        DeleteFileW(target.c_str());
        throw;
    }
}

}  // namespace

TMainForm::TMainForm() : Image1(this), Label1(this), BitBtn2(this), BitBtn3(this) {
    SetCaption(L"화면 보호기 설치");
    SetBorderStyle(ui::BorderStyle::Single);
    SetBorderIcons(true, false, false);
    SetPosition(ui::FormPosition::ScreenCenter);
    SetClientSize(418, 275);

    Image1.SetBounds(8, 8, 130, 258);
    Image1.SetAutoSize(true);
    Image1.SetPicture(
        ui::Bitmap::FromResource(ui::ModuleInstance(), MAKEINTRESOURCEW(IDB_INSTALLER_PICTURE)));

    Label1.SetAutoSize(false);
    Label1.SetBounds(152, 80, 249, 73);
    ui::Font labelFont = GetFont();
    labelFont.height = -13;
    Label1.SetFont(labelFont);
    Label1.SetCaption(kQuestion);

    // Created first, so first in the tab order: it has the focus when the window opens.
    BitBtn2.SetBounds(329, 241, 80, 25);
    BitBtn2.SetCaption(L"확인");
    BitBtn2.SetDefault(true);
    BitBtn2.OnClick = [this](ui::Component& sender) { BitBtn2Click(sender); };

    BitBtn3.SetBounds(243, 241, 80, 25);
    BitBtn3.SetCaption(L"취소");
    BitBtn3.SetCancel(true);
    BitBtn3.OnClick = [this](ui::Component& sender) { BitBtn3Click(sender); };
    // The close box closes the window as cancel does: the form's own close.
    OnCreate = [this](ui::Component& sender) { FormCreate(sender); };
}

void TMainForm::FormCreate(ui::Component&) {
    okGlyph_.Attach(BitBtn2, ui::OkGlyph());
    cancelGlyph_.Attach(BitBtn3, ui::CancelGlyph());
}

void TMainForm::BitBtn2Click(ui::Component&) {
    try {
        std::wstring wanted = tss::WantedScreenSaverPath(WindowsDirectory(), ui::ProgramFileName());
        std::wstring path = FreeScreenSaverName(wanted);
        CopyPayload(path);
        MakeCurrentScreenSaver(path);
        ui::ShowInformation(kSuccessText, std::wstring(L"Information"));
    } catch (...) {
        // The cause is not shown; the user is asked to retry with other programs closed.
        ui::ShowWarning(kFailureText, std::wstring(L"Warning"));
    }
    Close();
}

void TMainForm::BitBtn3Click(ui::Component&) { Close(); }

std::wstring FreeScreenSaverName(const std::wstring& wantedPath) {
    return tss::FreeScreenSaverName(wantedPath, FileExists);
}

void MakeCurrentScreenSaver(const std::wstring& path) {
    // Named without a folder, the file is the one in the Windows directory.
    if (!WritePrivateProfileStringW(L"boot", L"SCRNSAVE.EXE", path.c_str(), L"system.ini"))
        ui::ThrowLastError(L"system.ini");

    // The registry is the second record; the installation stands without it.
    try {
        ui::Registry registry(HKEY_CURRENT_USER);
        wchar_t shortPath[MAX_PATH] = {};
        DWORD length = GetShortPathNameW(path.c_str(), shortPath, MAX_PATH);
        if (length != 0 && length < MAX_PATH &&
            registry.OpenKey(L"\\Control Panel\\Desktop", true)) {
            registry.WriteString(L"SCRNSAVE.EXE", shortPath);
            registry.CloseKey();
        }
    } catch (const ui::Exception&) {
    }

    DWORD recipients = BSM_APPLICATIONS;
    BroadcastSystemMessageW(0, &recipients, WM_WININICHANGE, 0, 0);
    // Active at once, without writing the switch to the user profile.
    SystemParametersInfoW(SPI_SETSCREENSAVEACTIVE, 1, nullptr, 0);
}
