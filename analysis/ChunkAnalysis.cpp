/*
 * Runs one pass over a file's chunks. It locates the data chunk by search unless a hint already
 * gives it, peeks metadata into a shared context, then walks the chunks with a visitor. The
 * visitor sends each chunk to the wave checks, builds its summary and hands both to the caller's
 * sink. The walk is in file order, so a top-level fmt seen earlier supplies the sample rate to
 * later summaries. A top-level fact seen before data supplies the count used to measure the data
 * chunk.
 */
#include "analysis/ChunkAnalysis.h"

#include "analysis/DataLength.h"
#include "analysis/DataSearch.h"
#include "analysis/FormatChunk.h"
#include "analysis/LittleEndian.h"
#include "analysis/MetadataPeek.h"
#include "analysis/WaveChecks.h"
#include "core/TextEncoding.h"

namespace sondrel {

namespace {

class TAnalysisVisitor final : public TChunkVisitor {
public:
    TAnalysisVisitor(TChunkSink& sink, TWaveChecks& checks, TMetadataContext& context)
        : Sink_(sink), Checks_(checks), Context_(context) {}

    // Only top-level fmt, data and fact get special handling; nested copies fall through to the
    // generic summary.
    void Chunk(const TChunkHeaderView& chunk, TChunkBody& body) override {
        const bool top = TWaveChecks::IsTopLevel(chunk);
        TChunkSummary summary;
        if (top && IdIs(chunk.Id, "fmt ")) {
            const TFormat format = ReadFormat(body, chunk.Size);
            Checks_.Format(chunk, format);
            // A missing or zero rate leaves the context's earlier value in place.
            if (format.HasBasic && format.SampleRate > 0) Context_.SampleRate = format.SampleRate;
            summary = SummarizeFormat(format);
        } else if (top && IdIs(chunk.Id, "data")) {
            // Fact_ holds the first top-level fact seen so far, so a fact after data plays no part
            // in the length.
            const TDataLength length = MeasureData(chunk, Checks_.CurrentFormat(), Fact_);
            Checks_.Data(chunk, length);
            summary = SummarizeData(length);
        } else {
            // Only the first top-level fact is read; every fact still gets its ordinary summary.
            if (top && IdIs(chunk.Id, "fact") && !Fact_) ReadFact(body);
            summary = SummarizeChunk(chunk, body, Context_);
        }
        // The checks see every chunk after the type-specific calls; the sink gets the summary
        // before the chunk's bytes.
        Checks_.Chunk(chunk);
        Sink_.Chunk(chunk, summary);
        Sink_.ChunkBytes(chunk, body);
    }

    void ListEnd(const TChunkHeaderView& list) override { Sink_.ListEnd(list); }

private:
    // The samples the fact chunk counts, which a compressed data chunk's length comes from.
    void ReadFact(TChunkBody& body) {
        const std::vector<std::uint8_t> b = body.Bytes(0, 4);
        if (b.size() == 4) Fact_ = ReadUInt32LE(b.data());
    }

    TChunkSink& Sink_;
    TWaveChecks& Checks_;
    TMetadataContext& Context_;
    std::optional<std::uint64_t> Fact_;
};

}  // namespace

TChunkAnalysis AnalyzeChunks(TStream& stream, TChunkSink& sink, TSearchHint hint, const TChunkOptions& options) {
    // A known hint is the search's own 64-bit result, whatever the file's size: a second
    // search of a large file would read it all again.
    if (!hint.Known) hint = {true, FindDataChunk(stream, 36, stream.Size())};
    std::optional<std::uint64_t> searchHit;
    // A negative location means the search found no data chunk, so the checks get none.
    if (hint.DataLoc >= 0) searchHit = static_cast<std::uint64_t>(hint.DataLoc);

    TFindingList findings;
    TWaveChecks checks(findings, searchHit);
    TChunkReader reader(stream);
    TMetadataContext context;
    // An empty option falls back to the system's legacy encoding.
    context.LegacyEncoding = options.TextEncoding.empty() ? SystemLegacyEncoding() : options.TextEncoding;
    // Runs before the visitor exists, through the same reader the walk then uses.
    PeekMetadata(reader, context);
    TAnalysisVisitor visitor(sink, checks, context);
    TChunkAnalysis analysis;
    analysis.Walk = WalkChunks(reader, visitor, findings);
    // Finish needs the walk's result, so it comes only after the whole walk.
    checks.Finish(analysis.Walk);
    analysis.Findings = findings.Take();
    return analysis;
}

}  // namespace sondrel
