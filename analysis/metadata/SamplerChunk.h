#pragma once
// What samplers read: the smpl chunk (unity note, tuning, SMPTE offset, loops), inst (note,
// tuning, gain, key and velocity ranges) and acid (one-shot or loop, root note, beats, meter,
// tempo).
#include <cstdint>
#include <string>

#include "analysis/common/SummaryBuilder.h"
#include "analysis/metadata/MetadataContext.h"
#include "analysis/walk/ChunkReader.h"

namespace sondrel {

TChunkSummary SummarizeSmpl(TChunkBody& body, const TMetadataContext& context);
TChunkSummary SummarizeInst(TChunkBody& body);
TChunkSummary SummarizeAcid(TChunkBody& body);

// A MIDI note's name, 60 as C4: "C4", "F#-1", "G9"; "" past 127.
std::string NoteName(std::uint32_t note);

}  // namespace sondrel
