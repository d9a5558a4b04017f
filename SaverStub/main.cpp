// Program entry of the screen saver runtime: marks the running instance,
// chooses the run mode from the command line and opens that mode's window.
#include <windows.h>
// After windows.h, which it needs.
#include <shellapi.h>

#include <string>
#include <vector>

#include "SaverStub/RunMode.h"
#include "SaverStub/frmMain.h"
#include "SaverStub/frmOption.h"
#include "ui/Application.h"
#include "ui/Text.h"

namespace {

constexpr wchar_t kInstanceMutex[] = L"Screen Saver.Tamber";

// Held for the life of the process and closed by the system at its end.
HANDLE InstanceMutex = nullptr;

std::vector<std::wstring> CommandLineParameters() {
    std::vector<std::wstring> parameters;
    int count = 0;
    wchar_t** arguments = CommandLineToArgvW(GetCommandLineW(), &count);
    if (arguments == nullptr) return parameters;
    for (int i = 1; i < count; ++i) parameters.emplace_back(arguments[i]);
    LocalFree(arguments);
    return parameters;
}

}  // namespace

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int) {
    ui::Application& app = ui::Application::Instance();

    // Another instance of any screen saver of the system is running: this one
    // still builds its window, then ends on the quit message posted here.
    InstanceMutex = OpenMutexW(MUTEX_ALL_ACCESS, FALSE, kInstanceMutex);
    if (InstanceMutex != nullptr)
        app.Terminate();
    else
        InstanceMutex = CreateMutexW(nullptr, FALSE, kInstanceMutex);

    std::vector<std::wstring> parameters = CommandLineParameters();
    RunMode = RunModeFromParameters(parameters);

    app.Initialize();
    app.SetTitle(L"Screen Saver");
    try {
        switch (RunMode) {
            case rmSettings:
                app.CreateForm<TOptionForm>();
                break;
            case rmPreview: {
                PreviewParent = reinterpret_cast<HWND>(static_cast<INT_PTR>(
                    ui::StrToInt(parameters.size() > 1 ? parameters[1] : L"")));
                RECT preview{};
                GetWindowRect(PreviewParent, &preview);
                TMainForm& form = app.CreateForm<TMainForm>();
                form.SetLeft(0);
                form.SetTop(0);
                form.SetWidth(preview.right - preview.left);
                form.SetHeight(preview.bottom - preview.top);
                break;
            }
            case rmSaver:
                app.CreateForm<TMainForm>();
                break;
        }
        app.Run();
    } catch (...) {
        // Not caught anywhere else (a preview handle that is no number): the
        // error box, and the program ends without a window.
        app.HandleException();
    }
    return 0;
}
