#pragma once
// The one-line summaries of the chunks people look for, from bounded reads: never the audio.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "analysis/common/SummaryBuilder.h"
#include "analysis/metadata/MetadataContext.h"
#include "analysis/walk/ChunkWalk.h"
#include "analysis/walk/DataLength.h"
#include "analysis/walk/FormatChunk.h"

namespace sondrel {

TChunkSummary SummarizeFormat(const TFormat& format);
// The data chunk: its frames and duration when a format came before it.
TChunkSummary SummarizeData(const TDataLength& length);
// A fact chunk's count of samples, none where it holds less than 4 bytes: read once, for its
// summary and for the data's length.
std::optional<std::uint32_t> ReadFactCount(TChunkBody& body);
TChunkSummary SummarizeFact(std::optional<std::uint32_t> count);
// Every other chunk (fmt and data aside); context holds what earlier chunks said.
TChunkSummary SummarizeChunk(const TChunkHeaderView& chunk, TChunkBody& body, TMetadataContext& context);

}  // namespace sondrel
