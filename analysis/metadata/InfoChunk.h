#pragma once
// A LIST/INFO tag: its name and its text, decoded by its encoding.
#include <string>

#include "analysis/common/SummaryBuilder.h"
#include "analysis/metadata/MetadataContext.h"
#include "analysis/walk/ChunkIds.h"
#include "analysis/walk/ChunkReader.h"
#include "analysis/walk/ChunkWalk.h"

namespace sondrel {

TChunkSummary SummarizeInfoTag(const TChunkHeaderView& chunk, TChunkBody& body, TMetadataContext& context);

// "title" for INAM, "artist" for IART, ...; "" for a tag no list names. In English, as the JSON
// names it; Tr gives the user's word.
const char* InfoTagName(const TChunkId& id);

// A CSET chunk: its code page, country, language and dialect; sets the encoding of the texts.
TChunkSummary SummarizeCset(TChunkBody& body, TMetadataContext& context);

}  // namespace sondrel
