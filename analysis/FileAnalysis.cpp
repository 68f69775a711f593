#include "analysis/FileAnalysis.h"

#include "analysis/ChunkAnalysis.h"
#include "core/Exceptions.h"
#include "core/FileStream.h"

namespace sondrel {

namespace {

void NameFile(Exception& error, const std::string& path) {
    if (error.FileName().empty()) error.SetFileName(path);
}

}  // namespace

std::unique_ptr<TStream> OpenFileStream(const std::string& path) { return std::make_unique<TFileStream>(path); }

TFileAnalysis AnalyzeWithMap(const std::string& path, TSearchProgress* progress, const TStreamOpener& open) {
    TFileAnalysis analysis;
    try {
        const std::unique_ptr<TStream> stream = open(path);
        analysis.Report = Analyze(*stream, progress);
        try {
            // The search's own 64-bit hit: DataLoc holds only its low 32 bits past 2 GiB.
            analysis.Map = MapChunks(*stream, TSearchHint{true, analysis.Report.DataOffset});
        } catch (Exception& error) {
            NameFile(error, path);
            analysis.MapFailure = error.Message();
        }
        // The walk does not look at the cancel: one asked for meanwhile still counts, so
        // that neither view changes once the user has cancelled.
        if (progress && progress->Cancelled()) throw ECancelled("the analysis was cancelled");
    } catch (Exception& error) {
        NameFile(error, path);
        throw;
    }
    return analysis;
}

}  // namespace sondrel
