#pragma once
// An ID3v2 tag in a WAV file's "id3 " chunk: its version and the common text frames (title,
// artist, album, track, year, comment) in their encodings.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "analysis/common/SummaryBuilder.h"
#include "analysis/walk/ChunkReader.h"

namespace sondrel {

struct TId3Frame {
    std::string Id;        // "TIT2", or v2.2's "TT2"
    std::string Name;      // "title", ... in English, as the JSON names it
    std::string Encoding;  // "ISO-8859-1", "UTF-16", "UTF-16BE", "UTF-8"
    std::string Text;      // UTF-8
};

struct TId3Tag {
    bool Valid = false;  // "ID3" and a version from 2 to 4
    int Major = 0, Revision = 0;
    bool Unsynchronised = false;
    std::vector<TId3Frame> Frames;  // the common ones, in file order
    std::string Problem;            // what was not read, and why ("" when all was), in the user's language
};

TId3Tag ReadId3(const std::vector<std::uint8_t>& bytes);
// A text frame's bytes, its first the encoding, as UTF-8; encoding says which it was.
std::string Id3Text(const std::uint8_t* bytes, std::size_t size, std::string& encoding);

TChunkSummary SummarizeId3(TChunkBody& body);

}  // namespace sondrel
