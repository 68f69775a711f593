#pragma once
// The walk over a file's chunks. One loop reads each chunk header and hands it to a visitor,
// which may read inside that chunk but never past its end; the walk alone moves on to the
// next header and over the pad byte. Offsets are true 64-bit file offsets and sizes are
// unsigned, unlike the report's signed 32-bit values.
#include <cstdint>
#include <string>

#include "analysis/ChunkReader.h"
#include "analysis/FindingCodes.h"
#include "analysis/HeaderInfo.h"

namespace sondrel {

struct TChunkHeaderView {
    std::uint64_t Offset = 0;        // of the 8-byte header
    TChunkId Id{};
    std::uint32_t DeclaredSize = 0;  // as the header says
    std::uint64_t Size = 0;          // the ds64 size where RF64/BW64 says 0xFFFFFFFF
    std::uint64_t BodyEnd = 0;       // Offset + 8 + Size: may lie past the file's end
    bool PadByte = false;            // an odd size, and the walk steps over a pad byte
    int Depth = 0;                   // 0: the RIFF chunk and chunks after its end; 1 inside it
    bool IsList = false;             // RIFF or LIST: a list type, then sub-chunks
    TChunkId ListType{};
    TChunkId ParentType{};           // "WAVE", "INFO", ...; zeros at depth 0
    bool OutsideRiff = false;        // starts at or after the RIFF chunk's declared end
};

class TChunkVisitor {
public:
    virtual ~TChunkVisitor() = default;
    // Called for every chunk in file order, a list before its sub-chunks.
    virtual void Chunk(const TChunkHeaderView& chunk, TChunkBody& body) = 0;
    // After the last sub-chunk of a RIFF or LIST chunk.
    virtual void ListEnd(const TChunkHeaderView& list) { (void)list; }
};

struct TWalkResult {
    std::string Form;      // the first four bytes (fewer in a shorter file)
    bool Walked = false;   // RIFF, RF64 or BW64 with its form type
    bool Wave = false;     // ... and the form type is WAVE
    std::uint64_t RiffEnd = 0;
    std::uint64_t FileSize = 0;
};

// Walks the whole file; the frame's and the walk's own findings go to findings.
TWalkResult WalkChunks(TChunkReader& reader, TChunkVisitor& visitor, TFindingList& findings);

// Ids compared with four characters.
bool IdIs(const TChunkId& id, const char* four);
std::string IdBytes(const TChunkId& id);

}  // namespace sondrel
