#pragma once
// Small pieces the metadata decoders share: fixed-width texts, times at a sample rate.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "analysis/common/Quoted.h"

namespace sondrel {

// A fixed-width text field: up to its first NUL, within the bytes there are.
std::string FixedText(const std::vector<std::uint8_t>& bytes, std::size_t at, std::size_t width);
// Sample frames as a time: "01:00:00.000" (hours past 99 keep their digits); "" at rate 0.
std::string ClockTime(std::uint64_t samples, std::uint32_t rate);
// A count of samples with its time at rate: "44,100 (00:00:01.000)".
std::string SamplesAndTime(std::uint64_t samples, std::uint32_t rate);
// "22,050 samples (00:00:00.500)"; without the time at rate 0. In the user's language.
std::string SampleCount(std::uint64_t samples, std::uint32_t rate);
// Bytes as hex without spaces: "0A1B..."
std::string HexString(const std::uint8_t* bytes, std::size_t count);
}  // namespace sondrel
