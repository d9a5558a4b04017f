// Controls that write what reaches them into a shared log, so a test can
// compare the order of hooks, events and notifications.
#pragma once

#include <string>
#include <vector>

#include "ui/Control.h"

namespace uitest {

using Log = std::vector<std::wstring>;

// Has no link to Base, so a dynamic_cast from a plain ui::Control can reach the name of a
// recording control whatever its base class is.
struct Named {
    virtual ~Named() = default;
    virtual const std::wstring& Name() const = 0;
};

template <typename Base>
class Recording : public Base, public Named {
public:
    // The arguments after the name go to Base unchanged. The log is held by reference, so it must
    // outlive the control; sharing one log between controls is what puts their entries in one
    // order.
    template <typename... Args>
    Recording(Log& log, std::wstring name, Args&&... args)
        : Base(std::forward<Args>(args)...), log_(log), name_(std::move(name)) {
        // The handlers occupy the control's event slots, so a test that assigns its own handler
        // loses the matching log entry.
        this->OnMouseDown = [this](ui::Component&, ui::MouseButton, ui::ShiftState, int, int) {
            Add(L"OnMouseDown");
        };
        this->OnMouseUp = [this](ui::Component&, ui::MouseButton, ui::ShiftState, int, int) {
            Add(L"OnMouseUp");
        };
        this->OnClick = [this](ui::Component&) { Add(L"OnClick"); };
    }

    // The entry is written before Base runs, here and in the other overrides, so whatever Base
    // sets off is logged after its cause.
    void MouseDown(ui::MouseButton button, ui::ShiftState shift, int x, int y) override {
        Add(L"down");
        Base::MouseDown(button, shift, x, y);
    }
    void MouseUp(ui::MouseButton button, ui::ShiftState shift, int x, int y) override {
        Add(L"up");
        Base::MouseUp(button, shift, x, y);
    }
    void Click() override {
        Add(L"click");
        Base::Click();
    }
    void MouseEnterNotification(ui::Control& source) override {
        Notice(L"enter", source);
        Base::MouseEnterNotification(source);
    }
    void MouseLeaveNotification(ui::Control& source) override {
        Notice(L"leave", source);
        Base::MouseLeaveNotification(source);
    }

    const std::wstring& Name() const override { return name_; }

private:
    void Add(const std::wstring& what) { log_.push_back(name_ + L" " + what); }
    // A control's own notice is logged plainly, as in "button enter". One about another control
    // names both: "panel hears enter button".
    void Notice(const std::wstring& what, ui::Control& source) {
        if (&source == this) {
            Add(what);
        } else if (auto* named = dynamic_cast<Named*>(&source)) {
            Add(L"hears " + what + L" " + named->Name());
        } else {
            Add(L"hears " + what + L" of another");
        }
    }

    Log& log_;
    std::wstring name_;
};

}  // namespace uitest
