#include "analysis/report/PlayTime.h"

#include "analysis/common/Int32.h"
#include "core/Exceptions.h"
#include "core/Translation.h"

namespace sondrel {

namespace {

// A division in extended precision, truncated toward zero, stored as a signed 32-bit value.
// Both operands fit in 32 bits, so the quotient is never so close to a whole number that
// rounding could carry it across one; the one quotient that does not fit (-2^31 / -1)
// wraps to 32 bits like all the other arithmetic.
std::int32_t FloatDiv(std::int32_t dividend, std::int32_t divisor) {
    const long double quotient = static_cast<long double>(dividend) / static_cast<long double>(divisor);
    return Low32(static_cast<std::int64_t>(quotient));
}

// The signed remainder, with the sign of the dividend. Taken in 64 bits, so -2^31 mod -1
// gives 0 as in arithmetic instead of trapping.
std::int32_t IntMod(std::int32_t dividend, std::int32_t divisor) {
    return static_cast<std::int32_t>(static_cast<std::int64_t>(dividend) % divisor);
}

}  // namespace

TPlayTime ComputePlayTime(std::int32_t dataSize, std::int16_t blockAlign, std::int32_t samplingRate) {
    if (blockAlign == 0) {
        if (dataSize == 0)
            throw EInvalidOp(Tr("invalid floating-point operation: the data size and the block size are both 0"));
        throw EZeroDivide(Tr("floating-point division by zero: the block size (bytes per sample frame) is 0"));
    }
    // A partial frame at the end of the data is dropped.
    const std::int32_t totalFrames = FloatDiv(dataSize, blockAlign);
    if (samplingRate == 0) throw EDivByZero(Tr("integer division by zero: the sampling rate is 0"));

    TPlayTime time;
    time.Frames = IntMod(totalFrames, samplingRate);
    // Frames has the sign of totalFrames and no greater size, so this cannot overflow.
    time.Seconds = FloatDiv(totalFrames - time.Frames, samplingRate);
    time.Hours = FloatDiv(time.Seconds, 3600);
    // The guards keep negative totals unreduced: -4000 s gives -1 h, -66 min, -4000 s.
    if (time.Hours > 0) time.Seconds = IntMod(time.Seconds, 3600);
    time.Minutes = FloatDiv(time.Seconds, 60);
    if (time.Minutes > 0) time.Seconds = IntMod(time.Seconds, 60);
    return time;
}

}  // namespace sondrel
