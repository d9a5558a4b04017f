// Top-level windows. A form class builds its controls in its constructor and
// binds its events; Form::Create then runs the controls' Loaded hooks and
// OnCreate. OnDestroy runs when the form's window is destroyed.
#pragma once

#include <memory>

#include "ui/Control.h"

namespace ui {

class Button;

enum class BorderStyle { None, Single, Sizeable, Dialog };
enum class FormPosition { Designed, ScreenCenter };
enum class CloseAction { None, Hide, Free };
enum ModalResult : int { mrNone = 0, mrOk = IDOK, mrCancel = IDCANCEL, mrYes = IDYES, mrNo = IDNO };

using CloseEvent = std::function<void(Component& sender, CloseAction& action)>;

class Form : public WinControl {
public:
    // owner: the form that owns this one (kept above it), or null.
    explicit Form(Form* owner = nullptr);
    ~Form() override;

    // Builds a form: its constructor, the Loaded hooks of its controls, then OnCreate.
    template <typename F, typename... Args>
    static std::unique_ptr<F, void (*)(F*)> Create(Args&&... args) {
        std::unique_ptr<F, void (*)(F*)> form(new F(std::forward<Args>(args)...), &Free<F>);
        form->AfterConstruction();
        return form;
    }
    // Destroys the window (OnDestroy runs), then the form.
    template <typename F>
    static void Free(F* form) {
        if (form == nullptr) return;
        form->DestroyHandle();
        delete form;
    }

    Form* Owner() const { return owner_; }

    // Border style and icons take effect when the window is created.
    BorderStyle GetBorderStyle() const { return borderStyle_; }
    void SetBorderStyle(BorderStyle style) { borderStyle_ = style; }
    void SetBorderIcons(bool systemMenu, bool minimize, bool maximize);
    FormPosition Position() const { return position_; }
    void SetPosition(FormPosition position) { position_ = position; }
    bool KeyPreview() const { return keyPreview_; }
    void SetKeyPreview(bool preview) { keyPreview_ = preview; }
    bool StayOnTop() const { return stayOnTop_; }
    void SetStayOnTop(bool onTop);

    // Client size in pixels; the window size follows from the border style.
    int ClientWidth();
    int ClientHeight();
    void SetClientSize(int width, int height);
    RECT ClientRect() override;

    void SetVisible(bool visible) override;
    // Asks the form to close: OnClose decides; closing the main form ends the program.
    void Close();
    // Shows the form and runs a message loop until ModalResult is set or the form closes.
    int ShowModal();
    int GetModalResult() const { return modalResult_; }
    void SetModalResult(int result) { modalResult_ = result; }
    bool Active();

    Button* DefaultButton() const { return defaultButton_; }
    Button* CancelButton() const { return cancelButton_; }
    void SetDefaultButton(Button* button) { defaultButton_ = button; }
    void SetCancelButton(Button* button) { cancelButton_ = button; }
    // Moves the focus to the next (or previous) control that takes the tab key.
    void SelectNext(bool forward);

    NotifyEvent OnCreate;
    NotifyEvent OnActivate;
    NotifyEvent OnDeactivate;
    CloseEvent OnClose;
    NotifyEvent OnDestroy;

    void WndProc(Message& message) override;
    void AfterConstruction();

protected:
    void CreateParams(WindowParams& params) override;
    void HandleDestroying() override;

private:
    void CloseModal();
    void CenterOnScreen();

    Form* owner_;
    BorderStyle borderStyle_ = BorderStyle::Sizeable;
    bool systemMenu_ = true, minimizeBox_ = true, maximizeBox_ = true;
    FormPosition position_ = FormPosition::Designed;
    bool keyPreview_ = false;
    bool stayOnTop_ = false;
    int clientWidth_ = 0, clientHeight_ = 0;
    bool modal_ = false;
    int modalResult_ = mrNone;
    bool shownOnce_ = false;
    bool destroyed_ = false;
    Button* defaultButton_ = nullptr;
    Button* cancelButton_ = nullptr;
};

template <typename F>
using FormPtr = std::unique_ptr<F, void (*)(F*)>;

}  // namespace ui
