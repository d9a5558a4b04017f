// Program entry of the builder: the main window, until it closes. No command
// line is read.
#include <windows.h>

#include "builder/frmMain.h"
#include "ui/Application.h"

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int) {
    ui::Application& app = ui::Application::Instance();
    app.Initialize();
    app.SetTitle(L"Tamber Screen Saver");
    return app.RunMainForm<TMainForm>();
}
