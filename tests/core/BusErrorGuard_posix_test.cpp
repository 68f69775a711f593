// A file cut short while a view of it is scanned: the scan ends with nothing, on every
// thread that scans at once, instead of SIGBUS ending the process.
#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "core/posix/BusErrorGuard.h"
#include "tests/support/TempDir.h"

namespace sondrel::test {
namespace {

constexpr std::size_t kLength = 1 << 20;

std::size_t FindLastByte(const std::uint8_t* bytes, std::size_t length) {
    for (std::size_t i = 0; i < length; ++i)
        if (bytes[i] == 0xEE) return i;
    return length;
}

// A file of kLength bytes, mapped whole; cut to a page when cut is set, after the mapping.
class TMappedFile {
public:
    TMappedFile(const TTempDir& dir, const std::string& name, bool cut) {
        Bytes bytes(kLength, 0x11);
        bytes.back() = 0xEE;
        const std::string path = dir.Write(name, bytes);
        Fd_ = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
        View_ = ::mmap(nullptr, kLength, PROT_READ, MAP_SHARED, Fd_, 0);
        if (cut) ::truncate(path.c_str(), 4096);
    }
    ~TMappedFile() {
        if (View_ != MAP_FAILED) ::munmap(View_, kLength);
        ::close(Fd_);
    }
    bool Mapped() const { return Fd_ >= 0 && View_ != MAP_FAILED; }
    std::optional<std::size_t> Scan() const {
        return ScanMappedBytes(static_cast<const std::uint8_t*>(View_), kLength, FindLastByte);
    }

private:
    int Fd_ = -1;
    void* View_ = MAP_FAILED;
};

TEST(BusErrorGuard, AFileCutShortUnderTheViewEndsTheScanNotTheProcess) {
    TTempDir dir;
    const TMappedFile whole(dir, "whole.bin", false), cut(dir, "cut.bin", true);
    ASSERT_TRUE(whole.Mapped() && cut.Mapped());
    EXPECT_EQ(whole.Scan(), std::optional<std::size_t>(kLength - 1));
    EXPECT_EQ(cut.Scan(), std::nullopt);
    // Again: the fault left SIGBUS unblocked and the guard as it was.
    EXPECT_EQ(cut.Scan(), std::nullopt);
    EXPECT_EQ(whole.Scan(), std::optional<std::size_t>(kLength - 1));
}

TEST(BusErrorGuard, EachThreadOfSeveralScanningAtOnceIsGuardedOnItsOwn) {
    TTempDir dir;
    constexpr int kThreads = 8;
    std::vector<std::unique_ptr<TMappedFile>> files;
    for (int i = 0; i < kThreads; ++i)
        files.push_back(std::make_unique<TMappedFile>(dir, "file" + std::to_string(i), i % 2 == 1));
    std::vector<std::optional<std::size_t>> found(kThreads);
    std::vector<std::thread> threads;
    for (int i = 0; i < kThreads; ++i)
        threads.emplace_back([&, i] {
            for (int round = 0; round < 20; ++round)
                found[static_cast<std::size_t>(i)] = files[static_cast<std::size_t>(i)]->Scan();
        });
    for (std::thread& thread : threads) thread.join();
    for (int i = 0; i < kThreads; ++i)
        EXPECT_EQ(found[static_cast<std::size_t>(i)], i % 2 ? std::nullopt : std::optional<std::size_t>(kLength - 1))
            << i;
}

}  // namespace
}  // namespace sondrel::test
