#include <gtest/gtest.h>

#include <climits>

#include "analysis/report/PlayTime.h"
#include "core/Exceptions.h"
#include "tests/support/ExpectThrow.h"

namespace sondrel::test {
namespace {

TEST(PlayTime, SplitsIntoHoursMinutesSecondsAndFrames) {
    struct {
        std::int32_t dataSize;
        std::int16_t blockAlign;
        std::int32_t rate;
        TPlayTime expected;
    } const cases[] = {
        {1764000, 4, 44100, {0, 0, 10, 0}},
        {1764002, 4, 44100, {0, 0, 10, 0}},  // the partial frame is dropped
        {657090020, 4, 44100, {1, 2, 5, 5}},
        {3600000, 1, 1000, {1, 0, 0, 0}},
        {59999, 1, 1000, {0, 0, 59, 999}},
        {1152000000, 6, 192000, {0, 16, 40, 0}},
        {1152000006, 6, 192000, {0, 16, 40, 1}},
        {0, 4, 44100, {0, 0, 0, 0}},
        {INT_MAX, 1, 1, {596523, 14, 7, 0}},
        {INT_MAX, 1, 192000, {3, 6, 24, 155647}},  // six-digit frames above 100,000 Hz
        // Negative input is not reduced: -4000 s gives -1 h, -66 min, -4000 s.
        {-4000, 1, 1, {-1, -66, -4000, 0}},
        {-4001, 2, 1, {0, -33, -2000, 0}},
        {-7, 2, 2, {0, 0, -1, -1}},    // remainders take the dividend's sign
        {100, -4, 5, {0, 0, -5, 0}},   // a negative block size
        {100, 1, -7, {0, 0, -14, 2}},  // a negative rate: 100 = -14 * -7 + 2
        // -2^31 / -1 does not fit: the quotient wraps, and the remainder is 0 as in arithmetic.
        {INT_MIN, -1, -1, {-596523, -35791394, INT_MIN, 0}},
        {INT_MIN, 1, -1, {-596523, -35791394, INT_MIN, 0}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ComputePlayTime(c.dataSize, c.blockAlign, c.rate), c.expected)
            << c.dataSize << " / " << c.blockAlign << " at " << c.rate;
}

TEST(PlayTime, ZeroDivisorsFailEachInItsOwnWay) {
    EXPECT_THROW_MESSAGE(ComputePlayTime(1764000, 0, 44100), EZeroDivide,
                         "floating-point division by zero: the block size (bytes per sample frame) is 0");
    EXPECT_THROW_MESSAGE(ComputePlayTime(0, 0, 44100), EInvalidOp,
                         "invalid floating-point operation: the data size and the block size are both 0");
    EXPECT_THROW_MESSAGE(ComputePlayTime(1764000, 4, 0), EDivByZero,
                         "integer division by zero: the sampling rate is 0");
    // Both zero: the block size is divided by first.
    EXPECT_THROW(ComputePlayTime(1764000, 0, 0), EZeroDivide);
    // The kinds stay apart under their common bases.
    EXPECT_THROW(ComputePlayTime(1, 0, 1), EMathError);
    EXPECT_THROW(ComputePlayTime(1, 1, 0), EIntError);
}

}  // namespace
}  // namespace sondrel::test
