/*
 * Runs a single walk over a file's chunks, producing summaries, checks and findings at once.
 * Before the walk, AnalyzeChunks searches for "data" when no hint is given, sets the legacy
 * encoding and peeks at the metadata. TAnalysisVisitor handles each chunk: top-level fmt, data and
 * fact chunks go to their own readers, which feed TWaveChecks, and every other chunk is summarized
 * against the shared metadata context. Every summary reaches the sink as soon as its chunk is
 * read. After the walk, the checks are finished, the MD5 digest is optionally verified, the
 * broadcast rules run, and then findings and metadata move into the result.
 */
#include "analysis/map/ChunkAnalysis.h"

#include <algorithm>
#include <array>
#include <utility>

#include "analysis/common/LittleEndian.h"
#include "analysis/metadata/Md5.h"
#include "analysis/metadata/MetadataPeek.h"
#include "analysis/metadata/MetadataText.h"
#include "analysis/report/DataSearch.h"
#include "analysis/walk/DataLength.h"
#include "analysis/walk/FormatChunk.h"
#include "analysis/walk/WaveChecks.h"
#include "core/TextEncoding.h"
#include "core/Translation.h"

namespace sondrel {

namespace {

class TAnalysisVisitor final : public TChunkVisitor {
public:
    TAnalysisVisitor(TChunkSink& sink, TWaveChecks& checks, TMetadataContext& context)
        : Sink_(sink), Checks_(checks), Context_(context) {}

    void Chunk(const TChunkHeaderView& chunk, TChunkBody& body) override {
        // Only top-level fmt, data and fact chunks get this treatment; one nested inside a LIST is
        // summarized like any other chunk.
        const bool top = TWaveChecks::IsTopLevel(chunk);
        TChunkSummary summary;
        if (top && IdIs(chunk.Id, "fmt ")) {
            const TFormat format = ReadFormat(body, chunk.Size);
            Checks_.Format(chunk, format);
            // The rate is stored only when the basic fields were read and are nonzero, so a broken
            // fmt chunk never replaces a rate already known.
            if (format.HasBasic && format.SampleRate > 0) Context_.SampleRate = format.SampleRate;
            summary = SummarizeFormat(format);
        } else if (top && IdIs(chunk.Id, "data")) {
            // Only the first top-level data chunk is recorded, starting past its 8-byte (or
            // 24-byte Wave64) header. For example, a header at 36 puts the body at 44.
            if (!Audio_) Audio_ = {chunk.Offset + chunk.HeaderSize, chunk.Held};
            // Only a fact chunk met earlier in the walk counts here; one that comes after the data
            // chunk is still unset when that chunk is measured.
            const TDataLength length = MeasureData(chunk, Checks_.CurrentFormat(), Fact_);
            Checks_.Data(chunk, length);
            summary = SummarizeData(length);
        } else if (top && IdIs(chunk.Id, "fact")) {
            // The samples it counts, which a compressed data chunk's length comes from.
            const std::optional<std::uint32_t> count = ReadFactCount(body);
            // The first count is kept; later fact chunks are summarized but never replace it.
            if (!Fact_ && count) Fact_ = *count;
            summary = SummarizeFact(count);
        } else {
            summary = SummarizeChunk(chunk, body, Context_);
        }
        // Checks_ sees every chunk, special or not. The sink then gets Chunk before ChunkBytes,
        // which the tree sink needs, because its last node must still be the one just made.
        Checks_.Chunk(chunk);
        Sink_.Chunk(chunk, summary);
        Sink_.ChunkBytes(chunk, body);
    }

    void ListEnd(const TChunkHeaderView& list) override { Sink_.ListEnd(list); }

    // The first data chunk's body: where it starts and the bytes of it the file holds.
    std::optional<std::pair<std::uint64_t, std::uint64_t>> Audio_;

private:
    TChunkSink& Sink_;
    TWaveChecks& Checks_;
    TMetadataContext& Context_;
    // The first top-level fact chunk's sample count, passed to MeasureData for each data chunk
    // after it.
    std::optional<std::uint64_t> Fact_;
};

// The digest of the data chunk's bytes, read in pieces, against the MD5 chunk's.
void VerifyMd5(TStream& stream, const TMetadataContext& context,
               const std::optional<std::pair<std::uint64_t, std::uint64_t>>& audio, TFindingList& findings) {
    // The digest must be exactly 16 bytes. The message names what is absent: when a data chunk
    // exists, the MD5 chunk is missing; otherwise the data chunk is.
    if (context.Md5Digest.size() != 16 || !audio) {
        findings.Add(finding::Md5Missing, 0,
                     audio ? Tr("there is no MD5 chunk to check the audio against")
                           : Tr("there is no data chunk to check"));
        return;
    }
    TMd5 md5;
    // A 1 MiB buffer reused for every read, so memory stays flat however large the data chunk is.
    std::vector<std::uint8_t> piece(1 << 20);
    stream.Seek(static_cast<std::int64_t>(audio->first));
    for (std::uint64_t left = audio->second; left > 0;) {
        // Each read is at most 1 << 20 bytes, so the request always fits in an int32.
        const auto want = static_cast<std::int32_t>(std::min<std::uint64_t>(left, piece.size()));
        const std::int32_t got = stream.Read(piece.data(), want);
        // A short or failed read ends the loop, and the digest then covers only the bytes read so
        // far.
        if (got <= 0) break;
        md5.Update(piece.data(), static_cast<std::size_t>(got));
        left -= static_cast<std::uint64_t>(got);
    }
    const std::array<std::uint8_t, 16> digest = md5.Finish();
    const std::string computed = HexString(digest.data(), digest.size()),
                      stored = HexString(context.Md5Digest.data(), context.Md5Digest.size());
    // Both digests are compared as hex strings, the same form the finding's message shows.
    if (computed == stored)
        findings.Add(finding::Md5Match, context.Md5Offset,
                     Fill(Tr("the MD5 chunk's digest matches the audio's, {digest}"), {{"digest", stored}}));
    else
        findings.Add(finding::Md5Mismatch, context.Md5Offset,
                     Fill(Tr("the MD5 chunk says {stored}, but the audio's digest is {computed}: the audio changed "
                             "after the digest was made"),
                          {{"stored", stored}, {"computed", computed}}));
}

}  // namespace

TChunkAnalysis AnalyzeChunks(TStream& stream, TChunkSink& sink, TSearchHint hint, const TChunkOptions& options) {
    // A known hint is the search's own 64-bit result, whatever the file's size: a second
    // search of a large file would read it all again.
    if (!hint.Known) hint = {true, FindDataChunk(stream, 36, stream.Size())};
    // A negative DataLoc means the search found no "data", which leaves searchHit empty.
    std::optional<std::uint64_t> searchHit;
    if (hint.DataLoc >= 0) searchHit = static_cast<std::uint64_t>(hint.DataLoc);

    TFindingList findings;
    TWaveChecks checks(findings, searchHit);
    TChunkReader reader(stream);
    TMetadataContext context;
    // An explicit encoding in the options takes precedence over the system's legacy one.
    context.LegacyEncoding = options.TextEncoding.empty() ? SystemLegacyEncoding() : options.TextEncoding;
    PeekMetadata(reader, context);
    TAnalysisVisitor visitor(sink, checks, context);
    TChunkAnalysis analysis;
    analysis.Walk = WalkChunks(reader, visitor, findings);
    checks.Finish(analysis.Walk);
    // This runs after the walk, because the visitor records the data chunk's position only during
    // it.
    if (options.VerifyMd5) VerifyMd5(stream, context, visitor.Audio_, findings);
    CheckBroadcastRules(options.Rules, context, findings);
    analysis.Findings = findings.Take();
    // The context is moved last, after the MD5 check and the broadcast rules have read it.
    analysis.Metadata = std::move(context);
    return analysis;
}

}  // namespace sondrel
