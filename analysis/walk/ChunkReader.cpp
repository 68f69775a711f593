#include "analysis/walk/ChunkReader.h"

#include <algorithm>
#include <cstring>

namespace sondrel {

namespace {

// Large enough to hold thousands of empty chunks, small enough that a jump over a large
// chunk wastes little.
constexpr std::size_t kWindow = 64 * 1024;
// The first fill holds a canonical file's every header; the window grows once it is refilled.
constexpr std::size_t kFirstWindow = 4 * 1024;

}  // namespace

TChunkReader::TChunkReader(TStream& stream)
    : Stream_(stream),
      FileSize_(static_cast<std::uint64_t>(std::max<std::int64_t>(stream.Size(), 0))),
      Window_(static_cast<std::size_t>(std::min<std::uint64_t>(kFirstWindow, FileSize_))) {
    // Headers here and there, jumping over the bodies: read-ahead would read the audio.
    Stream_.ExpectReads(TReadPattern::Scattered);
}

std::size_t TChunkReader::ReadAt(std::uint64_t offset, std::uint8_t* dest, std::size_t count) {
    if (offset >= FileSize_ || count == 0) return 0;  // nothing to copy, and dest may be null
    count = static_cast<std::size_t>(std::min<std::uint64_t>(count, FileSize_ - offset));
    const bool inWindow = offset >= WindowStart_ && offset + count <= WindowStart_ + WindowLength_;
    if (!inWindow) {
        if (count > Window_.size()) {  // a large read goes past the window
            Stream_.Seek(static_cast<std::int64_t>(offset));
            std::size_t got = 0;
            while (got < count) {
                const auto want = static_cast<std::int32_t>(std::min<std::size_t>(count - got, 1 << 30));
                const std::int32_t n = Stream_.Read(dest + got, want);
                if (n <= 0) break;  // the file shrank since its length was taken
                got += static_cast<std::size_t>(n);
            }
            return got;
        }
        if (WindowLength_ > 0 && Window_.size() < kWindow)
            Window_.resize(static_cast<std::size_t>(std::min<std::uint64_t>(kWindow, FileSize_)));
        Stream_.Seek(static_cast<std::int64_t>(offset));
        const auto want = static_cast<std::int32_t>(std::min<std::uint64_t>(Window_.size(), FileSize_ - offset));
        std::size_t got = 0;
        while (got < static_cast<std::size_t>(want)) {
            const std::int32_t n = Stream_.Read(Window_.data() + got, want - static_cast<std::int32_t>(got));
            if (n <= 0) break;
            got += static_cast<std::size_t>(n);
        }
        WindowStart_ = offset;
        WindowLength_ = got;
        count = std::min(count, got);
    }
    std::memcpy(dest, Window_.data() + (offset - WindowStart_), count);
    return count;
}

std::size_t TChunkBody::Read(std::uint64_t at, std::uint8_t* dest, std::size_t count) {
    if (at >= Available_) return 0;
    count = static_cast<std::size_t>(std::min<std::uint64_t>(count, Available_ - at));
    return Reader_.ReadAt(Start_ + at, dest, count);
}

std::vector<std::uint8_t> TChunkBody::Bytes(std::uint64_t at, std::size_t count) {
    std::vector<std::uint8_t> bytes(count);
    bytes.resize(Read(at, bytes.data(), count));
    return bytes;
}

std::vector<std::uint8_t> TChunkBody::FromHeader(std::uint32_t headerSize, std::size_t count) {
    if (Start_ < headerSize) return {};  // no header stands before this body
    count = static_cast<std::size_t>(std::min<std::uint64_t>(count, headerSize + Available_));
    std::vector<std::uint8_t> bytes(count);
    bytes.resize(Reader_.ReadAt(Start_ - headerSize, bytes.data(), count));
    return bytes;
}

}  // namespace sondrel
