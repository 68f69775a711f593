#pragma once
// The application's own hidden window, the clipboard's owner when we put text on it; and
// what every message loop does with a message it has taken.
#include <windows.h>

namespace sondrel::win32 {

::HWND ApplicationWindow();

// Hands on one message taken from the queue: a form's shortcuts come first, then the
// dialog manager of the main form (MainForm) or of the message's own form, then the window.
void HandleMessage(MSG& Message, ::HWND MainForm);

}  // namespace sondrel::win32
