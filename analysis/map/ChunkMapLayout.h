#pragma once
// The chunk map as text for an 80-column terminal: aligned columns, nesting by indentation,
// every byte from the file escaped. Used line by line as the walk goes, and for a whole map.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "analysis/map/ChunkMap.h"

namespace sondrel {

class TChunkMapLayout {
public:
    // The offset column is as wide as the file's size needs, and the size column too, or
    // as the largest size shown when that is wider: a placeholder of 4,294,967,295 in a
    // small file stays in its column.
    explicit TChunkMapLayout(std::uint64_t fileSize, std::uint64_t largestSize = 0);

    std::string Heading() const;
    // Appends a chunk's row to out, and more lines when its summary does not fit beside it,
    // each ended by '\n'. A chunk after the RIFF chunk's end is marked so in its summary.
    void AppendChunk(std::string& out, int depth, std::uint64_t offset, std::string_view id, std::uint64_t size,
                     std::string_view summary, bool outsideRiff) const;
    // Appends one of a chunk's field rows, under its summary, wrapped like it.
    void AppendRow(std::string& out, std::string_view row) const;

private:
    std::size_t OffsetWidth_;
    std::size_t SizeWidth_;
};

// "severity code at OFFSET: message", wrapped to 80 columns.
std::vector<std::string> FindingLines(const TFinding& finding);
std::string NoFindingsLine();

// The summary text with the marks the map adds (a chunk after the RIFF chunk's end).
std::string MapSummary(std::string_view summary, bool outsideRiff);

}  // namespace sondrel
