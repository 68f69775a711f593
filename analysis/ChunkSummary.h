#pragma once
// The one-line summaries of the chunks people look for, from bounded reads: never the audio.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "analysis/ChunkWalk.h"
#include "analysis/DataLength.h"
#include "analysis/FormatChunk.h"
#include "analysis/MetadataContext.h"

namespace sondrel {

struct TSummaryField {
    enum TKind {
        Number,   // Value
        String,   // Text: the bytes as the file holds them
        Decimal,  // Text: the digits ("10.000", "-23.00")
        Utf8,     // Text: text decoded to UTF-8
        Null,     // no value: a field the file marks unset
        TextList,    // Items: UTF-8 texts, in order
        RecordList,  // Records: one object of fields each
    } Kind = Number;
    std::string Name;  // as the JSON names it: "channels", "sample_rate", ...
    std::uint64_t Value = 0;
    std::string Text;
    std::vector<std::string> Items;
    std::vector<std::vector<TSummaryField>> Records;
};

struct TChunkSummary {
    std::string Text;  // "" for none; bytes from the file stand as they are
    std::vector<TSummaryField> Fields;
    // Rows under the chunk's own, one field each ("originator: Someone"), in UTF-8 or the
    // file's bytes: the map's text and the window's tree show them under the chunk.
    std::vector<std::string> Rows;
};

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
