// The common save-file dialog. It asks about a name that exists itself
// (OFN_OVERWRITEPROMPT), so a file it returns that exists is one the user said to replace.
// The chosen path becomes narrow text here, refused when the ANSI code page cannot hold it,
// as the open dialog's is.
#include "framework/Backend.h"
#include "framework/Dialogs.h"
#include "core/Exceptions.h"
#include "framework/win32/Handles.h"
#include "framework/win32/NarrowName.h"
#include "framework/win32/TextConversion.h"
#include "core/Translation.h"
#include "framework/NarrowFill.h"

#include <commdlg.h>

#include <cstdio>
#include <vector>

namespace sondrel::backend {

namespace {

std::wstring FilterList(const std::string& Filter) {
    std::string list = Filter;
    for (char& c : list)
        if (c == '|') c = '\0';
    list.push_back('\0');
    list.push_back('\0');
    return win32::FromAnsi(list);
}

constexpr std::size_t kFileBufferSize = 32768;

}  // namespace

bool ExecuteSaveDialog(const TSaveDialog& Dialog, TWindowHandle Owner, std::string& FileName, bool& Replace) {
    const std::wstring filter = FilterList(Dialog.Filter());
    // The proposed path's folder to open in, and its name in the name box.
    const std::wstring proposed = win32::FromAnsi(Dialog.FileName());
    const std::size_t slash = proposed.find_last_of(L"\\/");
    const std::wstring folder = slash == std::wstring::npos ? std::wstring() : proposed.substr(0, slash + 1);
    const std::wstring name = slash == std::wstring::npos ? proposed : proposed.substr(slash + 1);
    std::vector<wchar_t> file(kFileBufferSize, L'\0');
    name.copy(file.data(), file.size() - 1);

    OPENFILENAMEW ofn{};
    ofn.lStructSize = sizeof ofn;
    ofn.hwndOwner = win32::Native(Owner);
    ofn.lpstrFilter = Dialog.Filter().empty() ? nullptr : filter.c_str();
    ofn.nFilterIndex = 1;
    ofn.lpstrFile = file.data();
    ofn.nMaxFile = static_cast<DWORD>(file.size());
    ofn.lpstrInitialDir = folder.empty() ? nullptr : folder.c_str();
    ofn.lpstrDefExt = L"wav";
    ofn.Flags = OFN_EXPLORER | OFN_HIDEREADONLY | OFN_ENABLESIZING | OFN_OVERWRITEPROMPT | OFN_PATHMUSTEXIST |
                OFN_NOREADONLYRETURN;
    if (::GetSaveFileNameW(&ofn)) {
        FileName = win32::NarrowFileName(file.data());
        Replace = ::GetFileAttributesW(file.data()) != INVALID_FILE_ATTRIBUTES;
        return true;
    }
    const DWORD error = ::CommDlgExtendedError();
    if (error == 0) return false;  // the user cancelled
    char code[16];
    std::snprintf(code, sizeof code, "0x%04lX", static_cast<unsigned long>(error));
    throw Exception(NarrowFill(Tr("the save-file dialog failed: error {code}"), {{"code", code}}));
}

}  // namespace sondrel::backend
