// What the POSIX file stream must do beyond every platform's: never block, never write,
// and read files of 2 GiB and more to their real end.
#include <fcntl.h>
#include <signal.h>
#include <sys/inotify.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/sysmacros.h>
#include <sys/un.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <fstream>
#include <thread>

#include "analysis/report/DataScan.h"
#include "analysis/report/HeaderReader.h"
#include "analysis/report/Report.h"
#include "core/FileStream.h"
#include "tests/support/Fixtures.h"
#include "tests/support/TempDir.h"

namespace sondrel::test {
namespace {

std::string Reason(const std::string& path) {
    try {
        TFileStream file(path);
    } catch (const EFOpenError& error) {
        return error.Reason();
    }
    return "opened";
}

TEST(FileStreamPosix, OnlyRegularFilesAreOpenedAndNothingBlocks) {
    TTempDir dir;
    const std::string fifo = (dir.Path() / "fifo.wav").string();
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    // A FIFO with no writer would block a plain open, and /dev/zero never ends.
    EXPECT_EQ(Reason(fifo), "cannot open the file: it is a FIFO, not a regular file");
    EXPECT_EQ(Reason("/dev/zero"), "cannot open the file: it is a device, not a regular file");
    EXPECT_EQ(Reason(dir.Path().string()), "cannot open the file: it is a directory, not a regular file");
    EXPECT_EQ(Reason((dir.Path() / "missing").string()), "cannot open the file: No such file or directory");
    EXPECT_EQ(Reason(dir.Write("ok.wav", CanonicalWav())), "opened");
}

// Counts the opens of one path that complete while it lives.
class TOpenWatch {
public:
    explicit TOpenWatch(const std::string& path)
        : Fd_(::inotify_init1(IN_NONBLOCK | IN_CLOEXEC)), Watch_(::inotify_add_watch(Fd_, path.c_str(), IN_OPEN)) {}
    ~TOpenWatch() { ::close(Fd_); }
    bool Watching() const { return Fd_ >= 0 && Watch_ >= 0; }
    bool Opened() const {
        char events[4096];
        return ::read(Fd_, events, sizeof events) > 0;
    }

private:
    int Fd_, Watch_;
};

bool WaitUntil(const auto& condition) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!condition()) {
        if (std::chrono::steady_clock::now() > deadline) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

// A thread that writes to a FIFO as a shell's "printf payload > fifo" does: its open blocks
// until someone opens the FIFO for reading.
class TBlockedWriter {
public:
    explicit TBlockedWriter(const std::string& fifo)
        : Thread_([this, fifo] {
              sigset_t pipe;
              sigemptyset(&pipe);
              sigaddset(&pipe, SIGPIPE);
              pthread_sigmask(SIG_BLOCK, &pipe, nullptr);  // a lost reader shows as EPIPE
              Tid_ = static_cast<int>(::syscall(SYS_gettid));
              const int fd = ::open(fifo.c_str(), O_WRONLY | O_CLOEXEC);
              Written_ = fd < 0 ? -1 : static_cast<int>(::write(fd, "payload", 7));
              if (fd >= 0) ::close(fd);
              Done_ = true;
          }) {}
    ~TBlockedWriter() { Thread_.join(); }

    // True once the thread sits in its open.
    bool InOpen() const {
        if (Tid_ == 0) return false;
        std::ifstream syscall("/proc/self/task/" + std::to_string(Tid_) + "/syscall");
        long number = -1;
        syscall >> number;
        return number == SYS_openat;
    }
    bool Done() const { return Done_; }
    int Written() const { return Written_; }

private:
    std::atomic<int> Tid_{0}, Written_{0};
    std::atomic<bool> Done_{false};
    std::thread Thread_;
};

TEST(FileStreamPosix, RefusingAFifoLeavesItsBlockedWriterBlocked) {
    TTempDir dir;
    const std::string fifo = (dir.Path() / "fifo.wav").string();
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    TBlockedWriter writer(fifo);
    ASSERT_TRUE(WaitUntil([&] { return writer.InOpen(); }));
    const TOpenWatch watch(fifo);
    ASSERT_TRUE(watch.Watching());

    EXPECT_EQ(Reason(fifo), "cannot open the file: it is a FIFO, not a regular file");
    EXPECT_FALSE(watch.Opened()) << "the FIFO was opened";
    EXPECT_FALSE(writer.Done()) << "the writer was let go";

    // The reader it waits for comes now, and gets every byte.
    const int reader = ::open(fifo.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    ASSERT_GE(reader, 0);
    std::string got;
    EXPECT_TRUE(WaitUntil([&] {
        char buffer[64];
        const ssize_t n = ::read(reader, buffer, sizeof buffer);
        if (n > 0) got.append(buffer, static_cast<std::size_t>(n));
        return n == 0 && writer.Done();  // the end: the writer has written and closed
    }));
    ::close(reader);
    EXPECT_EQ(got, "payload");
    EXPECT_EQ(writer.Written(), 7);
}

TEST(FileStreamPosix, SocketsAndDevicesAreRefusedUnopened) {
    TTempDir dir;
    const std::string socketPath = (dir.Path() / "socket.wav").string();
    const int listener = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    ASSERT_LT(socketPath.size(), sizeof address.sun_path);
    std::memcpy(address.sun_path, socketPath.c_str(), socketPath.size() + 1);
    ASSERT_EQ(::bind(listener, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
    EXPECT_EQ(Reason(socketPath), "cannot open the file: it is a socket, not a regular file");
    ::close(listener);

    // A node of our own for the device /dev/null is, so that no one else's opens are seen;
    // making one needs root. /dev/null itself is refused by its type all the same.
    const std::string device = (dir.Path() / "null.wav").string();
    if (::mknod(device.c_str(), S_IFCHR | 0600, makedev(1, 3)) == 0) {
        const TOpenWatch watch(device);
        ASSERT_TRUE(watch.Watching());
        EXPECT_EQ(Reason(device), "cannot open the file: it is a device, not a regular file");
        EXPECT_FALSE(watch.Opened()) << "the device was opened";
    }
    EXPECT_EQ(Reason("/dev/null"), "cannot open the file: it is a device, not a regular file");
}

TEST(FileStreamPosix, AReadErrorIsAFailureNotAShortFile) {
    // /proc/self/mem is a regular file whose first page cannot be read: EIO, not an end.
    try {
        ReadHeaderInfo("/proc/self/mem");
        ADD_FAILURE() << "no failure";
    } catch (const EReadError& error) {
        EXPECT_EQ(error.Message(), "/proc/self/mem: cannot read the file: Input/output error");
    }
}

TEST(FileStreamPosix, ItsLengthIsTheOneTheOpenFound) {
    // A file that a writer appends to while it is read: the header and the chunk map of one
    // report see one length.
    TTempDir dir;
    const std::string path = dir.Write("growing.wav", CanonicalWav());
    TFileStream file(path);
    const std::int64_t length = file.Size();
    std::ofstream(path, std::ios::binary | std::ios::app) << "more";
    EXPECT_EQ(file.Size(), length);
    EXPECT_EQ(TFileStream(path).Size(), length + 4);
}

TEST(FileStreamPosix, TheFileIsOnlyRead) {
    TTempDir dir;
    const Bytes bytes = CanonicalWavWithTrailingBytes(3);
    const std::string path = dir.Write("kept.wav", bytes);
    const timespec past[2] = {{1000000000, 0}, {1000000000, 0}};  // atime, mtime
    ASSERT_EQ(::utimensat(AT_FDCWD, path.c_str(), past, 0), 0);
    ASSERT_EQ(::chmod(path.c_str(), 0444), 0);

    AnalyzeFile(path);
    AnalyzeFile(path);

    struct stat st {};
    ASSERT_EQ(::stat(path.c_str(), &st), 0);
    EXPECT_EQ(st.st_mtim.tv_sec, 1000000000);
    EXPECT_EQ(st.st_mtim.tv_nsec, 0);
    std::ifstream in(path, std::ios::binary);
    const Bytes after((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(after, bytes);
}

// A sparse file: a canonical header, holes, and "data" written at dataAt.
std::string SparseFile(const TTempDir& dir, const char* name, std::int64_t dataAt, std::int64_t length) {
    const std::string path = dir.Write(name, TWavBytes().Id("RIFF").U32(0).Id("WAVE").Fmt(16));
    const int fd = ::open(path.c_str(), O_WRONLY);
    const std::uint8_t chunk[8] = {'d', 'a', 't', 'a', 0x10, 0, 0, 0};
    EXPECT_EQ(::pwrite(fd, chunk, sizeof chunk, dataAt), 8);
    EXPECT_EQ(::ftruncate(fd, length), 0);
    ::close(fd);
    return path;
}

TEST(FileStreamPosix, FilesOf2GiBAndMoreAreSearchedToTheirRealEnd) {
    TTempDir dir;
    constexpr std::int64_t k2G = std::int64_t{1} << 31, k4G = std::int64_t{1} << 32;
    struct {
        const char* name;
        std::int64_t dataAt, length;
        std::int32_t dataLoc, fileSize;
    } const cases[] = {
        {"just below 2 GiB", k2G - 12, k2G - 4, 2147483636, 2147483644},
        {"past 2 GiB", k2G + 10, k2G + 100, -2147483638, -2147483548},
        {"past 4 GiB", k4G + 4, k4G + 50, 4, 50},
    };
    for (const auto& c : cases) {
        const THeaderInfo info = ReadHeaderInfo(SparseFile(dir, "big.wav", c.dataAt, c.length));
        EXPECT_EQ(info.DataLoc, c.dataLoc) << c.name;
        EXPECT_EQ(info.FileSize, c.fileSize) << c.name;
        EXPECT_EQ(info.Data.Size, 16) << c.name;
    }
}

TEST(FileStreamPosix, AFileCutShortWhileItsViewIsSearchedIsAReadErrorNamingIt) {
    // 64 MiB without "data", cut to one page after its length was taken: the search's view
    // reaches pages the file no longer has, by one reader and by two at once.
    TTempDir dir;
    for (const int processors : {1, 2}) {
        const std::string path = dir.Write("cut.wav", Bytes(64 << 20, 0x11));
        TFileStream file(path);
        ASSERT_EQ(::truncate(path.c_str(), 4096), 0);
        TSearchPlan plan;
        plan.Processors = processors;
        try {
            FindDataChunk(file, 36, file.Size(), nullptr, plan);
            ADD_FAILURE() << "no error with " << processors << " processors";
        } catch (const EReadError& error) {
            EXPECT_EQ(error.FileName(), path);
            EXPECT_EQ(error.Reason(), "cannot read the file: it was cut short while it was read") << processors;
        }
    }
}

}  // namespace
}  // namespace sondrel::test
