#pragma once
// The one-line summaries of the chunks people look for, from bounded reads: never the audio.
#include <cstdint>
#include <string>
#include <vector>

#include "analysis/ChunkWalk.h"
#include "analysis/DataLength.h"
#include "analysis/FormatChunk.h"

namespace sondrel {

struct TSummaryField {
    enum TKind { Number, String, Decimal } Kind = Number;
    std::string Name;  // as the JSON names it: "channels", "sample_rate", ...
    std::uint64_t Value = 0;
    std::string Text;  // the bytes for String, the digits for Decimal ("10.000")
};

struct TChunkSummary {
    std::string Text;  // "" for none; bytes from the file stand as they are
    std::vector<TSummaryField> Fields;
};

TChunkSummary SummarizeFormat(const TFormat& format);
// The data chunk: its frames and duration when a format came before it.
TChunkSummary SummarizeData(const TDataLength& length);
// Every other chunk (fmt and data aside).
TChunkSummary SummarizeChunk(const TChunkHeaderView& chunk, TChunkBody& body);

}  // namespace sondrel
