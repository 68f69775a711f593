#pragma once
// The other chunks of broadcast files: cart (the radio cart), PEAK (each channel's peak),
// levl (the peak envelope's header), axml and chna (ADM), and MD5 (the audio's digest).
#include "analysis/common/SummaryBuilder.h"
#include "analysis/metadata/MetadataContext.h"
#include "analysis/walk/ChunkReader.h"
#include "analysis/walk/ChunkWalk.h"

namespace sondrel {

TChunkSummary SummarizeCart(TChunkBody& body, const TMetadataContext& context);
TChunkSummary SummarizePeak(TChunkBody& body, const TMetadataContext& context);
TChunkSummary SummarizeLevl(TChunkBody& body);
TChunkSummary SummarizeAxml(TChunkBody& body);
TChunkSummary SummarizeChna(TChunkBody& body);
// Keeps the digest in context, for --verify-md5.
TChunkSummary SummarizeMd5(const TChunkHeaderView& chunk, TChunkBody& body, TMetadataContext& context);

}  // namespace sondrel
