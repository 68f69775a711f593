// The common open-file dialog. It is asked in UTF-16, and the chosen path becomes narrow
// text here, where a name that the ANSI code page cannot hold exactly is refused: the
// dialog's narrow form would hand over a '?' or a look-alike (é as e), another file's name.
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

// "Description|Pattern|..." becomes the dialog's "Description\0Pattern\0...\0\0".
std::string FilterList(const std::string& Filter) {
    std::string list = Filter;
    for (char& c : list)
        if (c == '|') c = '\0';
    list.push_back('\0');
    list.push_back('\0');
    return list;
}

// Room for the longest path the system takes, far more than MAX_PATH.
constexpr std::size_t kFileBufferSize = 32768;

}  // namespace

bool ExecuteOpenDialog(const TOpenDialog& Dialog, TWindowHandle Owner, std::string& FileName) {
    const std::wstring filter = win32::FromAnsi(FilterList(Dialog.Filter()));
    std::vector<wchar_t> file(kFileBufferSize, L'\0');
    // It opens on the file chosen last: the directory it is in, with its name filled in.
    win32::FromAnsi(Dialog.FileName()).copy(file.data(), file.size() - 1);

    OPENFILENAMEW ofn{};
    ofn.lStructSize = sizeof ofn;
    ofn.hwndOwner = win32::Native(Owner);
    ofn.lpstrFilter = Dialog.Filter().empty() ? nullptr : filter.c_str();
    ofn.nFilterIndex = 1;
    ofn.lpstrFile = file.data();
    ofn.nMaxFile = static_cast<DWORD>(file.size());
    ofn.Flags = OFN_EXPLORER | OFN_HIDEREADONLY | OFN_ENABLESIZING;
    if (::GetOpenFileNameW(&ofn)) {
        FileName = win32::NarrowFileName(file.data());
        return true;
    }
    const DWORD error = ::CommDlgExtendedError();
    if (error == 0) return false;  // the user cancelled
    char code[16];
    std::snprintf(code, sizeof code, "0x%04lX", static_cast<unsigned long>(error));
    throw Exception(NarrowFill(Tr("the open-file dialog failed: error {code}"), {{"code", code}}));
}

}  // namespace sondrel::backend
