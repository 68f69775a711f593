#pragma once
// The iXML chunk of field recorders: project, scene, take, tape, note, the timecode rate and
// timestamp, the tracks' names. A bounded reader of just those elements: no entities beyond
// XML's own five and character references, no DTD, no network, limits on size and depth.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "analysis/common/SummaryBuilder.h"
#include "analysis/metadata/MetadataContext.h"
#include "analysis/walk/ChunkReader.h"

namespace sondrel {

struct TIxml {
    std::string Project, Scene, Take, Tape, Note, TimecodeRate, TimecodeFlag;
    std::optional<std::uint64_t> Timestamp;  // samples since midnight
    std::uint32_t TimestampRate = 0;         // its own rate, 0 when it names none
    std::vector<std::string> Tracks;         // names, in order
};

// Never throws; what it cannot read it leaves empty.
TIxml ReadIxml(std::string_view xml);

TChunkSummary SummarizeIxml(TChunkBody& body, TMetadataContext& context);

}  // namespace sondrel
