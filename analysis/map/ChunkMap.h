#pragma once
// The chunk map: a second reading of a file, chunk by chunk, beside the twenty-line report,
// and the findings where the file's structure is at fault or the two readings disagree.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "analysis/common/Finding.h"
#include "analysis/metadata/MetadataContext.h"
#include "core/Exceptions.h"
#include "core/Stream.h"

namespace sondrel {

struct TSearchHint;  // ChunkAnalysis.h

const char* SeverityName(TSeverity Severity);  // "error", "warning", "info"
// The same word in the user's language, for people: the map's text and the window's list.
const char* SeverityText(TSeverity Severity);

// The bytes the map keeps of each chunk for a view of them: its header and this many of its
// body's first bytes, for the first kPreviewChunks chunks in file order only, so that a file
// of millions of chunks costs no more memory than one of thousands.
inline constexpr std::size_t kPreviewBodyBytes = 256;
inline constexpr std::size_t kPreviewChunks = 4096;

// One chunk as the map shows it.
struct TChunkNode {
    std::uint64_t Offset = 0;          // of its 8-byte header
    std::string Id;                    // the four id bytes as they are (may hold any byte)
    std::uint64_t Size = 0;            // declared size (a ds64 size where RF64/BW64 says 0xFFFFFFFF)
    std::string Summary;               // the one-line summary ("" for none)
    std::vector<std::string> Rows;     // its fields, a row each ("originator: Someone"), under it
    std::vector<TChunkNode> Children;  // a LIST's sub-chunks

    // Beyond the agreed fields:
    std::string ListType;          // "WAVE", "INFO", ... for RIFF and LIST chunks, "" otherwise
    bool PadByte = false;          // an odd size, followed by its pad byte
    bool OutsideRiff = false;      // starts at or after the RIFF chunk's declared end
    std::uint32_t HeaderSize = 8;  // 24 in Wave64: a GUID and a 64-bit size
    bool Wave64 = false;           // that header, whose size counts the header itself
    std::uint64_t Declared = 0;    // the size field as the header holds it, whatever Size takes
    std::uint64_t Held = 0;        // the body's bytes the file holds
    // The header, then up to kPreviewBodyBytes of the body, as the file holds them; empty
    // for the chunks after the first kPreviewChunks.
    std::vector<std::uint8_t> Preview;
};

// Chunks holds the RIFF chunk itself first (its Children are the chunks inside it, its
// ListType the form type), then any chunk found after the RIFF chunk's declared end.
struct TChunkMap {
    std::string Form;                // "RIFF", "RF64", "BW64", "RIFX" or the bytes found
    std::vector<TChunkNode> Chunks;  // top-level chunks, in file order
    std::vector<TFinding> Findings;  // by offset
    std::uint64_t FileSize = 0;      // sets the width of the text's columns
    // What the metadata chunks said, so that a view can apply a set of broadcast rules
    // (BroadcastRules.h) without reading the file again.
    std::shared_ptr<const TMetadataContext> Metadata;
};

// Walks the file (opened read-only with core's TFileStream); open/read failures throw
// sondrel::Exception subclasses whose Message() names the file.
TChunkMap MapChunks(const std::string& Path);
TChunkMap MapChunks(TStream& Stream);
// With the report's search result for "data", which the walk then does not search for again.
TChunkMap MapChunks(TStream& Stream, const TSearchHint& Hint);
// The same walk, each chunk handed to Also as well, and the walk's result left in Walk: one
// walk for the map and for another reader of it (the repair plan's TWalkedOriginal).
class TChunkSink;
struct TWalkResult;
TChunkMap MapChunks(TStream& Stream, const TSearchHint& Hint, TChunkSink& Also, TWalkResult& Walk);

// Exactly the lines `sondrel-report --chunks` prints after the twenty report lines and the
// blank line: the map (ids escaped like the plain report output) and the findings, or the
// line saying there are none. No line ends; the caller joins them ("\n", or CR LF on Windows).
std::vector<std::string> ChunkMapText(const TChunkMap& Map);

// The innermost chunk whose header or body holds Offset: what a finding at Offset is about.
// The first top-level chunk (the RIFF chunk) when none is nearer; null when there is none.
const TChunkNode* ChunkHolding(const TChunkMap& Map, std::uint64_t Offset);

// True when a finding is an error: `--check` fails on it.
bool HasErrorFinding(const std::vector<TFinding>& Findings);

}  // namespace sondrel
