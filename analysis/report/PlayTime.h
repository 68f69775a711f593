#pragma once
// The playing time: whole hours, minutes and seconds, and the frames after the last second.
#include <cstdint>

namespace sondrel {

struct TPlayTime {
    std::int32_t Hours = 0;
    std::int32_t Minutes = 0;
    std::int32_t Seconds = 0;
    std::int32_t Frames = 0;

    bool operator==(const TPlayTime&) const = default;
};

// Throws EZeroDivide when blockAlign is 0, EInvalidOp when dataSize is 0 as well, and
// EDivByZero when samplingRate is 0. Negative input is not reduced: see the .cpp.
TPlayTime ComputePlayTime(std::int32_t dataSize, std::int16_t blockAlign, std::int32_t samplingRate);

}  // namespace sondrel
