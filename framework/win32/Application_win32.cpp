// The application's side of the window system: start-up and the message loop.
#include "framework/Backend.h"
#include "framework/CommandLine.h"
#include "framework/Forms.h"
#include "framework/win32/Application.h"
#include "framework/win32/FormWindow.h"
#include "framework/win32/Handles.h"
#include "framework/win32/NarrowName.h"

#include <commctrl.h>

namespace sondrel::win32 {

::HWND ApplicationWindow() {
    static const ::HWND window = [] {
        WNDCLASSEXW wc{};
        wc.cbSize = sizeof wc;
        wc.lpfnWndProc = DefWindowProcW;
        wc.hInstance = ::GetModuleHandleW(nullptr);
        wc.lpszClassName = L"SondrelApplication";
        ::RegisterClassExW(&wc);
        // Never shown; a plain popup rather than a message-only window, because it owns
        // the clipboard's data.
        return ::CreateWindowExW(0, wc.lpszClassName, L"", WS_POPUP, 0, 0, 0, 0, nullptr, nullptr, wc.hInstance,
                                 nullptr);
    }();
    return window;
}

void HandleMessage(MSG& Message, ::HWND MainForm) {
    // A form's shortcuts come before its controls see the key.
    const ::HWND root = Message.hwnd ? ::GetAncestor(Message.hwnd, GA_ROOT) : nullptr;
    TFormWindow* window = TFormWindow::Of(root);
    if (window && window->TakeShortCut(Message)) return;
    // The dialog manager moves the focus with Tab and the arrow keys, in the order the
    // controls were made, and presses a focused button on space.
    if (::IsWindow(MainForm) && ::IsDialogMessageW(MainForm, &Message)) return;
    if (window && root != MainForm && ::IsDialogMessageW(root, &Message)) return;
    ::TranslateMessage(&Message);
    ::DispatchMessageW(&Message);
}

}  // namespace sondrel::win32

namespace sondrel::backend {

void InitializeApplication(int&, char**&) {
    INITCOMMONCONTROLSEX controls{sizeof controls, ICC_STANDARD_CLASSES | ICC_LISTVIEW_CLASSES | ICC_PROGRESS_CLASS};
    ::InitCommonControlsEx(&controls);
    win32::ApplicationWindow();
}

// The command line as the system keeps it, in UTF-16, split there and each word turned
// into the ANSI code page exactly, as every other path of the program. The narrow command
// line would give a look-alike for a character the code page lacks (a file's name with é
// becomes another file's with e), and a best-fit quote could even move the words apart.
std::vector<TParameterReader> ProgramParameters(int, char**) {
    std::vector<TParameterReader> readers;
    for (std::wstring& word : SplitCommandLine(::GetCommandLineW()))
        readers.push_back([word = std::move(word)] { return win32::NarrowFileName(word); });
    return readers;
}

void RunMessageLoop(TForm& MainForm) {
    const ::HWND form = win32::Native(MainForm.Handle());
    MSG msg{};
    while (::GetMessageW(&msg, nullptr, 0, 0) > 0) win32::HandleMessage(msg, form);
}

}  // namespace sondrel::backend
