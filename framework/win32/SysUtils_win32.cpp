// What Windows says for the portable SysUtils.h.
#include "framework/Backend.h"
#include "framework/win32/TextConversion.h"

#include <windows.h>

namespace sondrel::backend {

namespace {
std::string ToUtf8(const std::wstring& wide) {
    if (wide.empty()) return {};
    const int size = static_cast<int>(wide.size());
    const int length = ::WideCharToMultiByte(CP_UTF8, 0, wide.data(), size, nullptr, 0, nullptr, nullptr);
    std::string out(static_cast<std::size_t>(length), '\0');
    ::WideCharToMultiByte(CP_UTF8, 0, wide.data(), size, out.data(), length, nullptr, nullptr);
    return out;
}
}  // namespace

const char* LineBreak() { return "\r\n"; }

std::string NarrowToUtf8(const std::string& Narrow) { return ToUtf8(win32::FromAnsi(Narrow)); }
std::string Utf8ToNarrow(const std::string& Utf8) { return win32::ToAnsi(win32::FromUtf8(Utf8)); }

std::string ExtractFileName(const std::string& Path) {
    // By characters, not bytes: the second byte of a double-byte character may be a '\'.
    const char* start = Path.c_str();
    for (const char* at = start; *at; at = ::CharNextA(at))
        if (*at == '\\' || *at == '/' || *at == ':') start = at + 1;
    return start;
}

const char* PlatformName() { return sizeof(void*) == 8 ? "Windows 64-bit" : "Windows 32-bit"; }

}  // namespace sondrel::backend
