/*
 * Judges a repaired copy from its chunk map and, for a plain RIFF, its report. JudgeCopy throws
 * through FailCopyCheck at the first fault it meets, so a later check runs only when the earlier
 * ones pass. As it goes, it copies the map's findings and the report's size checks into the
 * result.
 */
#include "analysis/repair/CopyJudge.h"

#include <algorithm>

#include "analysis/common/FindingCodes.h"
#include "analysis/common/NumberText.h"
#include "core/Translation.h"

namespace sondrel {

namespace {

// The findings that say a size is still not the true one: a repair leaves none of them.
bool SizeLeftWrong(const std::string& code) {
    return code == finding::SizePlaceholder.Code || code == finding::RiffOver4GiB.Code ||
           code == finding::Ds64SizeUnused.Code || code == finding::UnwalkedBytes.Code;
}

// Looks only among the children of the map's first chunk; null when the map has no chunks or no
// child is named data.
const TChunkNode* DataChunk(const TChunkMap& map) {
    if (map.Chunks.empty()) return nullptr;
    for (const TChunkNode& chunk : map.Chunks.front().Children)
        if (chunk.Id == "data") return &chunk;
    return nullptr;
}

}  // namespace

void FailCopyCheck(const std::string& target, const std::string& why, bool dryRun) {
    ERepairFailed error(Fill(dryRun ? Tr("the repaired copy would fail its check, so none would be written: {why}")
                                    : Tr("the repaired copy fails its check, so it was removed: {why}"),
                             {{"why", why}}));
    error.SetFileName(target);
    throw error;
}

void JudgeCopy(TRepairResult& result, const TChunkMap& map, const TAnalysis* report, const std::string& target,
               bool dryRun) {
    // Each call throws, so the loop stops at the first finding that is an error or leaves a size
    // wrong.
    const auto Failed = [dryRun](const std::string& at, const std::string& why) { FailCopyCheck(at, why, dryRun); };
    for (const TFinding& f : map.Findings)
        if (f.Severity == TSeverity::Error || SizeLeftWrong(f.Code)) Failed(target, f.Code + ": " + f.Message);
    const TChunkNode* data = DataChunk(map);
    const std::uint64_t planned = result.Plan.DataSize;
    // The declared size and the bytes held must both equal the plan's: planned 1000 with 998 held
    // fails, and the message shows 998.
    if (!data || data->Size != planned || data->Held != planned)
        Failed(target, Fill(Tr("its data chunk reads as {read}, not the {planned} of audio it was given"),
                            {{"read", ByteCount(data ? std::min(data->Size, data->Held) : 0)},
                             {"planned", ByteCount(planned)}}));
    result.Findings = map.Findings;
    if (!report) return;  // RF64's 32-bit fields say 0xFFFFFFFF by design
    result.ReportJudged = true;
    result.CheckLines.assign(report->Lines.end() - 2, report->Lines.end());
    result.RiffSizeOK = report->Sizes.RiffSizeOK;
    result.DataSizeOK = report->Sizes.DataSizeOK;
    if (!result.RiffSizeOK) Failed(target, Tr("its RIFF size check says NG"));
    // An NG data check passes only when a finding of chunks after the data or of a pad byte
    // explains it; the last such finding's message is kept.
    if (result.DataSizeOK) return;
    // By the report's own rule, bytes after the data make line 20 NG: the copy says why.
    for (const TFinding& f : map.Findings)
        if (f.Code == finding::ChunksAfterData.Code || f.Code == finding::DataPadByte.Code)
            result.DataCheckNote = f.Message;
    if (result.DataCheckNote.empty()) Failed(target, Tr("its data size check says NG"));
}

}  // namespace sondrel
