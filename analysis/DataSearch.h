#pragma once
// The search for the four bytes "data", served from a buffer.
#include <cstddef>
#include <cstdint>

#include "core/Stream.h"

namespace sondrel {

// The lowest offset P with start <= P and P + 4 <= end at which the stream holds "data",
// or -1. The result is that of reading four bytes at every offset in turn: positions
// overlap, and a match may straddle two buffer fills. Only offsets below end are read.
std::int64_t FindDataChunk(TStream& stream, std::int64_t start, std::int64_t end);

// The lowest index i with i + 4 <= length at which bytes holds "data", or length when none.
std::size_t FindDataInBuffer(const std::uint8_t* bytes, std::size_t length);

}  // namespace sondrel
