// The common open-file dialog, in its narrow form: the chosen path is narrow text.
#include "framework/Backend.h"
#include "framework/Dialogs.h"
#include "core/Exceptions.h"
#include "framework/win32/Handles.h"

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
    const std::string filter = FilterList(Dialog.Filter());
    std::vector<char> file(kFileBufferSize, '\0');
    // It opens on the file chosen last: the directory it is in, with its name filled in.
    Dialog.FileName().copy(file.data(), file.size() - 1);

    OPENFILENAMEA ofn{};
    ofn.lStructSize = sizeof ofn;
    ofn.hwndOwner = win32::Native(Owner);
    ofn.lpstrFilter = Dialog.Filter().empty() ? nullptr : filter.c_str();
    ofn.nFilterIndex = 1;
    ofn.lpstrFile = file.data();
    ofn.nMaxFile = static_cast<DWORD>(file.size());
    ofn.Flags = OFN_EXPLORER | OFN_HIDEREADONLY | OFN_ENABLESIZING;
    if (::GetOpenFileNameA(&ofn)) {
        FileName = file.data();
        return true;
    }
    const DWORD error = ::CommDlgExtendedError();
    if (error == 0) return false;  // the user cancelled
    char text[64];
    std::snprintf(text, sizeof text, "the open-file dialog failed: error 0x%04lX", static_cast<unsigned long>(error));
    throw Exception(text);
}

}  // namespace sondrel::backend
