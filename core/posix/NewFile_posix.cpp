#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "core/NewFile.h"
#include "core/SystemError.h"
#include "core/Translation.h"

namespace sondrel {

namespace {

int Fd(std::intptr_t handle) { return static_cast<int>(handle); }

// Pieces of the copy between two progress calls.
constexpr std::uint64_t kPiece = 8 * 1024 * 1024;

std::string Folder(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

// Starts writing the range to the disk and returns without waiting for it: the disk works
// while the copy goes on, and the flush at the end waits for the last pieces only. A hint:
// the flush reports any failure.
void StartWriteBack(int fd, std::uint64_t offset, std::uint64_t length) {
    (void)::sync_file_range(fd, static_cast<off64_t>(offset), static_cast<off64_t>(length), SYNC_FILE_RANGE_WRITE);
}

}  // namespace

bool NameTaken(const std::string& path) {
    struct stat st {};
    return ::lstat(path.c_str(), &st) == 0;
}

bool SameFile(const std::string& a, const std::string& b) {
    struct stat sa {
    }, sb{};
    if (::stat(a.c_str(), &sa) != 0 || ::stat(b.c_str(), &sb) != 0) return false;
    return sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
}

namespace {

// A file system without unnamed files says so in one of these ways (a kernel that predates
// them takes the flag for a folder's and refuses to open one for writing).
bool NoUnnamedFiles(int error) { return error == EOPNOTSUPP || error == EISDIR || error == EINVAL; }

// Links the open unnamed file under path: through /proc, or where that is not mounted,
// through the descriptor itself (which older kernels allow only the privileged). -1 and
// errno as link gives them.
int LinkUnnamed(int fd, const std::string& path) {
    const std::string self = "/proc/self/fd/" + std::to_string(fd);
    if (::linkat(AT_FDCWD, self.c_str(), AT_FDCWD, path.c_str(), AT_SYMLINK_FOLLOW) == 0) return 0;
    if (errno != ENOENT) return -1;
    return ::linkat(fd, "", AT_FDCWD, path.c_str(), AT_EMPTY_PATH);
}

}  // namespace

TNewFile::TNewFile(const std::string& target, const std::string& source, bool replace)
    : Target_(target), Source_(source), Replace_(replace) {
    CheckTarget(target, source, replace);
    // A new file gets the source's permission bits, which open filters through the umask
    // (or the folder's default ACL); a file it replaces keeps its own, as cp keeps them.
    struct stat st {};
    mode_t mode = 0666;
    bool keep = false;
    if (replace && ::stat(target.c_str(), &st) == 0 && S_ISREG(st.st_mode)) {
        mode = st.st_mode & 07777;
        keep = true;
    } else if (::stat(source.c_str(), &st) == 0) {
        mode = st.st_mode & 0777;
    }
    // In the target's folder, so that it is linked or renamed on one file system. Unnamed
    // where the file system allows it, so that nothing is left if the program dies; else
    // under a hidden name of its own, removed on every way out but a kill.
    int fd = ::open(Folder(target).c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, keep ? 0600 : mode);
    if (fd < 0 && NoUnnamedFiles(errno)) {
        bool shortForm = false;
        for (int attempt = 0; attempt < 100 && fd < 0; ++attempt) {
            const std::string temp = TempPathBeside(target, "/", shortForm);
            fd = ::open(temp.c_str(), O_CREAT | O_EXCL | O_RDWR | O_CLOEXEC, keep ? 0600 : mode);
            if (fd >= 0) Temp_ = temp;
            else if (errno == ENAMETOOLONG && !shortForm) shortForm = true;
            else if (errno != EEXIST) break;
        }
    }
    if (fd < 0) Fail(Tr("cannot create the file: {reason}"), SystemErrorText(errno));
    Handle_ = fd;
    if (keep && ::fchmod(fd, mode) != 0) Fail(Tr("cannot create the file: {reason}"), SystemErrorText(errno));
}

TNewFile::~TNewFile() {
    if (Handle_ >= 0) ::close(Fd(Handle_));
    if (!Committed_ && !Temp_.empty()) ::unlink(Temp_.c_str());
}

void TNewFile::Write(const std::uint8_t* bytes, std::size_t count) {
    while (count > 0) {
        const ssize_t n = ::pwrite(Fd(Handle_), bytes, count, static_cast<off_t>(Written_));
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0)
            Fail(Tr("cannot write the file: {reason}"), n < 0 ? SystemErrorText(errno) : Tr("nothing was written"));
        bytes += n;
        count -= static_cast<std::size_t>(n);
        Written_ += static_cast<std::uint64_t>(n);
    }
}

void TNewFile::Copy(TFileStream& source, std::uint64_t from, std::uint64_t length,
                    const std::function<void(std::uint64_t)>& progress) {
    std::uint64_t done = 0;
    bool system = true;  // copy_file_range, until the file systems say they cannot
    std::vector<std::uint8_t> buffer;
    while (done < length) {
        const std::uint64_t piece = std::min(kPiece, length - done), pieceAt = Written_;
        std::uint64_t got = 0;
        while (system && got < piece) {
            loff_t in = static_cast<loff_t>(from + done + got), out = static_cast<loff_t>(Written_);
            const ssize_t n = ::copy_file_range(Fd(source.NativeHandle()), &in, Fd(Handle_), &out,
                                                static_cast<size_t>(piece - got), 0);
            if (n < 0 && errno == EINTR) continue;
            if (n < 0 && (errno == EXDEV || errno == EINVAL || errno == ENOSYS || errno == EOPNOTSUPP)) {
                system = false;
                break;
            }
            if (n < 0) Fail(Tr("cannot write the file: {reason}"), SystemErrorText(errno));
            if (n == 0) Fail(Tr("cannot write the file: {reason}"), Tr("the file being copied ended early"));
            got += static_cast<std::uint64_t>(n);
            Written_ += static_cast<std::uint64_t>(n);
        }
        if (got < piece) {
            buffer.resize(static_cast<std::size_t>(std::min<std::uint64_t>(kPiece, 1 << 20)));
            while (got < piece) {
                const auto want = static_cast<std::int32_t>(std::min<std::uint64_t>(buffer.size(), piece - got));
                const std::int32_t n = source.ReadAt(static_cast<std::int64_t>(from + done + got), buffer.data(), want);
                if (n <= 0) Fail(Tr("cannot write the file: {reason}"), Tr("the file being copied ended early"));
                Write(buffer.data(), static_cast<std::size_t>(n));
                got += static_cast<std::uint64_t>(n);
            }
        }
        StartWriteBack(Fd(Handle_), pieceAt, got);
        done += got;
        if (progress) progress(done);
    }
}

std::int32_t TNewFile::ReadAt(std::uint64_t offset, void* buffer, std::int32_t count) const {
    auto* out = static_cast<char*>(buffer);
    std::int32_t done = 0;
    while (done < count) {
        const ssize_t n = ::pread(Fd(Handle_), out + done, static_cast<size_t>(count - done),
                                  static_cast<off_t>(offset + static_cast<std::uint64_t>(done)));
        if (n == 0) break;  // past what is written
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) Fail(Tr("cannot read the file back: {reason}"), SystemErrorText(errno));
        done += static_cast<std::int32_t>(n);
    }
    return done;
}

std::uint64_t TNewFile::Length() const {
    struct stat st {};
    if (::fstat(Fd(Handle_), &st) != 0) Fail(Tr("cannot read the file back: {reason}"), SystemErrorText(errno));
    return static_cast<std::uint64_t>(st.st_size);
}

void TNewFile::Flush() {
    if (Flushed_) return;
    if (::fsync(Fd(Handle_)) != 0) Fail(Tr("cannot write the file to the disk: {reason}"), SystemErrorText(errno));
    Flushed_ = true;
}

void TNewFile::Commit() {
    Flush();
    // The target is checked again: it may have been made meanwhile.
    CheckTarget(Target_, Source_, true);
    if (Temp_.empty() && !Replace_) {
        // A link never replaces a name, so a target made meanwhile is still refused.
        if (LinkUnnamed(Fd(Handle_), Target_) != 0) {
            if (errno == EEXIST) RefuseExisting(Target_);
            Fail(Tr("cannot put the file in place: {reason}"), SystemErrorText(errno));
        }
    } else {
        if (Temp_.empty()) {
            // Linked under a name of its own first, whole and flushed, then renamed over the target.
            bool shortForm = false;
            for (int attempt = 0; attempt < 100 && Temp_.empty(); ++attempt) {
                const std::string temp = TempPathBeside(Target_, "/", shortForm);
                if (LinkUnnamed(Fd(Handle_), temp) == 0) Temp_ = temp;
                else if (errno == ENAMETOOLONG && !shortForm) shortForm = true;
                else if (errno != EEXIST) Fail(Tr("cannot put the file in place: {reason}"), SystemErrorText(errno));
            }
            if (Temp_.empty()) Fail(Tr("cannot put the file in place: {reason}"), SystemErrorText(EEXIST));
        }
        PutNamedInPlace();
    }
    Committed_ = true;
    ::close(Fd(Handle_));
    Handle_ = -1;
    // The link or the rename itself reaches the disk with the folder.
    const int folder = ::open(Folder(Target_).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folder >= 0) {
        ::fsync(folder);
        ::close(folder);
    }
}

void TNewFile::PutNamedInPlace() {
    if (Replace_) {
        if (::rename(Temp_.c_str(), Target_.c_str()) != 0)
            Fail(Tr("cannot put the file in place: {reason}"), SystemErrorText(errno));
    } else if (::renameat2(AT_FDCWD, Temp_.c_str(), AT_FDCWD, Target_.c_str(), RENAME_NOREPLACE) != 0) {
        if (errno == EEXIST) {
            RefuseExisting(Target_);
        }
        // A file system without the flag: a hard link fails on an existing name as well.
        if (errno != EINVAL && errno != ENOSYS)
            Fail(Tr("cannot put the file in place: {reason}"), SystemErrorText(errno));
        if (::link(Temp_.c_str(), Target_.c_str()) != 0)
            Fail(Tr("cannot put the file in place: {reason}"), SystemErrorText(errno));
        ::unlink(Temp_.c_str());
    }
}

}  // namespace sondrel
