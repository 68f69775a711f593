#pragma once
// `--chunks`: the chunk map and its findings, written as the walk goes, so that memory stays
// flat however many chunks a file holds.
#include <ostream>
#include <string>
#include <string_view>

#include "analysis/ChunkAnalysis.h"

namespace sondrel {

struct TChunkReportOutcome {
    bool ErrorFinding = false;  // --check fails on it
    bool Failed = false;        // the file could not be read: Failure says why
    std::string Failure;
};

// The lines that follow the report's twenty and the blank line.
TChunkReportOutcome WriteChunkMap(const std::string& path, TSearchHint hint, std::ostream& out,
                                  const TChunkOptions& options = {});

// The members ,"chunks":[...],"findings":[...] of the JSON object being written. A read
// failure half-way still closes every array, and adds "chunks_error".
TChunkReportOutcome WriteChunkJson(const std::string& path, TSearchHint hint, std::ostream& out,
                                   const TChunkOptions& options = {});

// A JSON object without its closing brace, so that more members can follow.
std::string_view OpenObject(std::string_view json);

}  // namespace sondrel
