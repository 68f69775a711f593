#include "analysis/DataSearch.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace sondrel {

namespace {

// Large enough that a read costs little next to copying it, small enough to stay in the
// processor's cache while it is scanned.
constexpr std::size_t kChunk = 256 * 1024;
// A match may begin in the last three bytes of one fill and end in the next.
constexpr std::size_t kCarry = 3;

}  // namespace

std::int64_t FindDataChunk(TStream& stream, std::int64_t start, std::int64_t end) {
    if (start < 0 || end - start < 4) return -1;
    const auto chunk = static_cast<std::size_t>(std::min<std::int64_t>(kChunk, end - start));
    std::vector<std::uint8_t> buffer(kCarry + chunk);
    std::int64_t bufferStart = start;  // file offset of buffer[0]
    std::int64_t next = start;         // file offset of the next byte to read
    std::size_t kept = 0;
    stream.Seek(start);
    while (next < end) {
        const auto want = static_cast<std::int32_t>(std::min<std::int64_t>(static_cast<std::int64_t>(chunk), end - next));
        const std::int32_t got = stream.Read(buffer.data() + kept, want);
        if (got <= 0) break;  // the file shrank since its length was taken
        next += got;
        const std::size_t available = kept + static_cast<std::size_t>(got);
        const std::size_t found = FindDataInBuffer(buffer.data(), available);
        if (found != available) return bufferStart + static_cast<std::int64_t>(found);
        const std::size_t keep = std::min(kCarry, available);
        std::memmove(buffer.data(), buffer.data() + available - keep, keep);
        bufferStart += static_cast<std::int64_t>(available - keep);
        kept = keep;
    }
    return -1;
}

}  // namespace sondrel
