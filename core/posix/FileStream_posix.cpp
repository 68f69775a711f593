#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fstream>
#include <vector>

#include "core/Exceptions.h"
#include "core/FileStream.h"
#include "core/SystemError.h"
#include "core/Translation.h"
#include "core/posix/BusErrorGuard.h"

namespace sondrel {

namespace {

int Fd(std::intptr_t handle) { return static_cast<int>(handle); }

const char* KindOf(mode_t mode) {
    if (S_ISDIR(mode)) return Tr("it is a directory, not a regular file");
    if (S_ISFIFO(mode)) return Tr("it is a FIFO, not a regular file");
    if (S_ISCHR(mode) || S_ISBLK(mode)) return Tr("it is a device, not a regular file");
    if (S_ISSOCK(mode)) return Tr("it is a socket, not a regular file");
    return Tr("it is not a regular file");
}

// Whether the block device that holds the file says it spins. A partition has no queue of
// its own: its disk's is one folder up. No block device (tmpfs, a network share): no.
bool OnRotationalDisk(dev_t device) {
    const std::string base = "/sys/dev/block/" + std::to_string(major(device)) + ":" + std::to_string(minor(device));
    for (const char* queue : {"/queue/rotational", "/../queue/rotational"}) {
        std::ifstream flag(base + queue);
        char value = 0;
        if (flag >> value) return value == '1';
    }
    return false;
}

// Whether the file's bytes are in memory, judged by a few places spread over it: then a
// second reader costs the disk nothing, spinning or not.
bool LooksCached(int fd, std::int64_t size) {
    constexpr int kPlaces = 16;
    constexpr std::int64_t kSpan = 64 * 1024;
    const auto page = static_cast<std::int64_t>(::sysconf(_SC_PAGESIZE));
    std::vector<unsigned char> resident(static_cast<std::size_t>(kSpan / page + 1));
    for (int i = 0; i < kPlaces; ++i) {
        const std::int64_t at = (size - kSpan > 0 ? (size - kSpan) / (kPlaces - 1) * i : 0) / page * page;
        const auto length = static_cast<std::size_t>(std::min(kSpan, size - at));
        if (length == 0) continue;
        void* view = ::mmap(nullptr, length, PROT_READ, MAP_SHARED, fd, static_cast<off_t>(at));
        if (view == MAP_FAILED) return false;
        const bool known = ::mincore(view, length, resident.data()) == 0;
        ::munmap(view, length);
        if (!known) return false;
        for (std::size_t p = 0; p < (length + static_cast<std::size_t>(page) - 1) / static_cast<std::size_t>(page); ++p)
            if (!(resident[p] & 1)) return false;
    }
    return true;
}

void Advise(int fd, TReadPattern pattern) {
    // Sequential doubles the read-ahead; random turns it off for this descriptor.
    const int advice = pattern == TReadPattern::Sequential ? POSIX_FADV_SEQUENTIAL : POSIX_FADV_RANDOM;
    (void)::posix_fadvise(fd, 0, 0, advice);
}

}  // namespace

TFileStream::TFileStream(const std::string& path) : FileName_(path), Handle_(-1) {
    // The type first, by path: opening a FIFO or a device is not free of effects (it can
    // release a writer blocked on the FIFO, or start a device), so only a regular file is
    // ever opened.
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) FailOpen(path, SystemErrorText(errno));
    if (!S_ISREG(st.st_mode)) FailNotRegular(path, KindOf(st.st_mode));

    // O_NONBLOCK so that a FIFO put in the file's place since could not hang the open; for a
    // regular file the flag changes nothing. The descriptor's own type is what counts.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) FailOpen(path, SystemErrorText(errno));
    if (::fstat(fd, &st) != 0) {
        const int err = errno;
        ::close(fd);
        FailOpen(path, SystemErrorText(err));
    }
    if (!S_ISREG(st.st_mode)) {
        ::close(fd);
        FailNotRegular(path, KindOf(st.st_mode));
    }
    // No hint yet: most files need only their first page, and a doubled read-ahead would
    // read far past it. The search says when it goes on.
    Handle_ = fd;
    Size_ = static_cast<std::int64_t>(st.st_size);
}

std::unique_ptr<TStream> TFileStream::OpenAnother() {
    struct stat st {};
    if (::fstat(Fd(Handle_), &st) != 0) return nullptr;
    if (OnRotationalDisk(st.st_dev) && !LooksCached(Fd(Handle_), static_cast<std::int64_t>(st.st_size))) return nullptr;
    // The open file behind our descriptor, whatever its name names now; dup would share
    // the read-ahead.
    const std::string self = "/proc/self/fd/" + std::to_string(Fd(Handle_));
    const int fd = ::open(self.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) return nullptr;
    struct stat again {};
    if (::fstat(fd, &again) != 0 || again.st_dev != st.st_dev || again.st_ino != st.st_ino) {
        ::close(fd);
        return nullptr;
    }
    std::unique_ptr<TFileStream> other(new TFileStream(FileName_, fd));
    other->Size_ = Size_;  // the same length as this reader's, so that both search the same bytes
    other->ExpectReads(TReadPattern::Sequential);  // only a long search asks for a second reader
    return other;
}

void TFileStream::ExpectReads(TReadPattern pattern) {
    if (Advised_ == static_cast<int>(pattern)) return;  // a system call per file counts in a batch
    // A small file is read ahead no further than its end: turning the read-ahead off would
    // save the disk a few pages and cost each file of a batch a system call.
    constexpr std::int64_t kSmallFile = 128 * 1024;  // the system's usual read-ahead
    if (pattern == TReadPattern::Scattered && Size_ <= kSmallFile) return;
    Advise(Fd(Handle_), pattern);
    Advised_ = static_cast<int>(pattern);
}

std::optional<std::size_t> TFileStream::ScanInPlace(std::int64_t offset, std::size_t length, TByteScan scan) {
#ifdef SONDREL_SEARCH_BY_READ  // the benchmark's twin, which reads as before, to compare with
    (void)offset, (void)length, (void)scan;
    return std::nullopt;
#else
    // No copy: on one processor the copy that a read makes is most of what the search pays
    // beyond the system's own work.
    if (length == 0) return std::size_t{0};
    static const auto page = static_cast<std::int64_t>(::sysconf(_SC_PAGESIZE));
    const std::int64_t start = offset / page * page;
    const auto lead = static_cast<std::size_t>(offset - start);
    void* view = ::mmap(nullptr, lead + length, PROT_READ, MAP_SHARED, Fd(Handle_), static_cast<off_t>(start));
    if (view == MAP_FAILED) return std::nullopt;  // a file system that cannot map: reads serve
    // The faults read far ahead, as reads told Sequential do.
    (void)::madvise(view, lead + length, MADV_SEQUENTIAL);
    const auto found = ScanMappedBytes(static_cast<const std::uint8_t*>(view) + lead, length, scan);
    ::munmap(view, lead + length);
    if (!found) {
        EReadError error(Tr("cannot read the file: it was cut short while it was read"));
        error.SetFileName(FileName_);
        throw error;
    }
    return found;
#endif
}

TFileStream::~TFileStream() { ::close(Fd(Handle_)); }

std::int64_t TFileStream::Size() { return Size_; }

TFileState TFileStream::State() const {
    struct stat st {};
    if (::fstat(Fd(Handle_), &st) != 0) FailRead(SystemErrorText(errno));
    return {static_cast<std::int64_t>(st.st_size),
            static_cast<std::int64_t>(st.st_ctim.tv_sec) * 1000000000 + st.st_ctim.tv_nsec};
}

std::int32_t TFileStream::ReadAt(std::int64_t offset, void* buffer, std::int32_t count) const {
    auto* out = static_cast<char*>(buffer);
    std::int32_t done = 0;
    while (done < count) {
        const ssize_t n = ::pread(Fd(Handle_), out + done, static_cast<size_t>(count - done),
                                  static_cast<off_t>(offset + done));
        if (n == 0) break;  // end of file
        if (n < 0) {
            if (errno == EINTR) continue;
            FailRead(SystemErrorText(errno));
        }
        done += static_cast<std::int32_t>(n);
    }
    return done;
}

}  // namespace sondrel
