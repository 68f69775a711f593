#pragma once
// Markers and regions: the cue chunk's points, and the labl, note and ltxt chunks of a
// LIST/adtl, joined to the cue points they name.
#include "analysis/common/SummaryBuilder.h"
#include "analysis/metadata/MetadataContext.h"
#include "analysis/walk/ChunkIds.h"
#include "analysis/walk/ChunkReader.h"

namespace sondrel {

// Keeps the points in context for the labels that follow.
TChunkSummary SummarizeCue(TChunkBody& body, TMetadataContext& context);
// labl, note and ltxt, inside a LIST/adtl.
TChunkSummary SummarizeAdtl(const TChunkId& id, TChunkBody& body, const TMetadataContext& context);

}  // namespace sondrel
