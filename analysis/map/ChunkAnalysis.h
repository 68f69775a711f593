#pragma once
// The walk, the summaries and every finding together, handed to a sink as the walk goes: the
// map as a tree (MapChunks) and the report tool's output as it is written both start here.
#include <cstdint>
#include <string>
#include <vector>

#include "analysis/map/ChunkSummary.h"
#include "analysis/metadata/BroadcastRules.h"
#include "analysis/walk/ChunkWalk.h"
#include "core/Stream.h"

namespace sondrel {

class TChunkSink {
public:
    virtual ~TChunkSink() = default;
    virtual void Chunk(const TChunkHeaderView& chunk, const TChunkSummary& summary) = 0;
    // Right after Chunk: the chunk's own bytes, for a sink that keeps some. Body reads its
    // header and its body, never past the chunk's end.
    virtual void ChunkBytes(const TChunkHeaderView& chunk, TChunkBody& body) {
        (void)chunk;
        (void)body;
    }
    virtual void ListEnd(const TChunkHeaderView& list) { (void)list; }
};

// What the report found at or after 36 for "data", when the caller knows it already: the
// search is then not run again.
struct TSearchHint {
    bool Known = false;
    std::int64_t DataLoc = -1;  // -1: no "data" at or after 36
};

// How the metadata chunks are read.
struct TChunkOptions {
    // The legacy code page for texts that neither name their encoding nor are UTF-8
    // ("CP932"); "" for the system's (core's SystemLegacyEncoding).
    std::string TextEncoding;
    // Reads the whole data chunk to check an MD5 chunk's digest against it.
    bool VerifyMd5 = false;
    // The broadcast rules whose findings are added (prefixed "ebu-", "fadgi-").
    TRuleSet Rules = TRuleSet::None;
};

struct TChunkAnalysis {
    TWalkResult Walk;
    TMetadataContext Metadata;       // what the metadata chunks said, for rules applied later
    std::vector<TFinding> Findings;  // by offset
};

TChunkAnalysis AnalyzeChunks(TStream& stream, TChunkSink& sink, TSearchHint hint = {},
                             const TChunkOptions& options = {});

}  // namespace sondrel
