// What the POSIX file stream must do beyond every platform's: never block, never write,
// and read files of 2 GiB and more to their real end.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstring>
#include <fstream>

#include "analysis/HeaderInfo.h"
#include "analysis/Report.h"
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

TEST(FileStreamPosix, AReadErrorIsAFailureNotAShortFile) {
    // /proc/self/mem is a regular file whose first page cannot be read: EIO, not an end.
    try {
        ReadHeaderInfo("/proc/self/mem");
        ADD_FAILURE() << "no failure";
    } catch (const EReadError& error) {
        EXPECT_EQ(error.Message(), "/proc/self/mem: cannot read the file: Input/output error");
    }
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

}  // namespace
}  // namespace sondrel::test
