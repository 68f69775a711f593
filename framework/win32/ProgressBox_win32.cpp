// Work off the message loop, and the modal box that shows how far it has got: the file's
// name, a bar with the percentage, and Cancel.
#include <chrono>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "core/Exceptions.h"
#include "core/Translation.h"
#include "core/win32/SystemMessage.h"
#include "framework/Backend.h"
#include "framework/Forms.h"
#include "framework/NarrowFill.h"
#include "framework/win32/Application.h"
#include "framework/win32/Dpi.h"
#include "framework/win32/FormWindow.h"
#include "framework/win32/Handles.h"
#include "framework/win32/TextConversion.h"

#include <commctrl.h>

namespace sondrel::win32 {

namespace {

constexpr wchar_t kProgressClass[] = L"SondrelProgress";
constexpr int kBarRange = 1000;
// How long the loop sleeps at most when nothing arrives: the bar moves at least this often.
constexpr DWORD kTickMs = 50;

// The box's layout at the form's design scale, scaled like the form's controls.
constexpr int kClientWidth = 320;
constexpr int kClientHeight = 100;
constexpr TBounds kNameBounds{12, 12, 296, 16};
constexpr TBounds kBarBounds{12, 34, 296, 18};
constexpr TBounds kPercentBounds{12, 66, 120, 16};
constexpr TBounds kCancelBounds{233, 63, 75, 25};

constexpr DWORD kBoxStyle = WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_CLIPCHILDREN;
constexpr DWORD kBoxExStyle = WS_EX_DLGMODALFRAME | WS_EX_WINDOWEDGE | WS_EX_CONTROLPARENT;

// Set by the worker when it ends; the loop waits for it beside the queue. Auto-reset: a
// wake left over from an earlier run costs one look at Finished().
::HANDLE WakeEvent() {
    static const ::HANDLE event = ::CreateEventW(nullptr, FALSE, FALSE, nullptr);
    return event;
}

// The bar's position; the percentage is its whole percents, rounded down, so that 100 %
// shows only once everything is searched.
int Permille(double Fraction) {
    return static_cast<int>(std::floor(std::fmin(1.0, std::fmax(0.0, Fraction)) * kBarRange));
}

// The box while it is up. Cancel, Esc and the close button all ask to cancel; the loop
// closes it then. It is laid out at its owner's dpi, and again at its own when it moves
// onto a monitor of another.
class TProgressWindow {
public:
    TProgressWindow(const backend::TProgressView& View, ::HWND Owner);
    ~TProgressWindow();
    TProgressWindow(const TProgressWindow&) = delete;
    TProgressWindow& operator=(const TProgressWindow&) = delete;

    ::HWND Hwnd() const { return Hwnd_; }
    bool CancelPressed() const { return CancelPressed_; }
    void Show(double Fraction);

private:
    struct TPart {
        ::HWND Window;
        TBounds Bounds;  // at the form's design scale
    };

    static LRESULT CALLBACK WindowProc(::HWND Window, UINT Msg, WPARAM WParam, LPARAM LParam);
    ::HWND Child(const wchar_t* ClassName, const std::wstring& Text, const TBounds& Bounds, DWORD Style, int Id);
    void Center();
    void ChangeDpi(int Dpi, const RECT& Suggested);

    ::HWND Owner_;
    const TFormWindow* Form_;
    int Dpi_;
    TGdiObject<HFONT> Font_;
    std::vector<TPart> Parts_;
    ::HWND Hwnd_ = nullptr;
    ::HWND Bar_ = nullptr;
    ::HWND Percent_ = nullptr;
    ::HWND Cancel_ = nullptr;
    int Shown_ = -1;  // permille on the bar now
    bool CancelPressed_ = false;
};

void RegisterProgressClass(WNDPROC Procedure) {
    static const bool registered = [Procedure] {
        WNDCLASSEXW wc{};
        wc.cbSize = sizeof wc;
        wc.lpfnWndProc = Procedure;
        wc.hInstance = ::GetModuleHandleW(nullptr);
        wc.hCursor = ::LoadCursorW(nullptr, MAKEINTRESOURCEW(32512));  // IDC_ARROW
        wc.hbrBackground = reinterpret_cast<HBRUSH>(static_cast<INT_PTR>(COLOR_BTNFACE + 1));
        wc.lpszClassName = kProgressClass;
        return ::RegisterClassExW(&wc) != 0;
    }();
    (void)registered;
}

TProgressWindow::TProgressWindow(const backend::TProgressView& View, ::HWND Owner)
    : Owner_(Owner), Form_(TFormWindow::Of(Owner)), Dpi_(Form_ ? Form_->Dpi() : 96) {
    if (!Form_) throw Exception("a progress box needs a form window as its owner");
    Font_ = Form_->NewFont(Dpi_);
    RegisterProgressClass(&TProgressWindow::WindowProc);
    RECT r{0, 0, Form_->Scale(kClientWidth), Form_->Scale(kClientHeight)};
    ::AdjustWindowRectEx(&r, kBoxStyle, FALSE, kBoxExStyle);
    Hwnd_ = ::CreateWindowExW(kBoxExStyle, kProgressClass, FromUtf8(View.Caption).c_str(), kBoxStyle, 0, 0,
                              r.right - r.left, r.bottom - r.top, Owner, nullptr, ::GetModuleHandleW(nullptr), this);
    if (!Hwnd_)
        throw Exception(
            NarrowFill(Tr("cannot create the progress box: {reason}"), {{"reason", SystemMessage(::GetLastError())}}));
    try {
        Child(L"STATIC", FromAnsi(View.Text), kNameBounds, SS_LEFT | SS_NOPREFIX | SS_ENDELLIPSIS, -1);
        Bar_ = Child(PROGRESS_CLASSW, L"", kBarBounds, 0, -1);
        ::SendMessageW(Bar_, PBM_SETRANGE32, 0, kBarRange);
        Percent_ = Child(L"STATIC", L"", kPercentBounds, SS_LEFT | SS_NOPREFIX, -1);
        Cancel_ = Child(L"BUTTON", FromUtf8(View.CancelCaption), kCancelBounds, BS_DEFPUSHBUTTON | WS_TABSTOP,
                        IDCANCEL);
    } catch (...) {
        ::DestroyWindow(Hwnd_);
        throw;
    }
    Show(0);
    Center();
    // Over an owner that stands across two monitors, the box may be on the other one.
    const int dpi = DpiOf(Hwnd_);
    if (dpi != Dpi_) {
        ::GetWindowRect(Hwnd_, &r);
        ChangeDpi(dpi, r);
        Center();
    }
}

TProgressWindow::~TProgressWindow() {
    // The owner first, so that the system hands the activation back to it.
    ::EnableWindow(Owner_, TRUE);
    if (Hwnd_) {
        ::SetWindowLongPtrW(Hwnd_, GWLP_USERDATA, 0);
        ::DestroyWindow(Hwnd_);
    }
}

::HWND TProgressWindow::Child(const wchar_t* ClassName, const std::wstring& Text, const TBounds& Bounds, DWORD Style,
                              int Id) {
    const RECT r = Form_->ScaleAt(Bounds, Dpi_);
    const ::HWND child = ::CreateWindowExW(0, ClassName, Text.c_str(), WS_CHILD | WS_VISIBLE | Style, r.left, r.top,
                                           r.right - r.left, r.bottom - r.top, Hwnd_,
                                           reinterpret_cast<HMENU>(static_cast<INT_PTR>(Id)),
                                           ::GetModuleHandleW(nullptr), nullptr);
    if (!child)
        throw Exception(
            NarrowFill(Tr("cannot create the progress box: {reason}"), {{"reason", SystemMessage(::GetLastError())}}));
    ::SendMessageW(child, WM_SETFONT, reinterpret_cast<WPARAM>(Font_.get()), FALSE);
    Parts_.push_back(TPart{child, Bounds});
    return child;
}

// At the suggested place, its design client size at the new dpi, with its font made anew.
void TProgressWindow::ChangeDpi(int Dpi, const RECT& Suggested) {
    if (Dpi <= 0) return;
    Dpi_ = Dpi;
    const TGdiObject<HFONT> oldFont = std::move(Font_);  // deleted once no part has it
    Font_ = Form_->NewFont(Dpi_);
    PlaceClient(Hwnd_, Suggested.left, Suggested.top,
                SIZE{Suggested.right - Suggested.left, Suggested.bottom - Suggested.top},
                Form_->ScaleAt(kClientWidth, Dpi_), Form_->ScaleAt(kClientHeight, Dpi_));
    for (const TPart& part : Parts_) {
        const RECT r = Form_->ScaleAt(part.Bounds, Dpi_);
        ::SendMessageW(part.Window, WM_SETFONT, reinterpret_cast<WPARAM>(Font_.get()), FALSE);
        ::MoveWindow(part.Window, r.left, r.top, r.right - r.left, r.bottom - r.top, FALSE);
    }
    ::RedrawWindow(Hwnd_, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_ALLCHILDREN);
}

// Over the middle of the owner, inside the work area of its monitor.
void TProgressWindow::Center() {
    RECT owner{}, self{};
    ::GetWindowRect(Owner_, &owner);
    ::GetWindowRect(Hwnd_, &self);
    const RECT work = WorkAreaOf(Owner_);
    const int width = self.right - self.left, height = self.bottom - self.top;
    int left = owner.left + (owner.right - owner.left - width) / 2;
    int top = owner.top + (owner.bottom - owner.top - height) / 2;
    if (left + width > work.right) left = work.right - width;
    if (top + height > work.bottom) top = work.bottom - height;
    if (left < work.left) left = work.left;
    if (top < work.top) top = work.top;
    ::SetWindowPos(Hwnd_, nullptr, left, top, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void TProgressWindow::Show(double Fraction) {
    const int permille = Permille(Fraction);
    if (permille == Shown_) return;
    Shown_ = permille;
    ::SendMessageW(Bar_, PBM_SETPOS, static_cast<WPARAM>(permille), 0);
    ::SetWindowTextW(Percent_, (std::to_wstring(permille / 10) + L" %").c_str());
}

LRESULT CALLBACK TProgressWindow::WindowProc(::HWND Window, UINT Msg, WPARAM WParam, LPARAM LParam) {
    if (Msg == WM_NCCREATE)
        ::SetWindowLongPtrW(Window, GWLP_USERDATA,
                            reinterpret_cast<LONG_PTR>(reinterpret_cast<CREATESTRUCTW*>(LParam)->lpCreateParams));
    auto* self = reinterpret_cast<TProgressWindow*>(::GetWindowLongPtrW(Window, GWLP_USERDATA));
    if (!self) return ::DefWindowProcW(Window, Msg, WParam, LParam);
    switch (Msg) {
        case WM_COMMAND:  // the button, and Esc through the dialog manager
            if (LOWORD(WParam) == IDCANCEL) self->CancelPressed_ = true;
            return 0;
        case WM_CLOSE:  // the close button, alt+F4
            self->CancelPressed_ = true;
            return 0;
        case DM_GETDEFID: return MAKELRESULT(IDCANCEL, DC_HASDEFID);
        case kWmGetDpiScaledSize: {  // its design client size at the new dpi, and its frame there
            const int dpi = static_cast<int>(WParam);
            SIZE size{};
            if (!FrameSizeAt(Window, dpi, self->Form_->ScaleAt(kClientWidth, dpi),
                             self->Form_->ScaleAt(kClientHeight, dpi), size))
                return FALSE;
            *reinterpret_cast<SIZE*>(LParam) = size;
            return TRUE;
        }
        case WM_DPICHANGED: self->ChangeDpi(HIWORD(WParam), *reinterpret_cast<const RECT*>(LParam)); return 0;
        case WM_ACTIVATE:
            if (LOWORD(WParam) != WA_INACTIVE && self->Cancel_) ::SetFocus(self->Cancel_);
            return 0;
        case WM_NCDESTROY:
            ::SetWindowLongPtrW(Window, GWLP_USERDATA, 0);
            self->Hwnd_ = nullptr;
            break;
        default: break;
    }
    return ::DefWindowProcW(Window, Msg, WParam, LParam);
}

}  // namespace

}  // namespace sondrel::win32

namespace sondrel::backend {

void RunProgressLoop(const TProgressView& View) {
    const ::HWND form = win32::Native(View.Form.Handle());
    const ::HANDLE wake = win32::WakeEvent();
    const auto start = std::chrono::steady_clock::now();
    std::unique_ptr<win32::TProgressWindow> box;
    bool cancelled = false;
    bool quit = false;
    WPARAM quitCode = 0;
    const auto cancel = [&] {
        box.reset();  // closed at once; the work ends at its next piece
        if (!cancelled) View.Cancel();
        cancelled = true;
    };
    MSG msg{};
    while (!View.Finished()) {
        if (!box && !cancelled && std::chrono::steady_clock::now() - start >= View.Delay) {
            box = std::make_unique<win32::TProgressWindow>(View, form);
            // Modal, as a dialog box is: the owner takes no input while the box is up.
            ::EnableWindow(form, FALSE);
            ::ShowWindow(box->Hwnd(), SW_SHOW);
            ::SetForegroundWindow(box->Hwnd());
        }
        if (box) box->Show(View.Fraction());
        ::MsgWaitForMultipleObjectsEx(wake ? 1 : 0, wake ? &wake : nullptr, win32::kTickMs, QS_ALLINPUT,
                                      MWMO_INPUTAVAILABLE);
        while (::PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
            if (msg.message == WM_QUIT) {  // the program ends: so does the work, and the outer loop after it
                quit = true;
                quitCode = msg.wParam;
                cancel();
                continue;
            }
            // The box's own dialog manager: Esc presses Cancel, space the focused button.
            if (!(box && ::IsDialogMessageW(box->Hwnd(), &msg))) win32::HandleMessage(msg, form);
            if (box && box->CancelPressed()) cancel();
        }
    }
    box.reset();
    if (quit) ::PostQuitMessage(static_cast<int>(quitCode));
}

void WakeMessageLoop() {
    if (const ::HANDLE wake = win32::WakeEvent()) ::SetEvent(wake);
}

}  // namespace sondrel::backend
