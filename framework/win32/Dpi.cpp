/*
 * Finds the dpi of the screen and of a window, and system metrics and frame sizes at a given dpi.
 * Each per-dpi user32 function is looked up once and kept in a function-local static. Where a
 * function is missing, the code falls back to the screen-wide dpi, scales the metric by hand, or
 * reports that it cannot tell.
 */
#include "framework/win32/Dpi.h"

namespace sondrel::win32 {

namespace {

using TGetDpiForWindow = UINT(WINAPI*)(::HWND);
using TGetSystemMetricsForDpi = int(WINAPI*)(int, UINT);
using TAdjustWindowRectExForDpi = BOOL(WINAPI*)(RECT*, DWORD, BOOL, DWORD, UINT);

// A function of user32 that older systems lack: null there.
template <typename TFunction>
TFunction User32(const char* Name) {
    const HMODULE user32 = ::GetModuleHandleW(L"user32.dll");
    // GetProcAddress yields a generic function pointer, so it is cast through void* to the wanted
    // signature; a missing module or name gives null.
    return user32 ? reinterpret_cast<TFunction>(reinterpret_cast<void*>(::GetProcAddress(user32, Name))) : nullptr;
}

TGetDpiForWindow GetDpiForWindowCall() {
    static const auto call = User32<TGetDpiForWindow>("GetDpiForWindow");
    return call;
}

}  // namespace

int ScreenDpi() {
    const HDC screen = ::GetDC(nullptr);
    const int dpi = ::GetDeviceCaps(screen, LOGPIXELSY);
    ::ReleaseDC(nullptr, screen);
    // A reading of zero or less falls back to 96.
    return dpi > 0 ? dpi : 96;
}

int DpiOf(::HWND Window) {
    // A zero result from GetDpiForWindow falls back to the screen's dpi as well.
    if (const auto call = GetDpiForWindowCall())
        if (const UINT dpi = call(Window)) return static_cast<int>(dpi);
    return ScreenDpi();
}

int MetricAt(int Index, int Dpi) {
    static const auto call = User32<TGetSystemMetricsForDpi>("GetSystemMetricsForDpi");
    if (call) return call(Index, static_cast<UINT>(Dpi));
    // This scales the metric from the screen's dpi by hand: 16 at 96 becomes MulDiv(16, 144, 96) =
    // 24 at 144.
    return ::MulDiv(::GetSystemMetrics(Index), Dpi, ScreenDpi());
}

bool FrameSizeAt(::HWND Window, int Dpi, int ClientWidth, int ClientHeight, SIZE& Size) {
    static const auto call = User32<TAdjustWindowRectExForDpi>("AdjustWindowRectExForDpi");
    if (!call) return false;
    RECT r{0, 0, ClientWidth, ClientHeight};
    const auto style = static_cast<DWORD>(::GetWindowLongW(Window, GWL_STYLE));
    const auto exStyle = static_cast<DWORD>(::GetWindowLongW(Window, GWL_EXSTYLE));
    // FALSE says the window has no menu bar.
    if (!call(&r, style, FALSE, exStyle, static_cast<UINT>(Dpi))) return false;
    Size = SIZE{r.right - r.left, r.bottom - r.top};
    return true;
}

void PlaceClient(::HWND Window, int Left, int Top, SIZE Guess, int ClientWidth, int ClientHeight) {
    constexpr UINT kFlags = SWP_NOZORDER | SWP_NOACTIVATE;
    ::SetWindowPos(Window, nullptr, Left, Top, Guess.cx, Guess.cy, kFlags);
    RECT client{}, window{};
    ::GetClientRect(Window, &client);
    // The window is resized by what the client area is off by: a window 800 wide with a client 780
    // wide, when 784 is wanted, becomes 804 wide.
    if (client.right == ClientWidth && client.bottom == ClientHeight) return;
    // The frame is known only once the window stands there: a new dpi may have changed
    // it, or the system may draw it at a dpi of its own.
    ::GetWindowRect(Window, &window);
    ::SetWindowPos(Window, nullptr, 0, 0, window.right - window.left + ClientWidth - client.right,
                   window.bottom - window.top + ClientHeight - client.bottom, kFlags | SWP_NOMOVE);
}

}  // namespace sondrel::win32
