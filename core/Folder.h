#pragma once
// A folder's entries, for a walk through a tree of files. One implementation per platform:
// Folder_posix.cpp, Folder_win32.cpp.
#include <string>
#include <vector>

namespace sondrel {

struct TFolderEntry {
    enum TKind {
        File,          // a regular file, or a symbolic link to one
        Folder,        // a folder itself, not a link to one
        LinkToFolder,  // never followed: a link may lead back up the tree
        Unreadable,    // a dangling link, or one that cannot be looked at: Problem says why
        Other,         // a FIFO, a device, a socket
    };
    std::string Name;  // the entry's own name, as the system's narrow calls take it
    TKind Kind = Other;
    std::string Problem;
};

// Whether path names a folder (following links, as a name given by the user is meant).
bool IsFolder(const std::string& path);

// The folder's entries but "." and "..", sorted by the bytes of their names. Throws
// EFOpenError naming the folder when it cannot be listed.
std::vector<TFolderEntry> ListFolder(const std::string& path);

// path and name joined by the system's separator.
std::string JoinPath(const std::string& folder, const std::string& name);

}  // namespace sondrel
