#pragma once
// What the header reader takes from a file: the first 36 bytes, the data chunk's header,
// where that header is and how long the file is. Nothing here is checked.
#include <array>
#include <cstdint>
#include <string>

#include "analysis/common/ChunkId.h"
#include "analysis/report/DataSearch.h"
#include "core/Exceptions.h"
#include "core/Stream.h"

namespace sondrel {

// The file's first 36 bytes: the RIFF header and the standard fields of the format chunk,
// always at these offsets whatever the ids and the format chunk's size say.
struct THeaderBlock {
    TChunkId RiffId{};               // 0
    std::int32_t RiffSize = 0;       // 4
    TChunkId WaveId{};               // 8
    TChunkId FmtId{};                // 12
    std::int32_t FmtSize = 0;        // 16
    std::int16_t FormatId = 0;       // 20
    std::int16_t Channels = 0;       // 22
    std::int32_t SamplingRate = 0;   // 24
    std::int32_t Speed = 0;          // 28
    std::int16_t BlockAlign = 0;     // 32
    std::int16_t BitsPerSample = 0;  // 34

    static constexpr int Length = 36;
    bool operator==(const THeaderBlock&) const = default;
};

struct TChunkHeader {
    TChunkId Id{};
    std::int32_t Size = 0;

    static constexpr int Length = 8;
    bool operator==(const TChunkHeader&) const = default;
};

struct THeaderInfo {
    THeaderBlock Block;
    TChunkHeader Data;
    std::int32_t DataLoc = 0;   // offset of the first "data" at or after offset 36
    std::int32_t FileSize = 0;  // the file's length, its low 32 bits read as signed

    bool operator==(const THeaderInfo&) const = default;
};

// The bytes the report's lines are read from, as the file holds them: the first 36, and the
// 8 at the data loc. A byte the file does not supply is 0, as the reader takes it.
struct THeaderBytes {
    std::array<std::uint8_t, THeaderBlock::Length> Block{};
    std::array<std::uint8_t, TChunkHeader::Length> Data{};
    int BlockHeld = 0;  // how many of Block's bytes the file holds
    int DataHeld = 0;   // and of Data's
};

// The search for "data" reached the end of the file without a match.
class ENoDataChunk : public Exception {
public:
    using Exception::Exception;
};

// Reads the header of the file at path. Throws EFOpenError when it cannot be opened,
// EReadError when reading fails, ENoDataChunk when "data" does not occur at or after
// offset 36; every message names the file. Short files are not failures: bytes the
// file does not supply read as 0. With progress, the search for "data" reports to it and
// may be cancelled (ECancelled).
THeaderInfo ReadHeaderInfo(const std::string& path, TSearchProgress* progress = nullptr);

// The same over any stream; the file is named by the caller.
THeaderInfo ReadHeaderInfo(TStream& stream, TSearchProgress* progress = nullptr);

// Both again, giving also the true offset of the "data" found: past 2 GiB, DataLoc holds
// only its low 32 bits, and the chunk walk needs the offset itself not to search again.
// With bytes, also the bytes the fields were decoded from, for a view that shows them.
THeaderInfo ReadHeaderInfo(const std::string& path, std::int64_t& dataOffset, TSearchProgress* progress = nullptr,
                           THeaderBytes* bytes = nullptr);
THeaderInfo ReadHeaderInfo(TStream& stream, std::int64_t& dataOffset, TSearchProgress* progress = nullptr,
                           THeaderBytes* bytes = nullptr);

}  // namespace sondrel
