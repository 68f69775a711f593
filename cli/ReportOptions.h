#pragma once
// sondrel-report's options, as read from its command line.
#include <vector>

#include "analysis/map/ChunkAnalysis.h"
#include "cli/NameList.h"

namespace sondrel {

struct TReportOptions {
    bool Json = false;
    bool Csv = false;
    bool CsvHeader = true;  // --no-header leaves it out, for pieces joined later
    bool Check = false;
    bool Chunks = false;
    bool Progress = false;       // stderr is a terminal
    bool Summary = false;        // --summary, or stderr a terminal with several files
    int Jobs = 0;                // 0: the processors the process may use
    TChunkOptions ChunkOptions;  // the tags' text encoding, the rules, --verify-md5
    TNameOptions Names;
    std::vector<TNameSource> Sources;
};

}  // namespace sondrel
