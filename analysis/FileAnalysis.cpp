#include "analysis/FileAnalysis.h"

#include <exception>

#include "analysis/map/ChunkAnalysis.h"
#include "analysis/report/HeaderReader.h"
#include "core/Exceptions.h"
#include "core/FileStream.h"
#include "core/Translation.h"

namespace sondrel {

namespace {

void NameFile(Exception& error, const std::string& path) {
    if (error.FileName().empty()) error.SetFileName(path);
}

// The plan takes the headers from the map's walk, and reads only a few bytes (the appended
// chunks' search: at most the file's last 16 MiB; the bytes after the RIFF chunk), never the audio.
void PlanFromTheSameReading(TStream& stream, const TWalkedOriginal& walked, TFileAnalysis& analysis) {
    try {
        analysis.Repair = PlanRepair(stream, walked);
    } catch (const ERepairTail& asked) {
        analysis.RepairRefusal = asked.Reason();
        TTailRepairs tail{asked.Facts(), {}, {}};
        const auto answer = [&](TTailChoice choice) -> std::optional<TRepairPlan> {
            try {
                return PlanRepair(stream, walked, {choice});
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
        // The map's walk keeps what the plan takes of the headers: it does not walk them again.
        TWalkedOriginal walked;
        try {
            TWalkResult walk;
            analysis.Map = MapChunks(*stream, hint, walked, walk);
            walked.Walked(walk, analysis.Map.Findings);
        } catch (Exception& error) {
            if (reportFailure) std::rethrow_exception(reportFailure);  // nothing to show: as before
            NameFile(error, path);
            analysis.MapFailure = error.Message();
        }
        if (analysis.MapFailure.empty()) PlanFromTheSameReading(*stream, walked, analysis);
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
