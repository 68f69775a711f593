/*
 * Creates each child window of a form at its design bounds scaled by the form, with the form's
 * font, and stores the wrapper's address as a window property so that Of can lead from a notifying
 * window back to its wrapper. The destructor removes that property before destroying the window.
 * DialogKeys, installed and removed as a subclass, gives Tab and Escape back to the dialog
 * manager.
 */
#include "framework/win32/NativeControl.h"

#include "core/Exceptions.h"
#include "core/Translation.h"
#include "core/win32/SystemMessage.h"
#include "framework/NarrowFill.h"
#include "framework/win32/FormWindow.h"

#include <commctrl.h>

namespace sondrel::win32 {

namespace {
// The window property that leads from a child window to its wrapper.
constexpr wchar_t kWrapperProperty[] = L"Sondrel.Control";

LRESULT CALLBACK DialogKeys(::HWND Window, UINT Msg, WPARAM WParam, LPARAM LParam, UINT_PTR, DWORD_PTR) {
    // The control's own answer comes first; only the bits it asks for are then cleared.
    LRESULT result = ::DefSubclassProc(Window, Msg, WParam, LParam);
    if (Msg == WM_GETDLGCODE) {
        result &= ~static_cast<LRESULT>(DLGC_WANTTAB);
        const auto* key = reinterpret_cast<const MSG*>(LParam);
        // LParam may be null when the dialog manager asks without a message, hence the check.
        if (key && (key->message == WM_KEYDOWN || key->message == WM_CHAR) &&
            (key->wParam == VK_TAB || key->wParam == VK_ESCAPE))
            result &= ~static_cast<LRESULT>(DLGC_WANTALLKEYS | DLGC_WANTMESSAGE);
    }
    return result;
}
}  // namespace

// Subclass id 0 must match the one removed below.
void GiveBackTabAndEscape(::HWND Control) { ::SetWindowSubclass(Control, &DialogKeys, 0, 0); }

void StopGivingBackTabAndEscape(::HWND Control) {
    if (::IsWindow(Control)) ::RemoveWindowSubclass(Control, &DialogKeys, 0);
}

// Bounds_ stays at the design scale so that Rescale can scale it again at another dpi.
TNativeControl::TNativeControl(TFormWindow& Form, const TChildArgs& Args) : Bounds_(Args.Bounds) {
    const RECT r = Form.Scale(Args.Bounds);
    DWORD style = WS_CHILD | WS_VISIBLE | Args.Style;
    if (Args.TabStop) style |= WS_TABSTOP;
    Hwnd_ = ::CreateWindowExW(Args.ExStyle, Args.ClassName, Args.Text.c_str(), style, r.left, r.top, r.right - r.left,
                              r.bottom - r.top, Form.Hwnd(), Form.NextControlId(), ::GetModuleHandleW(nullptr),
                              nullptr);
    if (!Hwnd_)
        throw Exception(
            NarrowFill(Tr("cannot create a control: {reason}"), {{"reason", SystemMessage(::GetLastError())}}));
    ::SetPropW(Hwnd_, kWrapperProperty, this);
    ::SendMessageW(Hwnd_, WM_SETFONT, reinterpret_cast<WPARAM>(Form.Font()), FALSE);
}

TNativeControl::~TNativeControl() {
    // The property goes first, so that Of returns null for this window while it is being
    // destroyed.
    if (::IsWindow(Hwnd_)) {
        ::RemovePropW(Hwnd_, kWrapperProperty);
        ::DestroyWindow(Hwnd_);
    }
}

void TNativeControl::Move(const TFormWindow& Form, const TBounds& Bounds) {
    Bounds_ = Bounds;
    const RECT r = Form.Scale(Bounds);
    ::MoveWindow(Hwnd_, r.left, r.top, r.right - r.left, r.bottom - r.top, TRUE);
}

void TNativeControl::Rescale(const TFormWindow& Form, int) {
    ::SendMessageW(Hwnd_, WM_SETFONT, reinterpret_cast<WPARAM>(Form.Font()), FALSE);
    Move(Form, Bounds_);
}

TNativeControl* TNativeControl::Of(::HWND Window) {
    return Window ? static_cast<TNativeControl*>(::GetPropW(Window, kWrapperProperty)) : nullptr;
}

}  // namespace sondrel::win32
