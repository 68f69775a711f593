// The clipboard as plain text, in two forms: CF_TEXT, the narrow bytes as they are, and
// CF_UNICODETEXT, read from our own code page. Left to itself, the system would make the
// Unicode text from CF_TEXT with the keyboard language's code page, which need not be ours
// (and never is UTF-8), so every other program could read other characters than we show.
#include "core/win32/SystemMessage.h"
#include "framework/Backend.h"
#include "framework/Clipboard.h"
#include "framework/win32/Application.h"
#include "framework/win32/TextConversion.h"

#include <cstring>

namespace sondrel::backend {

namespace {

[[noreturn]] void Fail(const char* what) {
    throw EClipboardException(std::string(what) + ": " + win32::SystemMessage(::GetLastError()));
}

// Closes the clipboard however the copy ends.
struct TOpenClipboard {
    TOpenClipboard() {
        if (!::OpenClipboard(win32::ApplicationWindow())) Fail("Cannot open clipboard");
    }
    ~TOpenClipboard() { ::CloseClipboard(); }
    TOpenClipboard(const TOpenClipboard&) = delete;
    TOpenClipboard& operator=(const TOpenClipboard&) = delete;
};

// Text and its NUL in movable memory, for the clipboard to own once it is set.
HGLOBAL Copy(const void* text, std::size_t bytes, std::size_t nul) {
    const HGLOBAL memory = ::GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, bytes + nul);
    if (!memory) Fail("Cannot copy to the clipboard");
    std::memcpy(::GlobalLock(memory), text, bytes);
    ::GlobalUnlock(memory);
    return memory;
}

void Set(UINT format, HGLOBAL memory) {
    if (!::SetClipboardData(format, memory)) {
        ::GlobalFree(memory);
        Fail("Cannot copy to the clipboard");
    }
}

}  // namespace

void SetClipboardText(const std::string& Text) {
    const std::wstring wide = win32::ShownAnsi(Text);  // CR LF stays CR LF
    TOpenClipboard open;
    if (!::EmptyClipboard()) Fail("Cannot empty the clipboard");
    Set(CF_UNICODETEXT, Copy(wide.c_str(), wide.size() * sizeof(wchar_t), sizeof(wchar_t)));
    Set(CF_TEXT, Copy(Text.c_str(), Text.size(), 1));
}

}  // namespace sondrel::backend
