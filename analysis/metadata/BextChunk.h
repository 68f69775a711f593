#pragma once
// The broadcast extension chunk (bext): every field, from one bounded read.
#include "analysis/common/SummaryBuilder.h"
#include "analysis/metadata/MetadataContext.h"
#include "analysis/walk/ChunkReader.h"

namespace sondrel {

// The fixed part's fields, by offset and width: description, originator, its reference, date,
// time, time reference, version, UMID, five loudness values of 2, 180 reserved; then the
// coding history, up to its first NUL.
namespace bext {
struct TField {
    std::size_t At, Width;
};
inline constexpr TField kDescription{0, 256}, kOriginator{256, 32}, kReference{288, 32}, kDate{320, 10}, kTime{330, 8},
    kTimeReference{338, 8}, kVersion{346, 2}, kUmid{348, 64}, kLoudness{412, 10}, kReserved{422, 180};
inline constexpr std::size_t kHistory = 602;
}  // namespace bext

TChunkSummary SummarizeBext(TChunkBody& body, TMetadataContext& context);

// A version 2 loudness field, hundredths as a signed 16-bit number: "-23.00"; "" for 0x7FFF,
// which marks it unset.
std::string LoudnessText(std::uint16_t raw);

}  // namespace sondrel
