#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "core/Exceptions.h"
#include "core/FileStream.h"

namespace sondrel {

namespace {

int Fd(std::intptr_t handle) { return static_cast<int>(handle); }

template <typename Error = EFOpenError>
[[noreturn]] void FailOpen(const std::string& path, const std::string& why) {
    Error error("cannot open the file: " + why);
    error.SetFileName(path);
    throw error;
}

const char* KindOf(mode_t mode) {
    if (S_ISDIR(mode)) return "it is a directory, not a regular file";
    if (S_ISFIFO(mode)) return "it is a FIFO, not a regular file";
    if (S_ISCHR(mode) || S_ISBLK(mode)) return "it is a device, not a regular file";
    if (S_ISSOCK(mode)) return "it is a socket, not a regular file";
    return "it is not a regular file";
}

}  // namespace

TFileStream::TFileStream(const std::string& path) : FileName_(path), Handle_(-1) {
    // The type first, by path: opening a FIFO or a device is not free of effects (it can
    // release a writer blocked on the FIFO, or start a device), so only a regular file is
    // ever opened.
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) FailOpen(path, std::strerror(errno));
    if (!S_ISREG(st.st_mode)) FailOpen<ENotRegularFile>(path, KindOf(st.st_mode));

    // O_NONBLOCK so that a FIFO put in the file's place since could not hang the open; for a
    // regular file the flag changes nothing. The descriptor's own type is what counts.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) FailOpen(path, std::strerror(errno));
    if (::fstat(fd, &st) != 0) {
        const int err = errno;
        ::close(fd);
        FailOpen(path, std::strerror(err));
    }
    if (!S_ISREG(st.st_mode)) {
        ::close(fd);
        FailOpen<ENotRegularFile>(path, KindOf(st.st_mode));
    }
    Handle_ = fd;
}

TFileStream::~TFileStream() { ::close(Fd(Handle_)); }

std::int64_t TFileStream::Size() {
    struct stat st {};
    if (::fstat(Fd(Handle_), &st) != 0) {
        EReadError error(std::string("cannot read the file: ") + std::strerror(errno));
        error.SetFileName(FileName_);
        throw error;
    }
    return static_cast<std::int64_t>(st.st_size);
}

void TFileStream::Seek(std::int64_t offset) { Position_ = offset; }

std::int32_t TFileStream::Read(void* buffer, std::int32_t count) {
    auto* out = static_cast<char*>(buffer);
    std::int32_t done = 0;
    while (done < count) {
        const ssize_t n = ::pread(Fd(Handle_), out + done, static_cast<size_t>(count - done),
                                  static_cast<off_t>(Position_));
        if (n == 0) break;  // end of file
        if (n < 0) {
            if (errno == EINTR) continue;
            EReadError error(std::string("cannot read the file: ") + std::strerror(errno));
            error.SetFileName(FileName_);
            throw error;
        }
        done += static_cast<std::int32_t>(n);
        Position_ += n;
    }
    return done;
}

}  // namespace sondrel
