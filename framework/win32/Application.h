#pragma once
// The application's own hidden window: the clipboard's owner when we put text on it.
#include <windows.h>

namespace sondrel::win32 {

::HWND ApplicationWindow();

}  // namespace sondrel::win32
