#pragma once
// --csv: one row per file under one header row, the same columns whatever the files and the
// options (the chunk map's columns stay empty without --chunks), quoted as RFC 4180 says.
#include <string>
#include <string_view>

#include "analysis/report/Report.h"
#include "cli/ChunkReport.h"

namespace sondrel {

// The header row, ended by CR LF as every row is.
std::string CsvHeader();

// A field as RFC 4180 has it: quoted when it holds a comma, a quote, CR or LF, or begins or
// ends with a space; a quote inside doubled.
std::string CsvField(std::string_view text);

// An analysed file's row; status is "ok" or "ng". chunks is null without --chunks.
std::string CsvRow(const std::string& path, const char* status, const TAnalysis& analysis, const TChunkCounts* chunks);

// A file that could not be analysed: its kind and message, and with --chunks what the walk
// found all the same (null when it could not read the file).
std::string CsvErrorRow(const std::string& path, const std::string& kind, const std::string& message,
                        const TChunkCounts* chunks);

}  // namespace sondrel
