#include "analysis/RepairCopy.h"

#include <algorithm>
#include <cstring>

#include "analysis/CopyCheck.h"
#include "analysis/PlannedCopy.h"
#include "analysis/Report.h"
#include "core/FileStream.h"
#include "core/NewFile.h"
#include "core/Translation.h"

namespace sondrel {

namespace {

// The copy judged: the one written, or in a dry run the one planned, never written.
struct TJudged {
    TStream& Copy;
    const std::string& Target;
    bool Planned;

    [[noreturn]] void Failed(const std::string& why) const {
        ERepairFailed error(Fill(Planned ? Tr("the repaired copy would fail its check, so none would be written: {why}")
                                         : Tr("the repaired copy fails its check, so it was removed: {why}"),
                                 {{"why", why}}));
        error.SetFileName(Target);
        throw error;
    }
};

void Judge(TRepairResult& result, const TJudged& judged) {
    TChunkMap map;
    TAnalysis report;
    try {
        map = MapChunks(judged.Copy);
        if (map.Form == "RIFF") report = Analyze(judged.Copy);
    } catch (const Exception& error) {
        judged.Failed(error.Reason());
    }
    if (HasErrorFinding(map.Findings)) {
        for (const TFinding& f : map.Findings)
            if (f.Severity == TSeverity::Error) judged.Failed(f.Code + ": " + f.Message);
    }
    result.Findings = map.Findings;
    if (map.Form != "RIFF") return;  // RF64's 32-bit fields say 0xFFFFFFFF by design
    result.ReportJudged = true;
    result.CheckLines.assign(report.Lines.end() - 2, report.Lines.end());
    result.RiffSizeOK = report.Sizes.RiffSizeOK;
    result.DataSizeOK = report.Sizes.DataSizeOK;
    if (!result.RiffSizeOK) judged.Failed(Tr("its RIFF size check says NG"));
    if (result.DataSizeOK) return;
    // By the report's own rule, bytes after the data make line 20 NG: the copy says why.
    for (const TFinding& f : map.Findings)
        if (f.Code == "chunks-after-data" || f.Code == "data-pad-byte") result.DataCheckNote = f.Message;
    if (result.DataCheckNote.empty()) judged.Failed(Tr("its data size check says NG"));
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
        result.Plan = PlanRepair(original, options);
        if (shown && !SamePlan(*shown, result.Plan))
            throw ERepairRefused("changed", Tr("the file has changed since it was analysed: analyse it again before repairing it"));
        if (dryRun) {
            // The header that the real run would write, walked over the original's bytes.
            TPlannedCopy planned(original, result.Plan);
            Judge(result, {planned, target.empty() ? source : target, true});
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
        copy.Close();  // flushed, and open to be read back by name
        {
            TFileStream readBack(copy.TempName());
            Judge(result, {readBack, target, false});
        }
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
