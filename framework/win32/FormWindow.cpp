#include "framework/win32/FormWindow.h"

#include "core/Exceptions.h"
#include "framework/win32/DropInHand.h"
#include "framework/win32/NativeControl.h"
#include "core/win32/SystemMessage.h"
#include "framework/win32/TextConversion.h"

namespace sondrel::win32 {

namespace {

constexpr wchar_t kFormClass[] = L"SondrelForm";

bool IsSystemColor(TColor Color) { return (static_cast<std::uint32_t>(Color) & 0xFF000000u) == 0xFF000000u; }
int SystemColorIndex(TColor Color) { return static_cast<int>(static_cast<std::uint32_t>(Color) & 0xFFu); }

COLORREF ColorRef(TColor Color) {
    return IsSystemColor(Color) ? ::GetSysColor(SystemColorIndex(Color)) : static_cast<COLORREF>(Color);
}

struct TFrameStyle {
    DWORD Style;
    DWORD ExStyle;
};

TFrameStyle FrameStyle(TFormBorderStyle Border) {
    switch (Border) {
        case TFormBorderStyle::bsDialog:  // fixed, and only the close button in its caption
            return {WS_CAPTION | WS_SYSMENU, WS_EX_DLGMODALFRAME | WS_EX_WINDOWEDGE};
        case TFormBorderStyle::bsSingle:
            return {WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX | WS_MAXIMIZEBOX, WS_EX_WINDOWEDGE};
        case TFormBorderStyle::bsNone:
            return {WS_POPUP, 0};
        case TFormBorderStyle::bsSizeable:
            break;
    }
    return {WS_OVERLAPPEDWINDOW, WS_EX_WINDOWEDGE};
}

void RegisterFormClass(WNDPROC Procedure) {
    static const bool registered = [Procedure] {
        WNDCLASSEXW wc{};
        wc.cbSize = sizeof wc;
        wc.style = CS_DBLCLKS;
        wc.lpfnWndProc = Procedure;
        wc.hInstance = ::GetModuleHandleW(nullptr);
        wc.hIcon = ::LoadIconW(wc.hInstance, L"MAINICON");
        wc.hCursor = ::LoadCursorW(nullptr, MAKEINTRESOURCEW(32512));  // IDC_ARROW
        wc.lpszClassName = kFormClass;
        return ::RegisterClassExW(&wc) != 0;
    }();
    (void)registered;
}

// The first child, in the order they were made, that the tab key stops at.
::HWND FirstTabStop(::HWND Parent) {
    for (::HWND child = ::GetWindow(Parent, GW_CHILD); child; child = ::GetWindow(child, GW_HWNDNEXT))
        if (::GetWindowLongW(child, GWL_STYLE) & WS_TABSTOP) return child;
    return nullptr;
}

}  // namespace

TFormWindow::TFormWindow(TForm& Form) : Form_(Form) {
    const HDC screen = ::GetDC(nullptr);
    ScreenDpi_ = ::GetDeviceCaps(screen, LOGPIXELSY);
    ::ReleaseDC(nullptr, screen);

    ReadColors();
    const TFont& font = Form.Font();
    Font_.reset(::CreateFontW(Scale(font.Height), 0, 0, 0, font.Bold ? FW_BOLD : FW_NORMAL, font.Italic, FALSE, FALSE,
                              static_cast<DWORD>(font.Charset), OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS,
                              DEFAULT_QUALITY, DEFAULT_PITCH | FF_DONTCARE, FromUtf8(font.Name).c_str()));

    RegisterFormClass(&TFormWindow::WindowProc);
    const TFrameStyle frame = FrameStyle(Form.BorderStyle());
    RECT r{0, 0, Scale(Form.ClientWidth()), Scale(Form.ClientHeight())};
    ::AdjustWindowRectEx(&r, frame.Style, FALSE, frame.ExStyle);
    Hwnd_ = ::CreateWindowExW(frame.ExStyle | WS_EX_CONTROLPARENT, kFormClass, FromUtf8(Form.Caption()).c_str(),
                              frame.Style | WS_CLIPCHILDREN, CW_USEDEFAULT, CW_USEDEFAULT, r.right - r.left,
                              r.bottom - r.top, nullptr, nullptr, ::GetModuleHandleW(nullptr), this);
    if (!Hwnd_) throw Exception("cannot create the window: " + SystemMessage(::GetLastError()));
}

TFormWindow::~TFormWindow() {
    if (Hwnd_) {
        // Detached first: the form is being destroyed and must hear nothing more.
        ::SetWindowLongPtrW(Hwnd_, GWLP_USERDATA, 0);
        ::DestroyWindow(Hwnd_);
    }
}

// A brush of our own for system colours too: the system's brush for one is replaced, and
// the old handle deleted, when the colour changes.
void TFormWindow::ReadColors() {
    BackColor_ = ColorRef(Form_.Color());
    TextColor_ = ColorRef(Form_.Font().Color);
    Brush_.reset(::CreateSolidBrush(BackColor_));
}

int TFormWindow::Scale(int Value) const { return ::MulDiv(Value, ScreenDpi_, Form_.PixelsPerInch()); }

RECT TFormWindow::Scale(const TBounds& Bounds) const {
    const int left = Scale(Bounds.Left), top = Scale(Bounds.Top);
    return RECT{left, top, left + Scale(Bounds.Width), top + Scale(Bounds.Height)};
}

void TFormWindow::Place() {
    RECT window{};
    ::GetWindowRect(Hwnd_, &window);
    const int width = window.right - window.left, height = window.bottom - window.top;
    int left = 0, top = 0;
    switch (Form_.Position()) {
        case TPosition::poDesktopCenter:  // the whole desktop, every monitor on it
            left = ::GetSystemMetrics(SM_XVIRTUALSCREEN) + (::GetSystemMetrics(SM_CXVIRTUALSCREEN) - width) / 2;
            top = ::GetSystemMetrics(SM_YVIRTUALSCREEN) + (::GetSystemMetrics(SM_CYVIRTUALSCREEN) - height) / 2;
            break;
        case TPosition::poScreenCenter:
            left = (::GetSystemMetrics(SM_CXSCREEN) - width) / 2;
            top = (::GetSystemMetrics(SM_CYSCREEN) - height) / 2;
            break;
        case TPosition::poDesigned:
            left = Scale(Form_.Bounds().Left);
            top = Scale(Form_.Bounds().Top);
            break;
    }
    ::SetWindowPos(Hwnd_, nullptr, left, top, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void TFormWindow::Show() {
    Place();
    ::ShowWindow(Hwnd_, SW_SHOWNORMAL);
    ::UpdateWindow(Hwnd_);
}

LRESULT CALLBACK TFormWindow::WindowProc(::HWND Window, UINT Msg, WPARAM WParam, LPARAM LParam) {
    if (Msg == WM_NCCREATE) {
        auto* self = static_cast<TFormWindow*>(reinterpret_cast<CREATESTRUCTW*>(LParam)->lpCreateParams);
        self->Hwnd_ = Window;
        ::SetWindowLongPtrW(Window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(self));
    }
    auto* self = reinterpret_cast<TFormWindow*>(::GetWindowLongPtrW(Window, GWLP_USERDATA));
    if (!self) return ::DefWindowProcW(Window, Msg, WParam, LParam);
    if (Msg == WM_NCDESTROY) {
        ::SetWindowLongPtrW(Window, GWLP_USERDATA, 0);
        self->Hwnd_ = nullptr;
        return ::DefWindowProcW(Window, Msg, WParam, LParam);
    }
    return self->OnMessage(Msg, WParam, LParam);
}

LRESULT TFormWindow::OnMessage(UINT Msg, WPARAM WParam, LPARAM LParam) {
    switch (Msg) {
        case WM_COMMAND:
            // A child's notification goes back to the child's wrapper, which raises its
            // own event; the dialog manager's IDOK and IDCANCEL come with no child.
            if (TNativeControl* control = TNativeControl::Of(reinterpret_cast<::HWND>(LParam)))
                control->OnCommand(HIWORD(WParam));
            return 0;
        case WM_DROPFILES: {  // the system's number becomes the framework's own
            TMessage message;
            message.Msg = kMsgDropFiles;
            message.WParam = WParam;
            message.LParam = LParam;
            Application->Guard(&Form_, [&] {
                TDropInHand held(reinterpret_cast<::HDROP>(WParam));
                Form_.Dispatch(message);
            });
            return message.Result;
        }
        case WM_CTLCOLORSTATIC: {  // the label, on the form's colour
            const HDC dc = reinterpret_cast<HDC>(WParam);
            ::SetTextColor(dc, TextColor_);
            ::SetBkColor(dc, BackColor_);
            return reinterpret_cast<LRESULT>(Brush_.get());
        }
        case WM_ERASEBKGND: {
            RECT r{};
            ::GetClientRect(Hwnd_, &r);
            ::FillRect(reinterpret_cast<HDC>(WParam), &r, Brush_.get());
            return 1;
        }
        case WM_ACTIVATE:
            // The focus leaves with the window and comes back where it was, at first to the
            // first control in the tab order.
            if (LOWORD(WParam) == WA_INACTIVE) {
                const ::HWND focus = ::GetFocus();
                if (focus && ::IsChild(Hwnd_, focus)) LastFocus_ = focus;
            } else {
                ::HWND target = LastFocus_ && ::IsWindow(LastFocus_) ? LastFocus_ : nullptr;
                if (!target) target = FirstTabStop(Hwnd_);
                if (target) ::SetFocus(target);
            }
            return 0;
        case WM_SYSCOLORCHANGE:
            // The colour scheme changed (the display settings, a high-contrast theme): the
            // form and its label take the new colours, the controls hear of it as the
            // system's own dialogs do, and everything is drawn again.
            ReadColors();
            for (::HWND child = ::GetWindow(Hwnd_, GW_CHILD); child; child = ::GetWindow(child, GW_HWNDNEXT))
                ::SendMessageW(child, WM_SYSCOLORCHANGE, 0, 0);
            ::RedrawWindow(Hwnd_, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_ALLCHILDREN);
            return 0;
        case WM_DESTROY:
            if (Application->MainForm() == &Form_) ::PostQuitMessage(0);
            return 0;
        default:
            return ::DefWindowProcW(Hwnd_, Msg, WParam, LParam);
    }
}

}  // namespace sondrel::win32

namespace sondrel::backend {

std::unique_ptr<TFormWindow> NewFormWindow(TForm& Form) { return std::make_unique<win32::TFormWindow>(Form); }

}  // namespace sondrel::backend
