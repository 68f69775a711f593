#pragma once
// What the open and save dialogs share: the request in UTF-16 with its filter and its room
// for the chosen path, and the words for a dialog that failed.
#include <windows.h>

#include <commdlg.h>

#include <string>
#include <vector>

#include "framework/Backend.h"

namespace sondrel::win32 {

// The request's common part, pointing into Filter and File, which must outlive it. Filter is
// the dialog's "Description|Pattern|..." made "Description\0Pattern\0...\0\0"; File has room
// for the longest path the system takes, far more than MAX_PATH, and holds Name to begin with.
struct TFileRequest {
    std::wstring Filter;
    std::vector<wchar_t> File;
    OPENFILENAMEW Ofn{};
    TFileRequest(const std::string& Filter, const std::wstring& Name, TWindowHandle Owner);
};

// After GetOpenFileNameW or GetSaveFileNameW said no: false when the user cancelled; a failure
// of the dialog itself throws, in the words of Pattern ("... {code}").
bool CancelledOrThrow(const char* Pattern);

}  // namespace sondrel::win32
