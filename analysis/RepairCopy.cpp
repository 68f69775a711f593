#include "analysis/RepairCopy.h"

#include <algorithm>
#include <cstring>

#include "analysis/Report.h"
#include "core/FileStream.h"
#include "core/NewFile.h"
#include "core/Translation.h"

namespace sondrel {

namespace {

constexpr std::size_t kCompare = 1 << 20;

[[noreturn]] void Failed(const std::string& target, const std::string& why) {
    ERepairFailed error(Fill(Tr("the repaired copy fails its check, so it was removed: {why}"), {{"why", why}}));
    error.SetFileName(target);
    throw error;
}

// Every byte taken from the original is where the plan put it in the copy.
void CompareBytes(const TRepairPlan& plan, TFileStream& original, TFileStream& copy, const std::string& target,
                  const std::function<void(std::uint64_t)>& progress) {
    std::vector<std::uint8_t> a(kCompare), b(kCompare);
    std::uint64_t at = 0, checked = 0;
    for (const TCopyPiece& piece : plan.Pieces) {
        if (piece.Own()) {
            copy.Seek(static_cast<std::int64_t>(at));
            std::vector<std::uint8_t> own(piece.Bytes.size());
            if (copy.Read(own.data(), static_cast<std::int32_t>(own.size())) != static_cast<std::int32_t>(own.size()) ||
                own != piece.Bytes)
                Failed(target, Fill(Tr("the changed bytes at {offset} are not as planned"), {{"offset", std::to_string(at)}}));
        }
        for (std::uint64_t done = 0; !piece.Own() && done < piece.Length;) {
            const auto n = static_cast<std::int32_t>(std::min<std::uint64_t>(kCompare, piece.Length - done));
            original.Seek(static_cast<std::int64_t>(piece.From + done));
            copy.Seek(static_cast<std::int64_t>(at + done));
            const std::int32_t gotA = original.Read(a.data(), n), gotB = copy.Read(b.data(), n);
            if (gotA != n || gotB != n || std::memcmp(a.data(), b.data(), static_cast<std::size_t>(n)) != 0) {
                // The first byte that differs, or the first one missing.
                const auto both = static_cast<std::ptrdiff_t>(std::max(0, std::min(gotA, gotB)));
                const auto first = static_cast<std::uint64_t>(std::mismatch(a.begin(), a.begin() + both, b.begin()).first - a.begin());
                Failed(target, Fill(Tr("its bytes from {offset} differ from the original's"),
                                   {{"offset", std::to_string(at + done + first)}}));
            }
            done += static_cast<std::uint64_t>(n);
            checked += static_cast<std::uint64_t>(n);
            if (progress) progress(checked);
        }
        at += piece.Length;
    }
    if (copy.Size() != static_cast<std::int64_t>(plan.CopySize)) Failed(target, Tr("its length is not as planned"));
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
    if (HasErrorFinding(map.Findings)) {
        for (const TFinding& f : map.Findings)
            if (f.Severity == TSeverity::Error) Failed(target, f.Code + ": " + f.Message);
    }
    result.Findings = map.Findings;
    if (map.Form != "RIFF") return;  // RF64's 32-bit fields say 0xFFFFFFFF by design
    result.ReportJudged = true;
    result.CheckLines.assign(report.Lines.end() - 2, report.Lines.end());
    result.RiffSizeOK = report.Sizes.RiffSizeOK;
    result.DataSizeOK = report.Sizes.DataSizeOK;
    if (!result.RiffSizeOK) Failed(target, Tr("its RIFF size check says NG"));
    if (result.DataSizeOK) return;
    // By the report's own rule, bytes after the data make line 20 NG: the copy says why.
    for (const TFinding& f : map.Findings)
        if (f.Code == "chunks-after-data" || f.Code == "data-pad-byte") result.DataCheckNote = f.Message;
    if (result.DataCheckNote.empty()) Failed(target, Tr("its data size check says NG"));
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
        // Copying is the first half of the work, checking the copy the second.
        const double total = std::max<double>(1.0, 2.0 * static_cast<double>(fromOriginal));
        std::uint64_t copied = 0;
        for (const TCopyPiece& piece : result.Plan.Pieces) {
            if (piece.Own()) {
                copy.Write(piece.Bytes.data(), piece.Bytes.size());
                continue;
            }
            copy.Copy(original, piece.From, piece.Length, [&](std::uint64_t done) {
                if (progress) progress(static_cast<double>(copied + done) / total);
            });
            copied += piece.Length;
        }
        copy.Close();  // flushed, and open to be read back
        {
            TFileStream written(copy.TempName());
            CompareBytes(result.Plan, original, written, target, [&](std::uint64_t checked) {
                if (progress) progress(static_cast<double>(fromOriginal + checked) / total);
            });
        }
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
