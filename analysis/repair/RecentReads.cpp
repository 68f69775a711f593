#include "analysis/repair/RecentReads.h"

#include <algorithm>
#include <cstring>

namespace sondrel {

namespace {

// The walk's reads are windows of 64 KiB; a few of them are kept, 1 MiB at most.
constexpr std::int32_t kLargestKept = 64 * 1024;
constexpr std::size_t kBlocksKept = 16;

}  // namespace

std::int32_t TRecentReads::Read(void* buffer, std::int32_t count) {
    if (count <= 0) return 0;
    auto* out = static_cast<std::uint8_t*>(buffer);
    const std::int64_t start = Position_;
    std::int32_t got = 0;
    // The longest start of the read that one block holds; the rest from the stream.
    for (const TBlock& block : Blocks_) {
        const std::int64_t end = block.Start + static_cast<std::int64_t>(block.Bytes.size());
        if (start < block.Start || start > end) continue;
        const auto n = static_cast<std::int32_t>(std::min<std::int64_t>(end - start, count));
        if (n < got || (n == 0 && !block.AtEnd)) continue;
        std::memcpy(out, block.Bytes.data() + (start - block.Start), static_cast<std::size_t>(n));
        got = n;
        if (got == count || block.AtEnd) {
            Position_ += got;
            return got;
        }
    }
    Inner_.Seek(start + got);
    got += Inner_.Read(out + got, count - got);
    if (count <= kLargestKept) {
        Blocks_.push_front({start, std::vector<std::uint8_t>(out, out + got), got < count});
        if (Blocks_.size() > kBlocksKept) Blocks_.pop_back();
    }
    Position_ += got;
    return got;
}

}  // namespace sondrel
