/*
 * Lists a folder's entries through the wide-character search, so that names outside the ANSI code
 * page are still seen. Each name is then narrowed to the code page that the narrow file calls
 * take. A name that cannot be written there exactly keeps a near spelling for display and is
 * marked Unreadable with a reason. The list is sorted by name. IsFolder and JoinPath work on
 * narrow paths in the same code page.
 */
#include <windows.h>

#include <algorithm>
#include <memory>

#include "core/Exceptions.h"
#include "core/Folder.h"
#include "core/Translation.h"
#include "core/win32/SystemMessage.h"

namespace sondrel {

namespace {

// Throws EFOpenError with the system's reason filled in and the folder's path attached, so callers
// see which folder failed.
[[noreturn]] void FailList(const std::string& path, DWORD code) {
    EFOpenError error(Fill(Tr("cannot read the folder: {reason}"), {{"reason", win32::SystemMessage(code)}}));
    error.SetFileName(path);
    throw error;
}

// Measures first and fills second, using the same CP_ACP that the narrow calls use. Empty text
// gives length 0 and an empty wstring.
std::wstring Wide(const std::string& text) {
    const int length = ::MultiByteToWideChar(CP_ACP, 0, text.data(), static_cast<int>(text.size()), nullptr, 0);
    std::wstring wide(static_cast<std::size_t>(length), L'\0');
    ::MultiByteToWideChar(CP_ACP, 0, text.data(), static_cast<int>(text.size()), wide.data(), length);
    return wide;
}

// The name in the code page the narrow calls take, or false when it cannot be written there
// exactly: a near spelling ("cafe" for "café") could name another file.
bool Narrow(const wchar_t* wide, std::string& narrow) {
    const UINT page = ::GetACP();
    const bool utf8 = page == CP_UTF8;
    const DWORD flags = utf8 ? WC_ERR_INVALID_CHARS : WC_NO_BEST_FIT_CHARS;  // a lone surrogate: no exact name
    BOOL lossy = FALSE;
    // With a length of -1 the count includes the terminating NUL, which is dropped after the
    // second call. For CP_UTF8 the used-default flag must be null, so in that case only
    // WC_ERR_INVALID_CHARS can reveal a loss.
    const int length = ::WideCharToMultiByte(page, flags, wide, -1, nullptr, 0, nullptr, utf8 ? nullptr : &lossy);
    if (length <= 0 || lossy) return false;
    narrow.assign(static_cast<std::size_t>(length), '\0');
    ::WideCharToMultiByte(page, flags, wide, -1, narrow.data(), length, nullptr, utf8 ? nullptr : &lossy);
    narrow.pop_back();  // the NUL
    return !lossy;
}

}  // namespace

bool IsFolder(const std::string& path) {
    const DWORD attributes = ::GetFileAttributesA(path.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
}

std::vector<TFolderEntry> ListFolder(const std::string& path) {
    WIN32_FIND_DATAW found{};
    // FindExInfoBasic leaves out the short 8.3 names. The pattern "*" matches every entry,
    // including "." and "..".
    const HANDLE search = ::FindFirstFileExW(Wide(JoinPath(path, "*")).c_str(), FindExInfoBasic, &found,
                                             FindExSearchNameMatch, nullptr, FIND_FIRST_EX_LARGE_FETCH);
    if (search == INVALID_HANDLE_VALUE) FailList(path, ::GetLastError());
    std::vector<TFolderEntry> entries;
    do {
        const std::wstring name = found.cFileName;
        if (name == L"." || name == L"..") continue;
        TFolderEntry e;
        const DWORD a = found.dwFileAttributes;
        // A directory that is also a reparse point becomes LinkToFolder, which is kept apart from
        // a plain Folder.
        const bool link = (a & FILE_ATTRIBUTE_REPARSE_POINT) != 0;
        if (a & FILE_ATTRIBUTE_DIRECTORY) e.Kind = link ? TFolderEntry::LinkToFolder : TFolderEntry::Folder;
        else if (a & FILE_ATTRIBUTE_DEVICE) e.Kind = TFolderEntry::Other;
        else e.Kind = TFolderEntry::File;
        if (!Narrow(found.cFileName, e.Name)) {
            // Shown by the nearest narrow spelling, and refused rather than opened by it.
            BOOL lossy = FALSE;
            char shown[MAX_PATH * 2] = {};
            ::WideCharToMultiByte(CP_ACP, 0, found.cFileName, -1, shown, sizeof shown - 1, nullptr, &lossy);
            e.Name = shown;
            // A link keeps its kind even when its name is unwritable; everything else becomes
            // Unreadable so that it is refused rather than opened by the near name.
            if (e.Kind != TFolderEntry::LinkToFolder) e.Kind = TFolderEntry::Unreadable;
            e.Problem = Fill(Tr("the name cannot be written in the system's code page (code page {page})"),
                             {{"page", std::to_string(::GetACP())}});
        }
        entries.push_back(std::move(e));
    } while (::FindNextFileW(search, &found));
    // The loop ends when FindNextFileW fails; any code other than ERROR_NO_MORE_FILES means the
    // listing stopped early.
    const DWORD code = ::GetLastError();
    ::FindClose(search);
    if (code != ERROR_NO_MORE_FILES) FailList(path, code);
    // Plain byte comparison, so the order is case-sensitive: "B" sorts before "a".
    std::sort(entries.begin(), entries.end(),
              [](const TFolderEntry& a, const TFolderEntry& b) { return a.Name < b.Name; });
    return entries;
}

std::string JoinPath(const std::string& folder, const std::string& name) {
    // JoinPath("dir", "x") gives "dir\x"; JoinPath("C:", "x") gives "C:x", relative to that drive;
    // an empty folder gives just the name.
    if (folder.empty() || folder.back() == '\\' || folder.back() == '/' || folder.back() == ':') return folder + name;
    return folder + "\\" + name;
}

}  // namespace sondrel
