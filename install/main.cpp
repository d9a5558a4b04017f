// Program entry of the installer: one window that asks, installs on OK, and
// closes. No command line is read and nothing is touched before the answer.
#include <windows.h>

#include "install/frmMain.h"
#include "ui/Application.h"

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int) {
    ui::Application& app = ui::Application::Instance();
    app.Initialize();
    app.SetTitle(L"화면 보호기 설치");
    return app.RunMainForm<TMainForm>();
}
