// The common save-file dialog. It asks about a name that exists itself
// (OFN_OVERWRITEPROMPT), so a file it returns that exists is one the user said to replace.
// The chosen path becomes narrow text here, refused when the ANSI code page cannot hold it,
// as the open dialog's is.
#include "core/Translation.h"
#include "framework/Backend.h"
#include "framework/Dialogs.h"
#include "framework/win32/FileDialog.h"
#include "framework/win32/NarrowName.h"
#include "framework/win32/TextConversion.h"

namespace sondrel::backend {

bool ExecuteSaveDialog(const TSaveDialog& Dialog, TWindowHandle Owner, std::string& FileName, bool& Replace) {
    // The proposed path's folder to open in, and its name in the name box.
    const std::wstring proposed = win32::FromAnsi(Dialog.FileName());
    const std::size_t slash = proposed.find_last_of(L"\\/");
    const std::wstring folder = slash == std::wstring::npos ? std::wstring() : proposed.substr(0, slash + 1);
    const std::wstring name = slash == std::wstring::npos ? proposed : proposed.substr(slash + 1);
    win32::TFileRequest request(Dialog.Filter(), name, Owner);
    request.Ofn.lpstrInitialDir = folder.empty() ? nullptr : folder.c_str();
    request.Ofn.lpstrDefExt = L"wav";
    request.Ofn.Flags = OFN_EXPLORER | OFN_HIDEREADONLY | OFN_ENABLESIZING | OFN_OVERWRITEPROMPT | OFN_PATHMUSTEXIST |
                        OFN_NOREADONLYRETURN;
    if (::GetSaveFileNameW(&request.Ofn)) {
        FileName = win32::NarrowFileName(request.File.data());
        Replace = ::GetFileAttributesW(request.File.data()) != INVALID_FILE_ATTRIBUTES;
        return true;
    }
    return win32::CancelledOrThrow(Tr("the save-file dialog failed: error {code}"));
}

}  // namespace sondrel::backend
