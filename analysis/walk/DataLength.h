#pragma once
// How long the audio in a data chunk is: counted in the whole frames (or blocks) the file
// holds, never in what a size that lies says, with the declared figure beside it.
#include <cstdint>
#include <optional>
#include <string>

#include "analysis/walk/ChunkWalk.h"
#include "analysis/walk/FormatChunk.h"

namespace sondrel {

struct TDataLength {
    bool HasFormat = false;  // a format came first, with a rate and a block align to count by
    TFormat::TUnit Unit = TFormat::TUnit::Frame;
    std::uint32_t UnitBytes = 0;  // the block align
    std::uint32_t Rate = 0;
    std::uint64_t HeldBytes = 0;  // of the data, as the walk takes it
    bool Short = false;           // the file holds less than the size says
    bool Placeholder = false;     // ... because the size was never filled in
    std::uint64_t Units = 0;      // whole frames or blocks held
    std::uint64_t Leftover = 0;   // bytes after the last whole one

    bool Known = false;  // Frames is the audio's length
    std::uint64_t Frames = 0;
    const char* Source = "";     // "size", "fact" or "blocks": what the length comes from
    bool DeclaredKnown = false;  // what the size (or fact) says, where the file holds less
    std::uint64_t DeclaredFrames = 0;
    bool DeclaredByFact = false;  // ... by the fact chunk, not the data size
};

TDataLength MeasureData(const TChunkHeaderView& chunk, const TFormat* format, std::optional<std::uint64_t> factSamples);

// "11,025 frames, 0.250 s" (the time only with a rate), in the user's language.
std::string FramesAndTime(std::uint64_t frames, std::uint32_t rate);
// Seconds with three decimals, cut, not rounded: "0.250".
std::string Seconds(std::uint64_t frames, std::uint32_t rate);

}  // namespace sondrel
