#pragma once
// Writes the repaired copy that a plan describes, checks it, and only then puts it in place.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "analysis/map/ChunkMap.h"
#include "analysis/repair/RepairPlan.h"

namespace sondrel {

struct TRepairResult {
    TRepairPlan Plan;
    // The copy's twenty-line checks; not judged for an RF64 copy, whose sizes 32 bits cannot hold.
    bool ReportJudged = false;
    bool RiffSizeOK = false;
    bool DataSizeOK = false;
    // Why line 20 says NG of a sound copy: chunks after the data, or the data's pad byte.
    std::string DataCheckNote;
    std::vector<std::string> CheckLines;  // the copy's report lines 19 and 20
    std::vector<TFinding> Findings;       // the copy's, none of them an error
};

// A repaired copy that fails its own checks: removed, never left in place.
class ERepairFailed : public Exception {
public:
    using Exception::Exception;
};

// Plans the repair of source and, unless dryRun, writes the copy to target (never over the
// source; over an existing file only with replace), reads it back and checks it: its report,
// its chunk map, and every byte outside the changed fields against the original's. progress
// gets the share done, 0 to 1, and may throw ECancelled; a failure or a cancel leaves no file.
// With shown, the plan that the user was shown and agreed to: a file whose plan is no longer
// that one (it changed since) is refused, kind "changed", before anything is written; its
// answer about bytes after the RIFF chunk is taken, not options'. A dry run checks the copy
// that it would write, read from the plan over the original, as the real run checks its own.
TRepairResult RepairFile(const std::string& source, const std::string& target, bool replace, bool dryRun,
                         const std::function<void(double)>& progress = {}, const TRepairPlan* shown = nullptr,
                         TRepairOptions options = {});

}  // namespace sondrel
