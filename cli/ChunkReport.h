#pragma once
// `--chunks`: the chunk map and its findings, written as the walk goes, so that memory stays
// flat however many chunks a file holds.
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "analysis/map/ChunkAnalysis.h"

namespace sondrel {

struct TChunkReportOutcome {
    bool ErrorFinding = false;  // the repair's and the window's judgement
    bool FaultFinding = false;  // an error or a warning: --check --chunks fails on it
    bool Failed = false;        // the file could not be read: Failure says why
    std::string Failure;
};

// What --csv gives of the chunk map: the findings by severity, their codes (each once, in
// the order they first come) and the data chunk's true length.
struct TChunkCounts {
    int Errors = 0;
    int Warnings = 0;
    int Infos = 0;
    std::vector<std::string> Codes;
    std::string Frames;    // "" when the length cannot be known
    std::string Duration;  // seconds, as the JSON's duration_seconds
};

TChunkReportOutcome CountChunks(TStream& file, TSearchHint hint, TChunkCounts& counts,
                                const TChunkOptions& options = {});

// The lines that follow the report's twenty and the blank line.
// Each walks the file that the report read, through the same descriptor.
TChunkReportOutcome WriteChunkMap(TStream& file, TSearchHint hint, std::ostream& out,
                                  const TChunkOptions& options = {});

// The members ,"chunks":[...],"findings":[...] of the JSON object being written. A read
// failure half-way still closes every array, and adds "chunks_error".
TChunkReportOutcome WriteChunkJson(TStream& file, TSearchHint hint, std::ostream& out,
                                   const TChunkOptions& options = {});

// A JSON object without its closing brace, so that more members can follow.
std::string_view OpenObject(std::string_view json);

}  // namespace sondrel
