#pragma once
// Reads for the chunk walk: small reads at scattered offsets, served from one window of the
// file, so that a file of a million tiny chunks costs a few hundred reads, not millions.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "core/Stream.h"

namespace sondrel {

class TChunkReader {
public:
    explicit TChunkReader(TStream& stream);

    std::uint64_t FileSize() const { return FileSize_; }
    // Copies up to count bytes from offset; fewer only at the end of the file.
    std::size_t ReadAt(std::uint64_t offset, std::uint8_t* dest, std::size_t count);

private:
    TStream& Stream_;
    std::uint64_t FileSize_;
    std::vector<std::uint8_t> Window_;
    std::uint64_t WindowStart_ = 0;
    std::size_t WindowLength_ = 0;
};

// One chunk's body as the visitor sees it: reads inside the body only, never past its end
// nor past the end of the file.
class TChunkBody {
public:
    TChunkBody(TChunkReader& reader, std::uint64_t start, std::uint64_t available)
        : Reader_(reader), Start_(start), Available_(available) {}

    // The body's bytes that the file holds (fewer than its size when the file is cut short).
    std::uint64_t Available() const { return Available_; }
    // Copies up to count bytes from at (counted from the body's first byte).
    std::size_t Read(std::uint64_t at, std::uint8_t* dest, std::size_t count);
    // Up to count bytes from at, as a vector.
    std::vector<std::uint8_t> Bytes(std::uint64_t at, std::size_t count);
    // Up to count bytes of the chunk from the first of its header, which takes headerSize
    // bytes before the body: the header, then the body's bytes the file holds.
    std::vector<std::uint8_t> FromHeader(std::uint32_t headerSize, std::size_t count);

private:
    TChunkReader& Reader_;
    std::uint64_t Start_;
    std::uint64_t Available_;
};

}  // namespace sondrel
