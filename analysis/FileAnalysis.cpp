#include "analysis/FileAnalysis.h"

#include <exception>

#include "analysis/map/ChunkAnalysis.h"
#include "analysis/report/HeaderReader.h"
#include "analysis/repair/RecentReads.h"
#include "core/Exceptions.h"
#include "core/FileStream.h"
#include "core/Translation.h"

namespace sondrel {

namespace {

void NameFile(Exception& error, const std::string& path) {
    if (error.FileName().empty()) error.SetFileName(path);
}

// The plan walks the headers again from the search's hit and reads a few bytes (the appended
// chunks' search: at most the file's last 16 MiB), never the audio.
void PlanFromTheSameReading(TStream& stream, const TSearchHint& hint, TFileAnalysis& analysis) {
    try {
        analysis.Repair = PlanRepair(stream, hint);
    } catch (const ERepairTail& asked) {
        analysis.RepairRefusal = asked.Reason();
        TTailRepairs tail{asked.Facts(), {}, {}};
        const auto answer = [&](TTailChoice choice) -> std::optional<TRepairPlan> {
            try {
                return PlanRepair(stream, hint, {choice});
            } catch (const Exception&) {
                return std::nullopt;  // that answer is refused as well
            }
        };
        tail.Drop = answer(TTailChoice::Drop);
        if (tail.Facts.CanExtend) tail.Extend = answer(TTailChoice::ExtendData);
        analysis.Tail = std::move(tail);
    } catch (const ERepairRefused& refused) {
        analysis.RepairRefusal = refused.Reason();
    } catch (const Exception& error) {
        analysis.RepairRefusal = error.Reason();  // a read error: the report and the map stand
    }
}

void KeepFailure(Exception& error, const std::string& path, TFileAnalysis& analysis, std::exception_ptr& kept) {
    NameFile(error, path);
    analysis.ReportFailure = error.Message();
    kept = std::current_exception();
}

}  // namespace

std::unique_ptr<TStream> OpenFileStream(const std::string& path) { return std::make_unique<TFileStream>(path); }

TFileAnalysis AnalyzeWithMap(const std::string& path, TSearchProgress* progress, const TStreamOpener& open) {
    TFileAnalysis analysis;
    try {
        const std::unique_ptr<TStream> stream = open(path);
        // The search's own 64-bit hit: DataLoc holds only its low 32 bits past 2 GiB.
        TSearchHint hint{true, -1};
        // A failure of the report once the search has ended: the walk may still show the file.
        std::exception_ptr reportFailure;
        try {
            std::int64_t dataOffset = -1;
            THeaderBytes bytes;
            const THeaderInfo info = ReadHeaderInfo(*stream, dataOffset, progress, &bytes);
            hint.DataLoc = dataOffset;
            analysis.Report = CompleteAnalysis(info, dataOffset, bytes);
        } catch (ENoDataChunk& error) {
            KeepFailure(error, path, analysis, reportFailure);
        } catch (EMathError& error) {
            KeepFailure(error, path, analysis, reportFailure);
        } catch (EIntError& error) {
            KeepFailure(error, path, analysis, reportFailure);
        }
        // The plan walks the headers that the map's walk read: from memory, not the file.
        TRecentReads headers(*stream);
        try {
            analysis.Map = MapChunks(headers, hint);
        } catch (Exception& error) {
            if (reportFailure) std::rethrow_exception(reportFailure);  // nothing to show: as before
            NameFile(error, path);
            analysis.MapFailure = error.Message();
        }
        if (analysis.MapFailure.empty()) PlanFromTheSameReading(headers, hint, analysis);
        // The walk does not look at the cancel: one asked for meanwhile still counts, so
        // that neither view changes once the user has cancelled.
        if (progress && progress->Cancelled()) throw ECancelled(Tr("the analysis was cancelled"));
    } catch (Exception& error) {
        NameFile(error, path);
        throw;
    }
    return analysis;
}

}  // namespace sondrel
