#pragma once
// The broadcast extension chunk (bext): every field, from one bounded read.
#include "analysis/walk/ChunkReader.h"
#include "analysis/common/SummaryBuilder.h"
#include "analysis/metadata/MetadataContext.h"

namespace sondrel {

TChunkSummary SummarizeBext(TChunkBody& body, TMetadataContext& context);

// A version 2 loudness field, hundredths as a signed 16-bit number: "-23.00"; "" for 0x7FFF,
// which marks it unset.
std::string LoudnessText(std::uint16_t raw);

}  // namespace sondrel
