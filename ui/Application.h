// The program's one application object: the message loop, the main form,
// mouse enter and leave found when the queue runs empty, and the error box
// for errors that escape an event handler.
#pragma once

#include <windows.h>

#include <memory>
#include <string>
#include <vector>

#include "ui/Form.h"

namespace ui {

class Application {
public:
    static Application& Instance();
    ~Application();

    // Common controls; call once at program start.
    void Initialize();

    const std::wstring& Title() const { return title_; }
    void SetTitle(const std::wstring& title) { title_ = title; }

    // Builds a form that the application owns; the first one becomes the main form.
    template <typename F, typename... Args>
    F& CreateForm(Args&&... args) {
        auto form = Form::Create<F>(std::forward<Args>(args)...);
        F& ref = *form;
        forms_.push_back(FormPtr<Form>(form.release(), &Form::Free<Form>));
        if (mainForm_ == nullptr) mainForm_ = &ref;
        return ref;
    }
    Form* MainForm() const { return mainForm_; }

    // Shows the main form and handles messages until the quit message; then
    // destroys the forms that the application owns.
    void Run();
    // A program of one main form: creates it and runs. An error that nothing
    // else caught (a window the system would not create) is reported in an
    // error box and the program ends without a window. The exit code: 0, or
    // 1 after such an error.
    template <typename F>
    int RunMainForm() {
        try {
            CreateForm<F>();
            Run();
        } catch (...) {
            HandleException();
            return 1;
        }
        return 0;
    }
    // Asks the message loop to end (posts the quit message).
    void Terminate();
    bool Terminated() const { return terminated_; }
    // Handles every pending message, then returns.
    void ProcessMessages();
    // Handles one message, or waits for one after the idle work when none is pending.
    void HandleMessage();

    // For a catch block: shows the standard error box for the current exception.
    void HandleException();
    // A message box owned by the active window; returns the button pressed.
    int ShowMessageBox(const std::wstring& text, const std::wstring& caption, UINT flags);

    // The control that the pointer was last found over.
    Control* MouseControl() const { return mouseControl_; }
    // The idle work: tells controls that the pointer entered or left them.
    void CheckMouseControl();

    // A control is going away: drop every reference to it.
    void ForgetControl(Control* control);

private:
    Application() = default;
    bool ProcessMessage();
    bool PreviewKey(MSG& msg);
    void Idle();
    Control* ControlAtScreen(POINT point);
    void UpdateHint(Control* control);

    std::wstring title_;
    std::vector<FormPtr<Form>> forms_;
    Form* mainForm_ = nullptr;
    bool terminated_ = false;
    Control* mouseControl_ = nullptr;
    WindowHandle hintWindow_;
};

}  // namespace ui
