#pragma once
// The twenty-line report, and the analysis of a file as the window and the CLI see it.
#include <cstdint>
#include <string>
#include <vector>

#include "analysis/report/HeaderReader.h"
#include "analysis/report/PlayTime.h"

namespace sondrel {

using TReportLines = std::vector<std::string>;

// The sizes worked out from the header, and the two consistency checks.
struct TDerivedSizes {
    std::int32_t HeaderSize = 0;   // bytes before the first data byte
    std::int32_t MatsubiSize = 0;  // bytes after the data chunk
    std::int32_t RiffDiff = 0;     // 8 in a consistent file
    bool RiffSizeOK = false;
    bool DataSizeOK = false;
};

TDerivedSizes ComputeDerivedSizes(const THeaderInfo& info);

// A chunk id as text: its bytes as they are, up to the first NUL.
std::string ChunkIdText(const TChunkId& id);

TReportLines BuildReport(const THeaderInfo& info, const TPlayTime& time);

// Everything one analysis yields, for callers that show more than the lines.
struct TAnalysis {
    THeaderInfo Info;
    TPlayTime Time;
    TDerivedSizes Sizes;
    TReportLines Lines;
    // The true offset of the first "data" at or after 36, of which Info.DataLoc is the low
    // 32 bits; -1 when none. What the chunk walk is told, so that it does not search again.
    std::int64_t DataOffset = -1;
    // The bytes the lines were read from, for the chunk map's view of the report's reading.
    THeaderBytes Bytes;
};

// Reads the file, works out the playing time and builds the report. Every failure is a
// framework Exception whose message names the file. With progress, the search reports to
// it and a cancel ends the analysis with ECancelled.
TAnalysis Analyze(const std::string& path, TSearchProgress* progress = nullptr);

// Over a stream: the same steps, the file named by the caller.
TAnalysis Analyze(TStream& stream, TSearchProgress* progress = nullptr);

// The steps after the reading: the playing time, the sizes and the lines from what
// ReadHeaderInfo gave. Its failures (arithmetic) name no file.
TAnalysis CompleteAnalysis(const THeaderInfo& info, std::int64_t dataOffset, const THeaderBytes& bytes);

TReportLines AnalyzeFile(const std::string& path);

// The report as the report box holds it: every line followed by CR LF, the last one too.
std::string ReportText(const TReportLines& lines);

}  // namespace sondrel
