#include "framework/win32/FormWindow.h"

#include "core/Exceptions.h"
#include "core/Translation.h"
#include "core/win32/SystemMessage.h"
#include "framework/NarrowFill.h"
#include "framework/Placement.h"
#include "framework/win32/Dpi.h"
#include "framework/win32/DropInHand.h"
#include "framework/win32/NativeControl.h"
#include "framework/win32/TextConversion.h"

#include <algorithm>
#include <string>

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
        case TFormBorderStyle::bsNone: return {WS_POPUP, 0};
        case TFormBorderStyle::bsSizeable: break;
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

// Commands of the items appended to the system menu: below the system's own (0xF000 up),
// with the low four bits clear, which the system uses itself.
constexpr UINT kFirstSystemItem = 0x0100;
constexpr UINT kSystemItemStep = 0x10;

// A menu item's text: its caption, and its shortcut after a tab, which Windows aligns right.
std::wstring MenuText(const TMenuItem& item) {
    const std::string keys = ShortCutToText(item.ShortCut());
    return FromUtf8(item.Caption() + (keys.empty() ? "" : "\t" + keys));
}

// The first child, in the order they were made, that the tab key stops at.
::HWND FirstTabStop(::HWND Parent) {
    for (::HWND child = ::GetWindow(Parent, GW_CHILD); child; child = ::GetWindow(child, GW_HWNDNEXT))
        if (::GetWindowLongW(child, GWL_STYLE) & WS_TABSTOP) return child;
    return nullptr;
}

}  // namespace

TFormWindow::TFormWindow(TForm& Form) : Form_(Form) {
    // The screen's dpi until the window exists and the system can say its monitor's.
    Dpi_ = ScreenDpi();
    ReadColors();

    RegisterFormClass(&TFormWindow::WindowProc);
    const TFrameStyle frame = FrameStyle(Form.BorderStyle());
    RECT r{0, 0, Scale(Form.ClientWidth()), Scale(Form.ClientHeight())};
    ::AdjustWindowRectEx(&r, frame.Style, FALSE, frame.ExStyle);
    Hwnd_ = ::CreateWindowExW(frame.ExStyle | WS_EX_CONTROLPARENT, kFormClass, FromUtf8(Form.Caption()).c_str(),
                              frame.Style | WS_CLIPCHILDREN, CW_USEDEFAULT, CW_USEDEFAULT, r.right - r.left,
                              r.bottom - r.top, nullptr, nullptr, ::GetModuleHandleW(nullptr), this);
    if (!Hwnd_)
        throw Exception(
            NarrowFill(Tr("cannot create the window: {reason}"), {{"reason", SystemMessage(::GetLastError())}}));
    const int dpi = DpiOf(Hwnd_);
    if (dpi != Dpi_) {
        Dpi_ = dpi;
        RECT at{};
        ::GetWindowRect(Hwnd_, &at);
        PlaceClient(Hwnd_, at.left, at.top, WindowSizeAt(Dpi_), Scale(Form.ClientWidth()), Scale(Form.ClientHeight()));
    }
    Font_ = NewFont(Dpi_);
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

int TFormWindow::ScaleAt(int Value, int Dpi) const { return ::MulDiv(Value, Dpi, Form_.PixelsPerInch()); }

RECT TFormWindow::ScaleAt(const TBounds& Bounds, int Dpi) const {
    const int left = ScaleAt(Bounds.Left, Dpi), top = ScaleAt(Bounds.Top, Dpi);
    return RECT{left, top, left + ScaleAt(Bounds.Width, Dpi), top + ScaleAt(Bounds.Height, Dpi)};
}

TGdiObject<HFONT> TFormWindow::NewFont(int Dpi) const {
    const TFont& font = Form_.Font();
    return TGdiObject<HFONT>(::CreateFontW(ScaleAt(font.Height, Dpi), 0, 0, 0, font.Bold ? FW_BOLD : FW_NORMAL,
                                           font.Italic, FALSE, FALSE, static_cast<DWORD>(font.Charset),
                                           OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY,
                                           DEFAULT_PITCH | FF_DONTCARE, FromUtf8(font.Name).c_str()));
}

SIZE TFormWindow::WindowSizeAt(int Dpi) const {
    const int width = ScaleAt(Form_.ClientWidth(), Dpi), height = ScaleAt(Form_.ClientHeight(), Dpi);
    SIZE size{};
    if (FrameSizeAt(Hwnd_, Dpi, width, height, size)) return size;
    RECT window{}, client{};
    ::GetWindowRect(Hwnd_, &window);
    ::GetClientRect(Hwnd_, &client);
    return SIZE{window.right - window.left - client.right + width, window.bottom - window.top - client.bottom + height};
}

// The window has moved onto a monitor of another dpi. It takes the suggested rectangle
// (a form that cannot be resized: its top left, and its design client size at the new
// dpi), the form's font made anew at that dpi, and each control its design bounds at it.
void TFormWindow::ChangeDpi(int Dpi, const RECT& Suggested) {
    if (Dpi <= 0) return;
    const int old = Dpi_;
    Dpi_ = Dpi;
    const TGdiObject<HFONT> oldFont = std::move(Font_);  // deleted once no control has it
    Font_ = NewFont(Dpi_);
    const SIZE size{Suggested.right - Suggested.left, Suggested.bottom - Suggested.top};
    if (Sizeable())
        ::SetWindowPos(Hwnd_, nullptr, Suggested.left, Suggested.top, size.cx, size.cy, SWP_NOZORDER | SWP_NOACTIVATE);
    else
        PlaceClient(Hwnd_, Suggested.left, Suggested.top, size, Scale(Form_.ClientWidth()),
                    Scale(Form_.ClientHeight()));
    for (::HWND child = ::GetWindow(Hwnd_, GW_CHILD); child; child = ::GetWindow(child, GW_HWNDNEXT))
        if (TNativeControl* control = TNativeControl::Of(child)) control->Rescale(*this, old);
    ::RedrawWindow(Hwnd_, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_ALLCHILDREN);
}

void TFormWindow::MoveTo(POINT (TFormWindow::*Where)(SIZE) const) {
    for (int pass = 0; pass < 2; ++pass) {
        RECT window{};
        ::GetWindowRect(Hwnd_, &window);
        const SIZE size{window.right - window.left, window.bottom - window.top};
        const POINT at = (this->*Where)(size);
        ::SetWindowPos(Hwnd_, nullptr, at.x, at.y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
        ::GetWindowRect(Hwnd_, &window);
        if (window.right - window.left == size.cx && window.bottom - window.top == size.cy) return;
    }
}

void TFormWindow::Place() { MoveTo(&TFormWindow::PlaceFor); }

POINT TFormWindow::PlaceFor(SIZE Size) const {
    const int width = Size.cx, height = Size.cy;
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
    return POINT{left, top};
}

void TFormWindow::Show() {
    if (Shown_) {  // again: as it was left, in front
        ::ShowWindow(Hwnd_, ::IsIconic(Hwnd_) ? SW_RESTORE : SW_SHOW);
        ::SetForegroundWindow(Hwnd_);
        return;
    }
    Shown_ = true;
    if (Beside_ && ::IsWindow(Beside_)) PlaceBesideNow();
    else Place();
    ::ShowWindow(Hwnd_, SW_SHOWNORMAL);
    ::UpdateWindow(Hwnd_);
}

void TFormWindow::Hide() { ::ShowWindow(Hwnd_, SW_HIDE); }
bool TFormWindow::Visible() const { return Hwnd_ && ::IsWindowVisible(Hwnd_); }
void TFormWindow::SetCaption(const std::string& Caption) { ::SetWindowTextW(Hwnd_, FromUtf8(Caption).c_str()); }

void TFormWindow::PlaceBeside(sondrel::TWindowHandle Other) {
    if (!Shown_) Beside_ = Native(Other);
}

// Beside the other window where the work area has room, else where it covers the least of
// it (framework/Placement.h).
void TFormWindow::PlaceBesideNow() { MoveTo(&TFormWindow::BesideFor); }

POINT TFormWindow::BesideFor(SIZE Size) const {
    RECT other{};
    ::GetWindowRect(Beside_, &other);
    const RECT work = WorkAreaOf(Beside_);
    const TPoint at = WhereBeside(TBounds{other.left, other.top, other.right - other.left, other.bottom - other.top},
                                  TBounds{0, 0, Size.cx, Size.cy},
                                  TBounds{work.left, work.top, work.right - work.left, work.bottom - work.top},
                                  Scale(8));
    return POINT{at.X, at.Y};
}

void TFormWindow::AddToSystemMenu(TPopupMenu& Menu) {
    const HMENU system = ::GetSystemMenu(Hwnd_, FALSE);
    if (!system || Menu.Items().empty()) return;
    ::AppendMenuW(system, MF_SEPARATOR, 0, nullptr);
    for (TMenuItem* item : Menu.Items()) {
        const UINT command = kFirstSystemItem + kSystemItemStep * static_cast<UINT>(SystemItems_.size());
        ::AppendMenuW(system, MF_STRING, command, MenuText(*item).c_str());
        SystemItems_.push_back(item);
    }
}

bool TFormWindow::RunSystemMenuItem(WPARAM Command) {
    const UINT command = static_cast<UINT>(Command) & 0xFFF0u;
    if (command < kFirstSystemItem) return false;
    const UINT index = (command - kFirstSystemItem) / kSystemItemStep;
    if (index >= SystemItems_.size()) return false;
    if (Form_.Busy()) return true;  // ours, but not now
    TMenuItem* item = SystemItems_[index];
    if (!item->Enabled()) return true;
    Application->Guard(item, [item] { item->Click(); });
    return true;
}

// At the pointer; from the keyboard (shift+F10, the menu key), at the window's top left.
void TFormWindow::ShowPopupMenu(LPARAM At) {
    POINT point{static_cast<short>(LOWORD(At)), static_cast<short>(HIWORD(At))};
    if (At == -1) {
        point = POINT{Scale(8), Scale(8)};
        ::ClientToScreen(Hwnd_, &point);
    }
    const HMENU menu = ::CreatePopupMenu();
    const std::vector<TMenuItem*> items = PopupMenu_->Items();
    for (std::size_t i = 0; i < items.size(); ++i)
        ::AppendMenuW(menu, MF_STRING | (items[i]->Enabled() ? 0u : MF_GRAYED), i + 1, MenuText(*items[i]).c_str());
    const UINT chosen = static_cast<UINT>(
        ::TrackPopupMenu(menu, TPM_RETURNCMD | TPM_RIGHTBUTTON | TPM_NONOTIFY, point.x, point.y, 0, Hwnd_, nullptr));
    ::DestroyMenu(menu);
    if (chosen == 0 || chosen > items.size()) return;
    TMenuItem* item = items[chosen - 1];
    Application->Guard(item, [item] { item->Click(); });
}

RECT WorkAreaOf(::HWND Window) {
    MONITORINFO monitor{};
    monitor.cbSize = sizeof monitor;
    ::GetMonitorInfoW(::MonitorFromWindow(Window, MONITOR_DEFAULTTONEAREST), &monitor);
    return monitor.rcWork;
}

TFormWindow* TFormWindow::Of(::HWND Window) {
    wchar_t name[32] = {};
    if (!Window || !::GetClassNameW(Window, name, 32) || std::wstring(name) != kFormClass) return nullptr;
    return reinterpret_cast<TFormWindow*>(::GetWindowLongPtrW(Window, GWLP_USERDATA));
}

bool TFormWindow::TakeShortCut(const MSG& Message) {
    if (Message.message != WM_KEYDOWN && Message.message != WM_SYSKEYDOWN) return false;
    const auto key = static_cast<TShortCut>(Message.wParam);
    if (!((key >= 'A' && key <= 'Z') || (key >= '0' && key <= '9'))) return false;
    TShortCut keys = key;
    if (::GetKeyState(VK_CONTROL) < 0) keys |= scCtrl;
    if (::GetKeyState(VK_SHIFT) < 0) keys |= scShift;
    if (::GetKeyState(VK_MENU) < 0) keys |= scAlt;
    if (!(keys & (scCtrl | scAlt))) return false;  // a plain key is the control's
    return Form_.IsShortCut(keys);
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
        case WM_NOTIFY: {  // the common controls' notifications, back to their wrappers too
            const auto* header = reinterpret_cast<const NMHDR*>(LParam);
            LRESULT result = 0;
            if (TNativeControl* control = header ? TNativeControl::Of(header->hwndFrom) : nullptr)
                if (control->OnNotify(*header, result)) return result;
            return ::DefWindowProcW(Hwnd_, Msg, WParam, LParam);
        }
        case WM_DROPFILES: {     // the system's number becomes the framework's own
            if (Form_.Busy()) {  // not taken while a file is being read
                ::DragFinish(reinterpret_cast<::HDROP>(WParam));
                return 0;
            }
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
        case WM_CLOSE:  // a form that is not the main one hides, to be shown again
            if (Application->MainForm() == &Form_) {
                // A busy form cancels its work first, and closes once it has ended.
                if (!Form_.CloseQuery()) return 0;
                return ::DefWindowProcW(Hwnd_, Msg, WParam, LParam);
            }
            ::ShowWindow(Hwnd_, SW_HIDE);
            return 0;
        case WM_CONTEXTMENU:
            // On the background or the label (a static lets the click through to us); the
            // edit boxes show their own, and a button's click comes with the button's window.
            if (PopupMenu_ && reinterpret_cast<::HWND>(WParam) == Hwnd_) {
                if (!Form_.Busy()) ShowPopupMenu(LParam);
                return 0;
            }
            return ::DefWindowProcW(Hwnd_, Msg, WParam, LParam);
        case WM_INITMENUPOPUP:
            // The system menu, about to open: our items greyed or not, as they are now.
            if (HIWORD(LParam)) {
                for (std::size_t i = 0; i < SystemItems_.size(); ++i)
                    ::EnableMenuItem(reinterpret_cast<HMENU>(WParam),
                                     kFirstSystemItem + kSystemItemStep * static_cast<UINT>(i),
                                     MF_BYCOMMAND | (SystemItems_[i]->Enabled() ? MF_ENABLED : MF_GRAYED));
            }
            return ::DefWindowProcW(Hwnd_, Msg, WParam, LParam);
        case WM_SYSCOMMAND:
            if (RunSystemMenuItem(WParam)) return 0;
            return ::DefWindowProcW(Hwnd_, Msg, WParam, LParam);
        case WM_SIZE:
            if (Sizeable() && WParam != SIZE_MINIMIZED)
                Form_.Resize(::MulDiv(LOWORD(LParam), Form_.PixelsPerInch(), Dpi_),
                             ::MulDiv(HIWORD(LParam), Form_.PixelsPerInch(), Dpi_));
            return ::DefWindowProcW(Hwnd_, Msg, WParam, LParam);
        case kWmGetDpiScaledSize: {
            // A form that cannot be resized asks for its design client size at the new dpi
            // and its frame there; a sizeable one takes the system's proportional size.
            const int dpi = static_cast<int>(WParam);
            SIZE size{};
            if (Sizeable() ||
                !FrameSizeAt(Hwnd_, dpi, ScaleAt(Form_.ClientWidth(), dpi), ScaleAt(Form_.ClientHeight(), dpi), size))
                return FALSE;
            *reinterpret_cast<SIZE*>(LParam) = size;
            return TRUE;
        }
        case WM_DPICHANGED: ChangeDpi(HIWORD(WParam), *reinterpret_cast<const RECT*>(LParam)); return 0;
        default: return ::DefWindowProcW(Hwnd_, Msg, WParam, LParam);
    }
}

}  // namespace sondrel::win32

namespace sondrel::backend {

std::unique_ptr<TFormWindow> NewFormWindow(TForm& Form) { return std::make_unique<win32::TFormWindow>(Form); }

}  // namespace sondrel::backend
