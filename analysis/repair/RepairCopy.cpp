#include "analysis/repair/RepairCopy.h"

#include <algorithm>
#include <cstring>

#include "analysis/repair/CopyCheck.h"
#include "analysis/repair/CopyJudge.h"
#include "analysis/repair/PlannedCopy.h"
#include "analysis/report/Report.h"
#include "core/FileStream.h"
#include "core/NewFile.h"
#include "core/Translation.h"

namespace sondrel {

namespace {

// The copy judged: the one written, or in a dry run the one planned, never written. The map
// and the report each read it through a stream of their own.
struct TJudged {
    TStream& ForMap;
    TStream& ForReport;
    const std::string& Target;
    bool Planned;
};

void Judge(TRepairResult& result, const TJudged& judged) {
    TChunkMap map;
    TAnalysis report;
    try {
        map = MapChunks(judged.ForMap);
        if (map.Form == "RIFF") report = Analyze(judged.ForReport);
    } catch (const Exception& error) {
        FailCopyCheck(judged.Target, error.Reason(), judged.Planned);
    }
    JudgeCopy(result, map, map.Form == "RIFF" ? &report : nullptr, judged.Target, judged.Planned);
}

bool SamePlan(const TRepairPlan& a, const TRepairPlan& b) {
    if (a.CopySize != b.CopySize || a.Changes.size() != b.Changes.size()) return false;
    for (std::size_t i = 0; i < a.Changes.size(); ++i)
        if (a.Changes[i].Text() != b.Changes[i].Text()) return false;
    return true;
}

}  // namespace

TRepairResult RepairFile(const std::string& source, const std::string& target, bool replace, bool dryRun,
                         const std::function<void(double)>& progress, const TRepairPlan* shown,
                         TRepairOptions options) {
    TRepairResult result;
    if (shown) options.Tail = shown->Tail;
    try {
        TFileStream original(source);
        // The file as it is planned: one that grows or is cut meanwhile is not repaired.
        const TFileState planned = original.State();
        result.Plan = PlanRepair(original, options);
        if (shown && !SamePlan(*shown, result.Plan))
            throw ERepairRefused(
                "changed", Tr("the file has changed since it was analysed: analyse it again before repairing it"));
        if (dryRun) {
            // The header that the real run would write, walked over the original's bytes.
            TPlannedCopy forMap(original, result.Plan), forReport(original, result.Plan);
            Judge(result, {forMap, forReport, target.empty() ? source : target, true});
            return result;
        }
        TNewFile copy(target, source, replace);
        std::uint64_t fromOriginal = 0;
        for (const TCopyPiece& piece : result.Plan.Pieces) fromOriginal += piece.Own() ? 0 : piece.Length;
        // Copying is half the work and checking the copy the other half; the check follows
        // the copy on a thread of its own, through the same open files.
        const double total = std::max<double>(1.0, 2.0 * static_cast<double>(fromOriginal));
        std::uint64_t copied = 0, written = 0;  // of the original, and of the copy
        // The system reads ahead for the copy, and the check finds the same pages in memory.
        original.ExpectReads(TReadPattern::Sequential);
        TCopyCheck check(result.Plan, original, copy, target);
        const auto report = [&] {
            if (progress) progress(static_cast<double>(copied + check.Checked()) / total);
        };
        for (const TCopyPiece& piece : result.Plan.Pieces) {
            if (piece.Own()) {
                copy.Write(piece.Bytes.data(), piece.Bytes.size());
                check.Written(written += piece.Length, report);
                continue;
            }
            const std::uint64_t copiedBefore = copied, pieceAt = written;
            copy.Copy(original, piece.From, piece.Length, [&](std::uint64_t done) {
                copied = copiedBefore + done;
                report();
                check.Written(pieceAt + done, report);
            });
            copied = copiedBefore + piece.Length;
            written += piece.Length;
        }
        check.Finish(report);
        copy.Flush();
        {
            // Read back through its own open file: it has no name until it is put in place.
            TNewFileStream forMap(copy), forReport(copy);
            Judge(result, {forMap, forReport, target, false});
        }
        // A cancel asked for during the checks still counts: nothing is put in place.
        if (progress) progress(1.0);
        if (original.State() != planned || original.Size() != planned.Size)
            throw ERepairRefused("changed", Tr("the file changed while it was copied (its size or its change time is "
                                               "not as when the repair began): no copy was written"));
        copy.Commit();
        return result;
    } catch (Exception& error) {
        // The temporary file's name means nothing to the user: the failure names the file
        // being read, or the copy by the name the user gave.
        if (error.FileName().empty()) error.SetFileName(source);
        throw;
    }
}

}  // namespace sondrel
