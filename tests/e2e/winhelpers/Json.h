#pragma once
// The helpers answer in one line of JSON on stdout, pure ASCII: text as \u escapes of its
// UTF-16, bytes as hex, so that no code page can change what the tests read.
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <string>

namespace helpers {

inline std::string Quote(const std::wstring& text) {
    std::string out = "\"";
    for (const wchar_t c : text) {
        if (c >= 0x20 && c < 0x7F && c != L'"' && c != L'\\') {
            out += static_cast<char>(c);
        } else {
            char escape[8];
            std::snprintf(escape, sizeof escape, "\\u%04x", static_cast<unsigned>(c));
            out += escape;
        }
    }
    return out + "\"";
}

inline std::string Hex(const std::string& bytes) {
    static const char digits[] = "0123456789abcdef";
    std::string out = "\"";
    for (const unsigned char b : bytes) {
        out += digits[b >> 4];
        out += digits[b & 15];
    }
    return out + "\"";
}

// WM_GETTEXT rather than GetWindowText, which reads only the caption of another process's
// window, never an edit box's content.
inline std::wstring WindowText(HWND window) {
    const LRESULT length = SendMessageW(window, WM_GETTEXTLENGTH, 0, 0);
    std::wstring text(static_cast<std::size_t>(length) + 1, L'\0');
    const LRESULT copied = SendMessageW(window, WM_GETTEXT, static_cast<WPARAM>(length + 1),
                                        reinterpret_cast<LPARAM>(text.data()));
    text.resize(static_cast<std::size_t>(copied));
    return text;
}

// The window's text as the narrow bytes it holds in the ANSI code page.
inline std::string WindowBytes(HWND window) {
    const LRESULT length = SendMessageA(window, WM_GETTEXTLENGTH, 0, 0);
    std::string text(static_cast<std::size_t>(length) + 1, '\0');
    const LRESULT copied = SendMessageA(window, WM_GETTEXT, static_cast<WPARAM>(length + 1),
                                        reinterpret_cast<LPARAM>(text.data()));
    text.resize(static_cast<std::size_t>(copied));
    return text;
}

inline std::wstring ClassOf(HWND window) {
    wchar_t name[256] = {};
    GetClassNameW(window, name, 256);
    return name;
}

inline void Print(const std::string& json) {
    std::fwrite(json.data(), 1, json.size(), stdout);
    std::fputc('\n', stdout);
    std::fflush(stdout);
}

// The program's arguments as UTF-16, whatever the code page.
inline std::wstring Argument(int index) {
    int count = 0;
    LPWSTR* args = CommandLineToArgvW(GetCommandLineW(), &count);
    std::wstring arg = index < count ? args[index] : L"";
    LocalFree(args);
    return arg;
}

// The main window whose caption is the first argument; when there is none, answers so
// and ends the helper.
inline HWND FormOrExit() {
    const HWND form = FindWindowW(L"SondrelForm", Argument(1).c_str());
    if (!form) {
        Print("{\"error\": \"no such window\"}");
        std::exit(1);
    }
    return form;
}

}  // namespace helpers
