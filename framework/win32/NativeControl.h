#pragma once
// A native child control of a form, owned by its wrapper: the one place that makes child
// windows, and the way a notification sent to the form finds the control it is about.
#include <string>

#include "framework/Backend.h"
#include "framework/Controls.h"
#include "framework/win32/Handles.h"

namespace sondrel::win32 {

class TFormWindow;

// What every child control is made from. Style bits come from the per-control
// descriptions (Controls_win32.cpp), which spell them out as words.
struct TChildArgs {
    const wchar_t* ClassName = nullptr;
    std::wstring Text;
    TBounds Bounds;  // at the design scale; scaled like the form
    DWORD Style = 0;
    DWORD ExStyle = 0;
    bool TabStop = false;
};

class TNativeControl {
public:
    TNativeControl(TFormWindow& Form, const TChildArgs& Args);
    virtual ~TNativeControl();
    TNativeControl(const TNativeControl&) = delete;
    TNativeControl& operator=(const TNativeControl&) = delete;

    ::HWND Hwnd() const { return Hwnd_; }
    // To new bounds at the design scale, scaled as the form scales them.
    void Move(const TFormWindow& Form, const TBounds& Bounds);

    // A WM_COMMAND notification (BN_CLICKED, EN_CHANGE...) that the control sent its form.
    virtual void OnCommand(WORD Code) { (void)Code; }
    // A WM_NOTIFY notification (LVN_ITEMCHANGED, NM_SETFOCUS...) that the control sent its
    // form; true when it was taken, with what the form answers in Result.
    virtual bool OnNotify(const NMHDR& Header, LRESULT& Result) {
        (void)Header;
        (void)Result;
        return false;
    }

    // The wrapper of a child window made here; null for any other window.
    static TNativeControl* Of(::HWND Window);

protected:
    ::HWND Hwnd_ = nullptr;
};

// A multi-line control asks the dialog manager for every key. These give Tab and Escape
// back, so that Tab moves the focus on and Escape does not close the window; the second
// ends that before the control goes.
void GiveBackTabAndEscape(::HWND Control);
void StopGivingBackTabAndEscape(::HWND Control);

}  // namespace sondrel::win32
