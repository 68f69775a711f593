#pragma once
// Dots per inch, window by window: each monitor has its own, and a window that moves onto a
// monitor of another dpi is told so (WM_DPICHANGED) and lays itself out again. The calls
// that only newer systems have are looked up in user32 when first needed, so the program
// still starts where they are missing; there every window has the screen's dpi.
#include <windows.h>

namespace sondrel::win32 {

// Sent before WM_DPICHANGED (Windows 10 1703 on): the window may say what size it wants
// at the new dpi, so that the rectangle it is then offered already has that size.
constexpr UINT kWmGetDpiScaledSize = 0x02E4;

// The screen's dpi, as the system gives it to the whole program.
int ScreenDpi();
// The dpi Window is drawn at: its monitor's where the system tells each window its own.
int DpiOf(::HWND Window);
// A system metric (SM_CXSMICON, ...) as it is at Dpi.
int MetricAt(int Index, int Dpi);
// The window size whose client area is ClientWidth x ClientHeight at Dpi, for a window of
// Window's styles; false where the system cannot tell the frame at a dpi not its own.
bool FrameSizeAt(::HWND Window, int Dpi, int ClientWidth, int ClientHeight, SIZE& Size);
// Moves Window's top left corner to Left, Top and sizes it so that its client area is
// exactly ClientWidth x ClientHeight, whatever frame the system gives it there: it starts
// from the size Guess and corrects by what the client area then lacks or has too much.
void PlaceClient(::HWND Window, int Left, int Top, SIZE Guess, int ClientWidth, int ClientHeight);

}  // namespace sondrel::win32
