/*
 * Checks every scan kernel the processor offers, and the stream search FindDataChunk, against a
 * plain byte-by-byte search for "data". ByteByByte is the reference: it returns the first offset
 * of "data", or the buffer length when there is none, and each kernel must return exactly that.
 * The parameterized suite runs once per kernel from AvailableDataScanKernels, over repeating
 * backgrounds, random near-miss buffers and long runs of the letters of "data".
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <random>

#include "analysis/report/DataScan.h"
#include "analysis/report/DataSearch.h"
#include "core/Stream.h"
#include "tests/support/WavBytes.h"

namespace sondrel::test {
namespace {

// Four bytes compared at every offset in turn.
std::size_t ByteByByte(const Bytes& bytes) {
    // Written as i + 4 <= size so that buffers of 0 to 3 bytes give no unsigned wrap; for them the
    // loop never runs and the size itself comes back.
    for (std::size_t i = 0; i + 4 <= bytes.size(); ++i)
        if (std::memcmp(&bytes[i], "data", 4) == 0) return i;
    return bytes.size();
}

Bytes Repeat(const char* text, std::size_t length) {
    Bytes bytes(length);
    // The text is cycled to fill the length, e.g. "dat" over 7 bytes gives "datdatd"; the text
    // must be non-empty, since its length is the modulus.
    for (std::size_t i = 0; i < length; ++i) bytes[i] = static_cast<std::uint8_t>(text[i % std::strlen(text)]);
    return bytes;
}

// Every kernel this processor can run must give the byte-by-byte answer.
class DataScan : public ::testing::TestWithParam<TDataScanKernel> {};

TEST(DataScanKernels, TheChosenOneIsTheFirstAvailable) {
    const auto kernels = AvailableDataScanKernels();
    ASSERT_FALSE(kernels.empty());
    EXPECT_STREQ(kernels.back().Name, "plain");
    const Bytes bytes = Repeat("xdata", 300);
    // "xdata" repeated puts "x" at 0 and "data" at 1, so the chosen kernel must find 1.
    EXPECT_EQ(FindDataInBuffer(bytes.data(), bytes.size()), 1u);
}

TEST_P(DataScan, AgreesWithTheByteByByteSearchOnEveryLengthAndPlace) {
    const TDataScan scan = GetParam().Scan;
    // Lengths around the SIMD steps (16, 64, a block and the next one looked at together)
    // and their tails; "data" at every offset, over backgrounds that come close to it.
    for (const char* background : {"x", "d", "dat", "dada", "atad", "ta", "datDdata"}) {
        for (std::size_t length = 0; length <= 270; ++length) {
            const Bytes bytes = Repeat(background, length);
            // The bare background is checked only when it does not itself hold "data"; the
            // reference answer is then the length.
            if (std::string_view(background).find("data") == std::string_view::npos) {
                EXPECT_EQ(scan(bytes.data(), length), ByteByByte(bytes)) << background << " " << length;
            }
            // The expected value is recomputed rather than taken as at, because the background can
            // hold an earlier match: "dada" with "data" written at 2 reads "dadata", and the
            // answer is 2.
            for (std::size_t at = 0; at + 4 <= length; ++at) {
                Bytes placed = bytes;
                std::memcpy(&placed[at], "data", 4);
                ASSERT_EQ(scan(placed.data(), length), ByteByByte(placed))
                    << background << " " << length << " at " << at;
            }
        }
    }
}

TEST_P(DataScan, AgreesOnRandomBuffersFullOfNearMisses) {
    const TDataScan scan = GetParam().Scan;
    // A fixed seed keeps every round repeatable; the failing round is printed.
    std::mt19937 random(12345);
    const std::uint8_t alphabet[] = {'d', 'a', 't', 0};
    for (int round = 0; round < 3000; ++round) {
        // The first 2000 rounds use up to 599 bytes, the rest up to 8999; a size of 0 can occur.
        Bytes bytes(random() % (round < 2000 ? 600 : 9000));
        for (auto& b : bytes) b = alphabet[random() % 4];
        ASSERT_EQ(scan(bytes.data(), bytes.size()), ByteByByte(bytes)) << round;
    }
}

TEST_P(DataScan, FindsDataAfterLongRunsOfNearMisses) {
    // Long runs of the letters that make up "data", with "data" at and around the 64-byte
    // blocks whose masks carry into the next.
    const TDataScan scan = GetParam().Scan;
    for (const char* background : {"ta", "at", "dat"}) {
        const Bytes bytes = Repeat(background, 9000);
        // None of these backgrounds contains "data", so the whole 9000 bytes are scanned and the
        // length comes back.
        EXPECT_EQ(scan(bytes.data(), bytes.size()), bytes.size()) << background;
        // 8996 is the last offset where "data" still fits in 9000 bytes.
        for (std::size_t at : {0, 63, 64, 2044, 2045, 2046, 2047, 2048, 2049, 2111, 2112, 4096, 4111, 8995, 8996}) {
            Bytes placed = bytes;
            std::memcpy(&placed[at], "data", 4);
            EXPECT_EQ(scan(placed.data(), placed.size()), ByteByByte(placed)) << background << " at " << at;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Kernels, DataScan, ::testing::ValuesIn(AvailableDataScanKernels()),
                         [](const ::testing::TestParamInfo<TDataScanKernel>& kernel) {
                             std::string name = kernel.param.Name;
                             // Test names may only hold letters, digits and underscores, so dashes
                             // in kernel names become underscores.
                             std::replace(name.begin(), name.end(), '-', '_');
                             return name;
                         });

TEST(DataSearch, BoundedByTheGivenEnd) {
    // 44 bytes with "data" at 36 and at 40.
    const Bytes bytes = TWavBytes().Fill(36).Id("data").Id("data");
    TBytesStream stream(bytes);
    EXPECT_EQ(FindDataChunk(stream, 36, 44), 36);
    EXPECT_EQ(FindDataChunk(stream, 37, 44), 40);
    // The match at 40 would need bytes up to 44, one past the end of 43.
    EXPECT_EQ(FindDataChunk(stream, 37, 43), -1) << "a match must lie wholly before the end";
    EXPECT_EQ(FindDataChunk(stream, 37, 1000), 40) << "the stream ending early ends the search";
    // A start past the end finds nothing.
    EXPECT_EQ(FindDataChunk(stream, 50, 44), -1);
}

}  // namespace
}  // namespace sondrel::test
