/*
 * Converts between narrow text and UTF-16 through the Win32 code-page calls, each in two passes: a
 * call with no output buffer gives the count of units needed, and a second call fills a string of
 * that length. Widen and ToAnsi never fail on bytes the code page cannot read, while ShownAnsi
 * first asks Strict to read the whole text and, only when that fails, rebuilds it one character at
 * a time so that each unreadable byte is kept as U+FFFD. No state is shared between calls.
 */
#include "framework/win32/TextConversion.h"

#include <windows.h>

namespace sondrel::win32 {

namespace {

std::wstring Widen(UINT codePage, const std::string& text) {
    // An empty text returns at once, so a length of 0 is never passed to the conversion call.
    if (text.empty()) return {};
    const int size = static_cast<int>(text.size());
    const int length = ::MultiByteToWideChar(codePage, 0, text.data(), size, nullptr, 0);
    std::wstring wide(static_cast<std::size_t>(length), L'\0');
    ::MultiByteToWideChar(codePage, 0, text.data(), size, wide.data(), length);
    return wide;
}

// The characters of Size bytes at Text, or 0 when they are not exactly characters.
int Strict(UINT codePage, const char* text, int size, wchar_t* out, int room) {
    // With MB_ERR_INVALID_CHARS the call returns 0 on any invalid sequence, and with no output
    // buffer and a room of 0 it returns the count it would need.
    return ::MultiByteToWideChar(codePage, MB_ERR_INVALID_CHARS, text, size, out, room);
}

}  // namespace

std::wstring FromUtf8(const std::string& Text) { return Widen(CP_UTF8, Text); }
std::wstring FromAnsi(const std::string& Text) { return Widen(CP_ACP, Text); }

std::string ToAnsi(const std::wstring& Text) {
    if (Text.empty()) return {};
    const int size = static_cast<int>(Text.size());
    const int length = ::WideCharToMultiByte(CP_ACP, 0, Text.data(), size, nullptr, 0, nullptr, nullptr);
    std::string narrow(static_cast<std::size_t>(length), '\0');
    ::WideCharToMultiByte(CP_ACP, 0, Text.data(), size, narrow.data(), length, nullptr, nullptr);
    return narrow;
}

std::wstring ShownAnsi(const std::string& Text, unsigned CodePage) {
    if (Text.empty()) return {};
    // A CodePage of 0 means the system's ANSI code page.
    const UINT codePage = CodePage ? CodePage : CP_ACP;
    const int size = static_cast<int>(Text.size());
    // A length above 0 means every byte read as part of a character, so the whole text converts in
    // one go.
    if (const int length = Strict(codePage, Text.data(), size, nullptr, 0); length > 0) {
        std::wstring wide(static_cast<std::size_t>(length), L'\0');
        Strict(codePage, Text.data(), size, wide.data(), length);
        return wide;
    }
    // Character by character: the shortest run of bytes that reads as one, else one byte.
    CPINFO info{};
    // The longest character the page can have, say 2 for a double-byte page; 1 when GetCPInfo
    // fails or reports 0, which makes the loop try single bytes only.
    const int longest = ::GetCPInfo(codePage, &info) && info.MaxCharSize > 0 ? static_cast<int>(info.MaxCharSize) : 1;
    std::wstring wide;
    for (int at = 0; at < size;) {
        wchar_t one[2];
        int used = 0, got = 0;
        // Tries 1, 2 … longest bytes from here and stops at the first that reads as a character: a
        // double-byte lead byte alone fails, and with its trail byte gives one character, used 2.
        // Two units of room hold a surrogate pair.
        for (int n = 1; n <= longest && at + n <= size && got == 0; ++n) {
            got = Strict(codePage, Text.data() + at, n, one, 2);
            used = n;
        }
        if (got > 0) {
            wide.append(one, static_cast<std::size_t>(got));
            at += used;
        } else {
            // Only the first byte is replaced, and reading starts again at the next, so a bad lead
            // byte followed by a readable byte shows as U+FFFD and then that byte's character.
            wide.push_back(L'\xFFFD');
            ++at;
        }
    }
    return wide;
}

}  // namespace sondrel::win32
