#pragma once
// Everything the window shows of a file, from one reading: the file is opened once, searched
// for "data" once, and both the twenty lines and the chunk map come from that.
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "analysis/map/ChunkMap.h"
#include "analysis/repair/RepairPlan.h"
#include "analysis/report/DataSearch.h"
#include "analysis/report/Report.h"
#include "core/Stream.h"

namespace sondrel {

// Opens the file at path for reading; failures throw, naming the file.
using TStreamOpener = std::function<std::unique_ptr<TStream>(const std::string& path)>;

// The file on disk, through core's TFileStream.
std::unique_ptr<TStream> OpenFileStream(const std::string& path);

struct TFileAnalysis {
    TAnalysis Report;
    // Why the twenty lines could not be made once the search had ended (no "data" at or after
    // 36, or the arithmetic on the fixed offsets, which an RF64 file's ds64 defeats), naming
    // the file; Report is then empty, and the map, made from the same reading, shows the file.
    // Empty when the report was made.
    std::string ReportFailure;
    TChunkMap Map;
    // Why the walk failed after the report was made (a read error part-way, the file cut
    // meanwhile), naming the file; Map is then empty. Empty when the map was made.
    std::string MapFailure;
    // What a repaired copy would change, planned from the same open file after the walk;
    // empty when the file is not repaired, RepairRefusal then saying why ("nothing to
    // repair: ...", a refusal's reason, a read error), and when the walk failed.
    std::optional<TRepairPlan> Repair;
    std::string RepairRefusal;
    std::optional<TTailRepairs> Tail;  // with RepairRefusal's question about the bytes after the RIFF chunk
};

// Opens the file once and analyses it as Analyze does, then walks its chunks from the
// search's own result. The report's failures throw as Analyze throws them and name the file:
// opening, reading and the search always; no data chunk and the arithmetic only when the walk
// fails too, else they go to ReportFailure. The walk's failures go to MapFailure, the repair
// plan's to RepairRefusal. With progress, a cancel throws ECancelled, during the search or,
// once it has ended, during the walk.
TFileAnalysis AnalyzeWithMap(const std::string& path, TSearchProgress* progress = nullptr,
                             const TStreamOpener& open = OpenFileStream);

}  // namespace sondrel
