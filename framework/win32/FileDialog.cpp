/*
 * Builds the shared part of an open or save request and reads a failed dialog's outcome. Filter's
 * "|" separators become NULs, the converted list and the file buffer outlive Ofn, which points
 * into both, and a dialog failure becomes false on cancel or an exception carrying the hex code.
 */
#include "framework/win32/FileDialog.h"

#include <cstdio>

#include "core/Exceptions.h"
#include "core/Translation.h"
#include "framework/NarrowFill.h"
#include "framework/win32/Handles.h"
#include "framework/win32/TextConversion.h"

namespace sondrel::win32 {

namespace {
constexpr std::size_t kFileBufferSize = 32768;
}  // namespace

TFileRequest::TFileRequest(const std::string& FilterText, const std::wstring& Name, TWindowHandle Owner)
    : File(kFileBufferSize, L'\0') {
    std::string list = FilterText;
    for (char& c : list)
        if (c == '|') c = '\0';
    list.push_back('\0');
    // The last pair needs its own NUL and the list a second one to mark its end.
    list.push_back('\0');
    Filter = FromAnsi(list);
    // At most size-1 characters are copied, so the buffer stays NUL-terminated and a longer Name
    // is cut.
    Name.copy(File.data(), File.size() - 1);
    Ofn.lStructSize = sizeof Ofn;
    Ofn.hwndOwner = Native(Owner);
    // An empty filter gives the dialog no filter list at all.
    Ofn.lpstrFilter = FilterText.empty() ? nullptr : Filter.c_str();
    Ofn.nFilterIndex = 1;
    Ofn.lpstrFile = File.data();
    Ofn.nMaxFile = static_cast<DWORD>(File.size());
}

bool CancelledOrThrow(const char* Pattern) {
    const DWORD error = ::CommDlgExtendedError();
    if (error == 0) return false;  // the user cancelled
    char code[16];
    // An error of 0x3002, for example, reads "0x3002"; 16 chars hold any 32-bit value.
    std::snprintf(code, sizeof code, "0x%04lX", static_cast<unsigned long>(error));
    throw Exception(NarrowFill(Pattern, {{"code", code}}));
}

}  // namespace sondrel::win32
