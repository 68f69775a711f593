// Every scan kernel, on buffers that end right before a page that cannot be read: a kernel
// that reads one byte past the end dies here. The other tests' buffers have spare bytes
// behind them, where such a read goes unseen.
#include <sys/mman.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>

#include "analysis/report/DataScan.h"

namespace sondrel::test {
namespace {

constexpr std::size_t kLongest = 4400;  // past two of the filtered kernels' exact stretches

// Readable pages that hold kLongest bytes, then one page with no access at all.
class TGuardedBuffer {
public:
    TGuardedBuffer() {
        const auto page = static_cast<std::size_t>(::sysconf(_SC_PAGESIZE));
        Readable_ = (kLongest + page - 1) / page * page;
        Size_ = Readable_ + page;
        void* map = ::mmap(nullptr, Size_, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        Base_ = map == MAP_FAILED ? nullptr : static_cast<std::uint8_t*>(map);
        if (Base_ && ::mprotect(Base_ + Readable_, page, PROT_NONE) != 0) {
            ::munmap(Base_, Size_);
            Base_ = nullptr;
        }
    }
    ~TGuardedBuffer() {
        if (Base_) ::munmap(Base_, Size_);
    }
    bool Ready() const { return Base_ != nullptr; }
    // The last length bytes before the guard page.
    std::uint8_t* Last(std::size_t length) { return Base_ + Readable_ - length; }

private:
    std::uint8_t* Base_ = nullptr;
    std::size_t Readable_ = 0, Size_ = 0;
};

std::size_t ByteByByte(const std::uint8_t* bytes, std::size_t length) {
    for (std::size_t i = 0; i + 4 <= length; ++i)
        if (std::memcmp(bytes + i, "data", 4) == 0) return i;
    return length;
}

TEST(DataScanGuardPage, NoKernelReadsPastTheEnd) {
    TGuardedBuffer guarded;
    ASSERT_TRUE(guarded.Ready());
    // A background the filter skips, and one full of "ta" that sends the filtered kernels
    // to their exact scan; then "data" nowhere, at the very end, a little before it, and cut
    // by the end ("d", "da", "dat" as the last bytes).
    const std::string placements[] = {"", "data", "data\x01", "data\x01\x02\x03", "d", "da", "dat", "dat\x01\x02"};
    const auto kernels = AvailableDataScanKernels();
    for (const char* background : {"x", "ta"}) {
        const std::size_t period = std::strlen(background);
        for (std::size_t length = 0; length <= kLongest; ++length) {
            std::uint8_t* bytes = guarded.Last(length);
            for (const std::string& tail : placements) {
                if (tail.size() > length) continue;
                for (std::size_t i = 0; i < length; ++i) bytes[i] = static_cast<std::uint8_t>(background[i % period]);
                std::memcpy(bytes + length - tail.size(), tail.data(), tail.size());
                const std::size_t expected = ByteByByte(bytes, length);
                for (const TDataScanKernel& kernel : kernels)
                    ASSERT_EQ(kernel.Scan(bytes, length), expected)
                        << kernel.Name << ", " << length << " bytes of " << background << " ending in "
                        << ::testing::PrintToString(tail);
            }
        }
    }
}

}  // namespace
}  // namespace sondrel::test
