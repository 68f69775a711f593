#pragma once
// The findings about a WAVE file's chunks, and where the report's fixed reading and the walk
// disagree. Fed every chunk in walk order; holds a few values, never the chunks.
#include <cstdint>
#include <optional>
#include <string>

#include "analysis/walk/ChunkWalk.h"
#include "analysis/walk/DataLength.h"
#include "analysis/walk/FindingList.h"
#include "analysis/walk/FormatChunk.h"

namespace sondrel {

class TWaveChecks {
public:
    // searchHit: the first "data" at or after 36, the report's data loc; none when absent.
    TWaveChecks(TFindingList& findings, std::optional<std::uint64_t> searchHit)
        : Findings_(findings), SearchHit_(searchHit) {}

    void Chunk(const TChunkHeaderView& chunk);
    // The first fmt chunk among the top-level ones.
    void Format(const TChunkHeaderView& chunk, const TFormat& format);
    // The first data chunk among the top-level ones, measured.
    void Data(const TChunkHeaderView& chunk, const TDataLength& length);
    // The format found so far, if any: the data chunk's summary needs it.
    const TFormat* CurrentFormat() const { return FmtOffset_ ? &Format_ : nullptr; }
    void Finish(const TWalkResult& walk);

    // A chunk of the RIFF form itself: inside the RIFF chunk, or after its end.
    static bool IsTopLevel(const TChunkHeaderView& chunk) { return chunk.Depth == 1 || chunk.OutsideRiff; }

private:
    struct TPlace {
        std::string Id;
        std::uint64_t Offset = 0;
        bool InHeader = false;
    };

    void Once(const TChunkHeaderView& chunk);
    void FormatFields(const TChunkHeaderView& chunk, const TFormat& f);
    void BlockByteRate(std::uint64_t body, const TFormat& f);
    void ReportAndWalk(bool cutBeforeData);

    TFindingList& Findings_;
    std::optional<std::uint64_t> SearchHit_;
    std::optional<TPlace> HitPlace_;  // the innermost chunk that holds the search hit
    std::optional<TPlace> ChunkAt12_;
    std::optional<std::uint64_t> FmtOffset_, DataOffset_;
    TFormat Format_;
    std::uint64_t DataSize_ = 0, DataEnd_ = 0;
    TDataLength DataLength_;
    bool DataBeforeFmt_ = false, DataPad_ = false, Fact_ = false;
    std::uint64_t AfterDataCount_ = 0, AfterDataFirst_ = 0;
    std::string AfterDataNames_;
    std::uint64_t FirstOnce_[16] = {};  // the first offset + 1 of each once-only id
};

}  // namespace sondrel
