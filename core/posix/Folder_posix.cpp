/*
 * Lists a folder's entries sorted by name, giving each entry's kind without following links except
 * to see what a link points at. A folder that cannot be opened or read raises an EFOpenError
 * naming the path. An entry that cannot be examined is kept as Unreadable, with the system's
 * reason.
 */
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <memory>

#include "core/Exceptions.h"
#include "core/Folder.h"
#include "core/SystemError.h"
#include "core/Translation.h"

namespace sondrel {

namespace {

[[noreturn]] void FailList(const std::string& path, int code) {
    EFOpenError error(Fill(Tr("cannot read the folder: {reason}"), {{"reason", SystemErrorText(code)}}));
    error.SetFileName(path);
    throw error;
}

TFolderEntry::TKind KindOf(mode_t mode) {
    if (S_ISREG(mode)) return TFolderEntry::File;
    if (S_ISDIR(mode)) return TFolderEntry::Folder;
    return TFolderEntry::Other;
}

}  // namespace

bool IsFolder(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

std::vector<TFolderEntry> ListFolder(const std::string& path) {
    // The folder is opened as a descriptor so that fstatat can look up each name relative to it;
    // O_DIRECTORY makes a path that is not a folder fail here.
    const int fd = ::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) FailList(path, errno);
    DIR* folder = ::fdopendir(fd);
    if (!folder) {
        const int code = errno;
        ::close(fd);
        FailList(path, code);
    }
    // fdopendir took over fd, so closedir now releases both on every way out, throws included;
    // before this line fd had to be closed by hand.
    const std::unique_ptr<DIR, int (*)(DIR*)> closing(folder, ::closedir);
    std::vector<TFolderEntry> entries;
    for (;;) {
        // readdir returns null both at the end and on failure; only an errno cleared beforehand
        // and changed afterwards tells the two apart.
        errno = 0;
        const dirent* entry = ::readdir(folder);
        if (!entry) {
            if (errno != 0) FailList(path, errno);
            break;
        }
        const std::string name = entry->d_name;
        if (name == "." || name == "..") continue;
        TFolderEntry e{name, TFolderEntry::Other, {}};
        struct stat st {};
        if (::fstatat(fd, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) {
            e.Kind = TFolderEntry::Unreadable;
            e.Problem = SystemErrorText(errno);
        } else if (S_ISLNK(st.st_mode)) {
            // A link to a file is taken as the file; one to a folder is not followed.
            if (::fstatat(fd, name.c_str(), &st, 0) != 0) {
                e.Kind = TFolderEntry::Unreadable;
                e.Problem = SystemErrorText(errno);
            } else {
                e.Kind = S_ISDIR(st.st_mode) ? TFolderEntry::LinkToFolder : KindOf(st.st_mode);
            }
        } else {
            e.Kind = KindOf(st.st_mode);
        }
        entries.push_back(std::move(e));
    }
    // Byte-wise order of names, independent of readdir's order: "B" comes before "a".
    std::sort(entries.begin(), entries.end(),
              [](const TFolderEntry& a, const TFolderEntry& b) { return a.Name < b.Name; });
    return entries;
}

std::string JoinPath(const std::string& folder, const std::string& name) {
    // For example, "/" and "x" give "/x", "" and "x" give "x", and "a" and "x" give "a/x".
    if (folder.empty() || folder.back() == '/') return folder + name;
    return folder + "/" + name;
}

}  // namespace sondrel
