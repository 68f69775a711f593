// The clipboard as plain text: CF_TEXT, narrow in the ANSI code page. The system offers it
// to Unicode readers as well.
#include "framework/Backend.h"
#include "framework/Clipboard.h"
#include "framework/win32/Application.h"
#include "core/win32/SystemMessage.h"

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

}  // namespace

void SetClipboardText(const std::string& Text) {
    TOpenClipboard open;
    if (!::EmptyClipboard()) Fail("Cannot empty the clipboard");
    const HGLOBAL memory = ::GlobalAlloc(GMEM_MOVEABLE, Text.size() + 1);
    if (!memory) Fail("Cannot copy to the clipboard");
    auto* bytes = static_cast<char*>(::GlobalLock(memory));
    std::memcpy(bytes, Text.c_str(), Text.size() + 1);
    ::GlobalUnlock(memory);
    // Once set, the clipboard owns the memory.
    if (!::SetClipboardData(CF_TEXT, memory)) {
        ::GlobalFree(memory);
        Fail("Cannot copy to the clipboard");
    }
}

}  // namespace sondrel::backend
