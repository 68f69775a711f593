#include <algorithm>
#include <array>

#include "analysis/common/Int32.h"
#include "analysis/common/LittleEndian.h"
#include "analysis/report/DataScan.h"
#include "analysis/report/DataSearch.h"
#include "analysis/report/HeaderReader.h"
#include "core/FileStream.h"
#include "core/Translation.h"

namespace sondrel {

namespace {

// The search starts here even when the format chunk is longer than 16 bytes, so it walks
// through any extra format bytes and any chunk placed before the data chunk.
constexpr std::int64_t kSearchStart = THeaderBlock::Length;
constexpr std::int32_t kFirstPage = 4096;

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

THeaderInfo ReadHeaderInfo(TStream& stream, std::int64_t& dataOffset, TSearchProgress* progress, THeaderBytes* bytes) {
    // One read of the first page serves the fixed fields, the search's start and, in nearly
    // every file, the data chunk's header; until the search goes on past it, the system is
    // told not to read ahead, so a cold file costs that page from the disk.
    if (progress && progress->Cancelled()) throw ECancelled(Tr("the search was cancelled"));
    stream.ExpectReads(TReadPattern::Scattered);
    std::array<std::uint8_t, kFirstPage> page{};  // a byte the file does not supply reads as 0
    stream.Seek(0);
    const std::int32_t held = stream.Read(page.data(), kFirstPage);
    if (progress && progress->Cancelled()) throw ECancelled(Tr("the search was cancelled"));  // as between two pieces
    std::array<std::uint8_t, THeaderBlock::Length> block{};
    std::copy_n(page.begin(), block.size(), block.begin());
    const std::int32_t blockHeld = std::min(held, THeaderBlock::Length);

    const std::int64_t length = stream.Size();
    std::int64_t dataLoc = -1;
    if (held >= kSearchStart + 4) {
        const auto span = static_cast<std::size_t>(held - kSearchStart);
        const std::size_t found = FindDataInBuffer(page.data() + kSearchStart, span);
        if (found != span) dataLoc = kSearchStart + static_cast<std::int64_t>(found);
    }
    if (dataLoc < 0) {
        // Every position whose four bytes lie in the page is searched; the rest, read front to
        // back in large pieces, starts at the page's last three.
        const std::int64_t from = std::max<std::int64_t>(kSearchStart, held - 3);
        if (length - from >= 4) stream.ExpectReads(TReadPattern::Sequential);
        TSearchPlan plan;
        plan.First = plan.Piece;  // the small first read is done
        dataLoc = FindDataChunk(stream, from, length, progress, plan);
    } else if (progress) {
        progress->Begin(std::max<std::int64_t>(0, length - kSearchStart));
        progress->Advance(held - kSearchStart);
    }
    if (dataLoc < 0) throw ENoDataChunk(Tr("no data chunk: the bytes \"data\" do not occur at or after offset 36"));

    std::array<std::uint8_t, TChunkHeader::Length> data{};
    std::int32_t dataHeld = 0;
    if (dataLoc + TChunkHeader::Length <= held) {
        std::copy_n(page.begin() + dataLoc, data.size(), data.begin());
        dataHeld = TChunkHeader::Length;
    } else {
        stream.Seek(dataLoc);
        dataHeld = stream.Read(data.data(), TChunkHeader::Length);
    }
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
