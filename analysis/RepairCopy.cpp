#include "analysis/RepairCopy.h"

#include <algorithm>
#include <cstring>

#include "analysis/CopyCheck.h"
#include "analysis/CopyJudge.h"
#include "analysis/Report.h"
#include "core/FileStream.h"
#include "core/NewFile.h"
#include "core/Translation.h"

namespace sondrel {

namespace {

[[noreturn]] void Failed(const std::string& target, const std::string& why) {
    ERepairFailed error(Fill(Tr("the repaired copy fails its check, so it was removed: {why}"), {{"why", why}}));
    error.SetFileName(target);
    throw error;
}

void Judge(TRepairResult& result, const std::string& temp, const std::string& target) {
    TChunkMap map;
    TAnalysis report;
    try {
        map = MapChunks(temp);
        if (map.Form == "RIFF") report = Analyze(temp);
    } catch (const Exception& error) {
        Failed(target, error.Reason());
    }
    JudgeCopy(result, map, map.Form == "RIFF" ? &report : nullptr, target);
}

bool SamePlan(const TRepairPlan& a, const TRepairPlan& b) {
    if (a.CopySize != b.CopySize || a.Changes.size() != b.Changes.size()) return false;
    for (std::size_t i = 0; i < a.Changes.size(); ++i)
        if (a.Changes[i].Text() != b.Changes[i].Text()) return false;
    return true;
}

}  // namespace

TRepairResult RepairFile(const std::string& source, const std::string& target, bool replace, bool dryRun,
                         const std::function<void(double)>& progress, const TRepairPlan* shown) {
    TRepairResult result;
    try {
        TFileStream original(source);
        result.Plan = PlanRepair(original);
        if (shown && !SamePlan(*shown, result.Plan))
            throw ERepairRefused("changed", Tr("the file has changed since it was analysed: analyse it again before repairing it"));
        if (dryRun) return result;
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
        copy.Close();  // flushed, and open to be read back by name
        Judge(result, copy.TempName(), target);
        // A cancel asked for during the checks still counts: nothing is put in place.
        if (progress) progress(1.0);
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
