#pragma once
// The verdict on a repaired copy read back as any reader reads it: its chunk map and, for a
// plain RIFF, its twenty-line checks. A copy whose bytes are as planned may still not be
// repaired, when the plan left a size that readers take wrongly: that copy must not pass.
#include <string>

#include "analysis/map/ChunkMap.h"
#include "analysis/repair/RepairCopy.h"
#include "analysis/report/Report.h"

namespace sondrel {

// Throws ERepairFailed, naming target, for an error in the map, a finding that says a size is
// still not the true one, a data chunk that does not read at the planned size, or a check
// that says NG with no reason in the copy; else fills in the result's findings and checks.
// report is the copy's twenty-line report, read only for a plain RIFF copy (null for RF64).
// dryRun: the copy is the dry run's, made of the plan over the original and never written.
void JudgeCopy(TRepairResult& result, const TChunkMap& map, const TAnalysis* report, const std::string& target,
               bool dryRun = false);
// Throws the ERepairFailed of a copy that fails its check, naming target, for why.
[[noreturn]] void FailCopyCheck(const std::string& target, const std::string& why, bool dryRun);

}  // namespace sondrel
