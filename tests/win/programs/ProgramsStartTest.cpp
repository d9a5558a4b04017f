// The three programs start under Windows, show their main window and end
// cleanly when it is closed.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>

namespace {

// Each case starts one built program, polls the desktop until that process shows a top-level
// window, posts it a close request and expects the process to end with code 0. The struct owns the
// process handles, and its destructor runs on every way out of the test, so a failed assertion
// does not leave the program running.
struct RunningProgram {
    PROCESS_INFORMATION process{};
    ~RunningProgram() {
        if (process.hProcess) {
            TerminateProcess(process.hProcess, 1);
            CloseHandle(process.hProcess);
            CloseHandle(process.hThread);
        }
    }
};

struct WindowSearch {
    DWORD processId;
    HWND found;
};

BOOL CALLBACK findVisibleTopLevel(HWND window, LPARAM param) {
    auto* search = reinterpret_cast<WindowSearch*>(param);
    DWORD pid = 0;
    GetWindowThreadProcessId(window, &pid);
    // Owned windows, such as dialogs, are not taken for the main window.
    if (pid == search->processId && IsWindowVisible(window) && !GetWindow(window, GW_OWNER)) {
        search->found = window;
        return FALSE;
    }
    return TRUE;
}

HWND waitForMainWindow(DWORD processId, DWORD timeoutMs) {
    // Only the sleeps are counted, so the real wait can run longer: 20000 means 400 rounds of 50
    // ms.
    for (DWORD waited = 0; waited < timeoutMs; waited += 50) {
        WindowSearch search{processId, nullptr};
        EnumWindows(findVisibleTopLevel, reinterpret_cast<LPARAM>(&search));
        if (search.found) return search.found;
        Sleep(50);
    }
    return nullptr;
}

class ProgramStarts : public ::testing::TestWithParam<const wchar_t*> {};

TEST_P(ProgramStarts, ShowsItsWindowAndEndsWhenClosed) {
    std::wstring path = std::wstring(TSS_WIN_BINARY_DIR) + L"\\" + GetParam();
    // CreateProcessW may write into the command line, so it needs this modifiable string.
    std::wstring commandLine = L"\"" + path + L"\"";
    STARTUPINFOW startup{sizeof startup};
    RunningProgram program;
    ASSERT_TRUE(CreateProcessW(path.c_str(), commandLine.data(), nullptr, nullptr, FALSE, 0,
                               nullptr, nullptr, &startup, &program.process))
        << "cannot start " << testing::PrintToString(path);

    HWND window = waitForMainWindow(program.process.dwProcessId, 20000);
    ASSERT_NE(window, nullptr) << "no main window appeared";

    // Posting returns at once, so a program that hangs on closing runs into the limit below.
    PostMessageW(window, WM_CLOSE, 0, 0);
    ASSERT_EQ(WaitForSingleObject(program.process.hProcess, 20000), WAIT_OBJECT_0);
    DWORD exitCode = 1;
    GetExitCodeProcess(program.process.hProcess, &exitCode);
    EXPECT_EQ(exitCode, 0u);
}

INSTANTIATE_TEST_SUITE_P(Programs, ProgramStarts,
                         ::testing::Values(L"builder\\TamberScreenSaver.exe",
                                           L"SaverStub\\SaverStub.exe",
                                           L"install\\Install.exe"),
                         [](const auto& info) {
                             std::wstring name = info.param;
                             // Test names cannot hold a backslash or dot, so
                             // "install\\Install.exe" becomes "install".
                             auto slash = name.find(L'\\');
                             std::string s;
                             for (wchar_t c : name.substr(0, slash)) s += char(c);
                             return s;
                         });

}  // namespace
