#include "framework/win32/TextConversion.h"

#include <windows.h>

namespace sondrel::win32 {

namespace {

std::wstring Widen(UINT codePage, const std::string& text) {
    if (text.empty()) return {};
    const int size = static_cast<int>(text.size());
    const int length = ::MultiByteToWideChar(codePage, 0, text.data(), size, nullptr, 0);
    std::wstring wide(static_cast<std::size_t>(length), L'\0');
    ::MultiByteToWideChar(codePage, 0, text.data(), size, wide.data(), length);
    return wide;
}

}  // namespace

std::wstring FromUtf8(const std::string& Text) { return Widen(CP_UTF8, Text); }
std::wstring FromAnsi(const std::string& Text) { return Widen(CP_ACP, Text); }

}  // namespace sondrel::win32
