// The first page kept: a read within it is served from memory with the bytes the stream
// itself gives; every other read goes to the stream.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "core/FirstPageStream.h"
#include "tests/support/CountingStream.h"

namespace sondrel::test {
namespace {

// One read of a case, made after a Seek to Offset; FromPage says the counting stream below saw no
// bytes for it.
struct TRead {
    std::int64_t Offset;
    std::int32_t Count;
    bool FromPage;  // served without reading the stream
};

struct TCase {
    const char* Name;
    std::size_t Length;
    std::vector<TRead> Reads;
};

TEST(FirstPageStream, ReadsWithinTheFirstPageAreServedFromIt) {
    // The page is 4096 bytes and is kept only by a first read at offset 0. For example, in the
    // second case the 100-byte file ends inside the page, so {200, 10} is answered with 0 bytes
    // without touching the stream.
    const std::vector<TCase> cases = {
        {"a page read, then reads in it and past it",
         5000,
         {{0, 4096, false},
          {0, 12, true},
          {12, 4084, true},
          {0, 4096, true},
          {4090, 10, false},
          {4096, 100, false},
          {36, 8, true}}},
        {"a file shorter than the page: its end is known",
         100,
         {{0, 4096, false}, {0, 4096, true}, {50, 100, true}, {200, 10, true}}},
        {"a first read elsewhere keeps nothing",
         5000,
         {{12, 100, false}, {12, 100, false}, {0, 4096, false}, {12, 100, true}}},
        {"a first read shorter than the page keeps only its bytes",
         5000,
         {{0, 36, false}, {0, 12, true}, {30, 10, false}, {0, 4096, false}}},
        {"a read longer than the page keeps the page", 9000, {{0, 8192, false}, {100, 3996, true}, {100, 4000, false}}},
        {"a file of exactly a page", 4096, {{0, 8192, false}, {4000, 200, true}, {4096, 1, true}}},
    };
    for (const TCase& c : cases) {
        std::vector<std::uint8_t> bytes(c.Length);
        // i / 256 shifts each 256-byte block (byte 0 is 0, byte 256 is 1), so a read from an
        // offset that is off by a multiple of 256 still gets different bytes.
        for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<std::uint8_t>(i * 7 + i / 256);
        TStreamUse use;
        TFirstPageStream stream(std::make_unique<TCountingStream>(std::make_unique<TBytesStream>(bytes), use));
        // An unwrapped stream over the same bytes gives the expected count and contents for each
        // read.
        TBytesStream plain(bytes);
        for (const TRead& read : c.Reads) {
            std::vector<std::uint8_t> got(static_cast<std::size_t>(read.Count)), want(got.size());
            const std::int64_t before = use.BytesRead;
            stream.Seek(read.Offset);
            const std::int32_t n = stream.Read(got.data(), read.Count);
            plain.Seek(read.Offset);
            const std::int32_t m = plain.Read(want.data(), read.Count);
            ASSERT_EQ(n, m) << c.Name << " at " << read.Offset;
            // Near the file's end both reads come up short, so only the bytes each one returned
            // are compared.
            got.resize(static_cast<std::size_t>(n)), want.resize(static_cast<std::size_t>(m));
            EXPECT_EQ(got, want) << c.Name << " at " << read.Offset;
            // No growth in BytesRead means the read was served from the kept page.
            EXPECT_EQ(use.BytesRead == before, read.FromPage) << c.Name << " at " << read.Offset;
        }
    }
}

TEST(FirstPageStream, ItsPositionMovesAsTheStreamsWould) {
    // Reads without a Seek between them, from the page and from the stream in turn.
    std::vector<std::uint8_t> bytes(6000);
    // 251 does not divide 4096, so bytes a page apart differ: 4096 % 251 is 80.
    for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<std::uint8_t>(i % 251);
    TFirstPageStream stream(std::make_unique<TBytesStream>(bytes));
    const auto readAll = [&stream](const std::vector<std::int32_t>& counts) {
        std::vector<std::uint8_t> all(10000);
        std::int32_t got = 0;
        for (const std::int32_t count : counts) got += stream.Read(all.data() + got, count);
        all.resize(static_cast<std::size_t>(got));
        return all;
    };
    // 4096 + 100 fills the page and goes on from the stream; the third read returns only 1804 and
    // the fourth returns 0, which totals 6000.
    EXPECT_EQ(readAll({4096, 100, 3000, 2000}), bytes);
    stream.Seek(0);
    // After the Seek, two reads come from the page, then a third runs from 2000 past the page's
    // end.
    EXPECT_EQ(readAll({1000, 1000, 4000}), bytes);
}

}  // namespace
}  // namespace sondrel::test
