#include <array>

#include "core/FileStream.h"
#include "analysis/DataSearch.h"
#include "analysis/HeaderInfo.h"
#include "analysis/Int32.h"
#include "analysis/LittleEndian.h"

namespace sondrel {

namespace {

// The search starts here even when the format chunk is longer than 16 bytes, so it walks
// through any extra format bytes and any chunk placed before the data chunk.
constexpr std::int64_t kSearchStart = THeaderBlock::Length;

THeaderBlock DecodeBlock(const std::array<std::uint8_t, THeaderBlock::Length>& b) {
    THeaderBlock block;
    block.RiffId = ReadId(&b[0]);
    block.RiffSize = ReadInt32LE(&b[4]);
    block.WaveId = ReadId(&b[8]);
    block.FmtId = ReadId(&b[12]);
    block.FmtSize = ReadInt32LE(&b[16]);
    block.FormatId = ReadInt16LE(&b[20]);
    block.Channels = ReadInt16LE(&b[22]);
    block.SamplingRate = ReadInt32LE(&b[24]);
    block.Speed = ReadInt32LE(&b[28]);
    block.BlockAlign = ReadInt16LE(&b[32]);
    block.BitsPerSample = ReadInt16LE(&b[34]);
    return block;
}

}  // namespace

THeaderInfo ReadHeaderInfo(TStream& stream, std::int64_t& dataOffset, TSearchProgress* progress,
                           THeaderBytes* bytes) {
    // Both buffers start as zeros and a short read leaves the rest alone, so every byte the
    // file does not supply reads as 0: a short file is not an error.
    std::array<std::uint8_t, THeaderBlock::Length> block{};
    // Only the first page, until the search says it goes on: the system's first read-ahead
    // alone would be several pages of a file whose header needs one.
    stream.ExpectReads(TReadPattern::Scattered);
    stream.Seek(0);
    const std::int32_t blockHeld = stream.Read(block.data(), THeaderBlock::Length);

    const std::int64_t length = stream.Size();
    const std::int64_t dataLoc = FindDataChunk(stream, kSearchStart, length, progress);
    if (dataLoc < 0) throw ENoDataChunk("no data chunk: the bytes \"data\" do not occur at or after offset 36");

    std::array<std::uint8_t, TChunkHeader::Length> data{};
    stream.Seek(dataLoc);
    const std::int32_t dataHeld = stream.Read(data.data(), TChunkHeader::Length);
    if (bytes) *bytes = THeaderBytes{block, data, blockHeld, dataHeld};

    THeaderInfo info;
    info.Block = DecodeBlock(block);
    info.Data.Id = ReadId(&data[0]);
    info.Data.Size = ReadInt32LE(&data[4]);
    // Files of 2 GiB and more are searched to their real end; like every other 32-bit
    // value, the offset and the length are then their low 32 bits read as signed.
    info.DataLoc = Low32(dataLoc);
    info.FileSize = Low32(length);
    dataOffset = dataLoc;
    return info;
}

THeaderInfo ReadHeaderInfo(TStream& stream, TSearchProgress* progress) {
    std::int64_t dataOffset = -1;
    return ReadHeaderInfo(stream, dataOffset, progress);
}

THeaderInfo ReadHeaderInfo(const std::string& path, std::int64_t& dataOffset, TSearchProgress* progress,
                           THeaderBytes* bytes) {
    try {
        TFileStream file(path);
        return ReadHeaderInfo(file, dataOffset, progress, bytes);  // the file is closed on the way out
    } catch (Exception& error) {
        if (error.FileName().empty()) error.SetFileName(path);
        throw;
    }
}

THeaderInfo ReadHeaderInfo(const std::string& path, TSearchProgress* progress) {
    std::int64_t dataOffset = -1;
    return ReadHeaderInfo(path, dataOffset, progress);
}

}  // namespace sondrel
