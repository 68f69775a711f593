// The stream that serves a repeated read from memory: the same bytes as the stream itself
// gives, and the stream read only for what no recent read held.
#include <gtest/gtest.h>

#include <algorithm>

#include "analysis/repair/RecentReads.h"
#include "tests/support/CountingStream.h"
#include "tests/support/WavBytes.h"

namespace sondrel::test {
namespace {

TEST(RecentReads, GivesTheStreamsBytesAndReadsOnlyWhatNoRecentReadHeld) {
    Bytes file(1000);
    for (std::size_t i = 0; i < file.size(); ++i) file[i] = static_cast<std::uint8_t>(i * 7);
    TStreamUse use;
    TCountingStream counted(std::make_unique<TBytesStream>(file), use);
    TRecentReads cached(counted);
    const struct {
        std::int64_t at;
        std::int32_t count;
        std::int64_t newlyRead;  // from the stream itself
    } reads[] = {
        {100, 200, 200},  // first
        {100, 200, 0},    // again
        {150, 50, 0},     // inside it
        {250, 100, 50},   // its end, then 50 more
        {900, 300, 100},  // to the end of the stream: 100 come
        {950, 300, 0},    // inside that, to the end again
        {1200, 10, 0},    // past the end: nothing
    };
    for (const auto& r : reads) {
        const std::int64_t before = use.BytesRead;
        Bytes got(static_cast<std::size_t>(r.count));
        cached.Seek(r.at);
        const std::int32_t n = cached.Read(got.data(), r.count);
        const auto expected = static_cast<std::int32_t>(
            std::max<std::int64_t>(0, std::min<std::int64_t>(r.count, static_cast<std::int64_t>(file.size()) - r.at)));
        ASSERT_EQ(n, expected) << r.at;
        EXPECT_TRUE(std::equal(got.begin(), got.begin() + n, file.begin() + std::min<std::int64_t>(r.at, 1000))) << r.at;
        EXPECT_EQ(use.BytesRead - before, r.newlyRead) << r.at;
    }
}

}  // namespace
}  // namespace sondrel::test
