#pragma once
// The walk over a file's chunks. One loop reads each chunk header and hands it to a visitor,
// which may read inside that chunk but never past its end; the walk alone moves on to the
// next header and over the pad byte. Offsets are true 64-bit file offsets and sizes are
// unsigned, unlike the report's signed 32-bit values.
#include <cstdint>
#include <string>

#include "analysis/common/ChunkId.h"
#include "analysis/walk/ChunkIds.h"
#include "analysis/walk/ChunkReader.h"
#include "analysis/walk/FindingList.h"

namespace sondrel {

struct TChunkHeaderView {
    std::uint64_t Offset = 0;        // of the header
    std::uint32_t HeaderSize = 8;    // 24 in Wave64: a GUID and a 64-bit size
    TChunkId Id{};                   // in Wave64, the GUID's first four bytes
    std::uint32_t DeclaredSize = 0;  // as the header says (Wave64: its low 32 bits)
    std::uint64_t Declared64 = 0;    // Wave64's 64-bit size field, which counts the header
    bool Wave64 = false;             // a Wave64 header: a GUID, then that 64-bit size
    bool FromDs64 = false;           // Size is ds64's
    std::uint64_t Size = 0;          // the size taken: ds64's where RF64/BW64 says 0xFFFFFFFF, the
                                     // true size where a plain RIFF's data went past 4 GiB
    std::uint64_t BodyEnd = 0;       // Offset + HeaderSize + Size: may lie past the file's end
    std::uint64_t Held = 0;          // the body's bytes the file holds, as the walk takes them
    bool Placeholder = false;        // a size the writer never filled in: the body runs to the file's end
    bool Wrapped = false;            // a 32-bit size that went past 4 GiB, taken as the true size
    bool PadByte = false;            // an odd size, and the walk steps over a pad byte
    int Depth = 0;                   // 0: the RIFF chunk and chunks after its end; 1 inside it
    bool IsList = false;             // RIFF or LIST: a list type, then sub-chunks
    TChunkId ListType{};
    TChunkId ParentType{};     // "WAVE", "INFO", ...; zeros at depth 0
    bool OutsideRiff = false;  // starts at or after the RIFF chunk's declared end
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
    std::string Form;     // the first four bytes (fewer in a shorter file), or "Wave64"
    bool Walked = false;  // RIFF, RF64, BW64 or Wave64 with its form type
    bool Wave = false;    // ... and the form type is WAVE
    std::uint64_t RiffEnd = 0;
    std::uint64_t FileSize = 0;
    bool Cut = false;  // the file ends inside a chunk or a chunk header: it was cut short
};

// Walks the whole file; the frame's and the walk's own findings go to findings.
TWalkResult WalkChunks(TChunkReader& reader, TChunkVisitor& visitor, TFindingList& findings);

}  // namespace sondrel
