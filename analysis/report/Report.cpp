/*
 * Turns a read header into an analysis: ReadHeaderInfo supplies the header fields, the raw bytes
 * and the data offset, and CompleteAnalysis adds the playing time, the derived sizes and the
 * twenty report lines built from both. The two Analyze overloads differ only in their source, and
 * the path one also puts the file's name on the failures of the later steps. ReportText joins the
 * lines for display.
 */
#include "analysis/report/Report.h"

#include "analysis/common/Int32.h"

namespace sondrel {

namespace {

std::string Num(std::int32_t value) { return std::to_string(value); }

}  // namespace

// ComputePlayTime runs first and may throw on a zero block size or sampling rate, so no analysis
// with a half-built report is ever returned; BuildReport needs its result.
TAnalysis CompleteAnalysis(const THeaderInfo& info, std::int64_t dataOffset, const THeaderBytes& bytes) {
    TAnalysis analysis;
    analysis.Info = info;
    analysis.DataOffset = dataOffset;
    analysis.Bytes = bytes;
    analysis.Time = ComputePlayTime(info.Data.Size, info.Block.BlockAlign, info.Block.SamplingRate);
    analysis.Sizes = ComputeDerivedSizes(info);
    analysis.Lines = BuildReport(info, analysis.Time);
    return analysis;
}

TDerivedSizes ComputeDerivedSizes(const THeaderInfo& info) {
    TDerivedSizes sizes;
    // The 8 is the data chunk's id and size. A file with data loc 36, data size 1000 and file size
    // 1044 gives header size 44 and matsubi size 0.
    sizes.HeaderSize = WrapAdd(info.DataLoc, 8);
    sizes.MatsubiSize = WrapSub(WrapSub(info.FileSize, sizes.HeaderSize), info.Data.Size);
    sizes.RiffDiff = WrapSub(info.FileSize, info.Block.RiffSize);
    // The RIFF size counts the bytes after the first 8, so in that file it is 1036 and the
    // difference 8.
    sizes.RiffSizeOK = sizes.RiffDiff == 8;
    sizes.DataSizeOK = info.Data.Size == WrapSub(info.FileSize, sizes.HeaderSize);
    return sizes;
}

std::string ChunkIdText(const TChunkId& id) {
    std::string text;
    for (const std::uint8_t byte : id) {
        if (byte == 0) break;
        text += static_cast<char>(byte);
    }
    return text;
}

TReportLines BuildReport(const THeaderInfo& info, const TPlayTime& time) {
    const THeaderBlock& b = info.Block;
    // The sizes are worked out again rather than taken from an analysis, so a report can be built
    // from any header alone; the RIFF NG line appends the difference, as in "NG12byte".
    const TDerivedSizes sizes = ComputeDerivedSizes(info);
    // The two check texts differ in their spacing around "-" on purpose: they are what
    // users have always read, and scripts may match them.
    return {
        ChunkIdText(b.RiffId),
        Num(b.RiffSize) + "Byte",
        ChunkIdText(b.WaveId),
        ChunkIdText(b.FmtId),
        Num(b.FmtSize) + "Byte",
        Num(b.FormatId) + "(format id)",
        Num(b.Channels) + "(channel suu)",
        Num(b.SamplingRate) + "(samplingrate)",
        Num(b.Speed) + "(speed)",
        Num(b.BlockAlign) + "Byte",
        Num(b.BitsPerSample) + "bit/sample",
        ChunkIdText(info.Data.Id),
        Num(info.Data.Size) + "Byte(data size)",
        Num(info.FileSize) + "Byte(FileSize)",
        Num(info.DataLoc) + " data loc",
        Num(sizes.HeaderSize) + "Byte (header size)",
        Num(sizes.MatsubiSize) + "Byte (matsubi size)",
        Num(time.Hours) + "H " + Num(time.Minutes) + "M " + Num(time.Seconds) + "S " + Num(time.Frames),
        sizes.RiffSizeOK ? "filesize - headerikou8 ? OK" : "filesize - headerikou8 ? NG" + Num(sizes.RiffDiff) + "byte",
        sizes.DataSizeOK ? "filesize-headersize = data ? OK" : "filesize-headersize = data ? NG",
    };
}

TAnalysis Analyze(TStream& stream, TSearchProgress* progress) {
    // Stays -1 when ReadHeaderInfo finds no "data".
    std::int64_t dataOffset = -1;
    THeaderBytes bytes;
    const THeaderInfo info = ReadHeaderInfo(stream, dataOffset, progress, &bytes);
    return CompleteAnalysis(info, dataOffset, bytes);
}

TAnalysis Analyze(const std::string& path, TSearchProgress* progress) {
    std::int64_t dataOffset = -1;
    THeaderBytes bytes;
    const THeaderInfo info = ReadHeaderInfo(path, dataOffset, progress, &bytes);  // the file is closed from here on
    try {
        return CompleteAnalysis(info, dataOffset, bytes);
    } catch (Exception& error) {
        error.SetFileName(path);
        // A bare throw keeps the exception's own type, such as EZeroDivide, now with the file name
        // set.
        throw;
    }
}

TReportLines AnalyzeFile(const std::string& path) { return Analyze(path).Lines; }

std::string ReportText(const TReportLines& lines) {
    std::string text;
    // An empty list gives an empty string.
    for (const std::string& line : lines) text += line + "\r\n";
    return text;
}

}  // namespace sondrel
