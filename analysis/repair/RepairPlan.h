#pragma once
// What a repaired copy of a broken WAVE file changes, and how it is made from the original:
// only the header fields that the file's own bytes prove wrong, each change with its reason,
// every other byte kept. Planning reads the original and writes nothing.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "analysis/map/ChunkAnalysis.h"
#include "analysis/map/ChunkMap.h"
#include "analysis/walk/FormatChunk.h"
#include "core/Exceptions.h"
#include "core/Stream.h"

namespace sondrel {

struct TRepairChange {
    std::uint64_t Offset = 0;  // of the field in the original
    // The change's parts for machine output, in English whatever the user reads:
    std::string Field;   // "RIFF size", "data size", "pad byte", ...
    std::string Before;  // "0", "4,294,967,295 (0xFFFFFFFF)", "none"
    std::string After;
    // Before and After as numbers, where the field holds one (a size, a count, a pad byte's
    // value); none for a form or a chunk's id, nor where there was no field ("none").
    std::optional<std::uint64_t> BeforeValue;
    std::optional<std::uint64_t> AfterValue;
    std::string Reason;  // "the copy ends at 1,764,044"
    // The whole change in the user's language, one sentence for each kind of change; in
    // English "RIFF size at 4: 0 -> 1,764,036 (the copy ends at 1,764,044)", the parts above.
    std::string Line;

    const std::string& Text() const { return Line; }
};

// A piece of the copy: bytes of the original, or bytes of its own (a changed field, an
// added pad byte or ds64 chunk).
struct TCopyPiece {
    std::uint64_t From = 0;  // in the original, for a piece of it
    std::uint64_t Length = 0;
    std::vector<std::uint8_t> Bytes;  // the piece's own bytes; empty for a piece of the original
    bool Own() const { return !Bytes.empty(); }
};

// Bytes after a sound RIFF chunk are audio that a writer went on recording after its last
// header update, or bytes that a transfer or a tool appended: only the user can tell.
enum class TTailChoice {
    Ask,         // refuse with ERepairTail, which names both choices
    Drop,        // the copy ends where the RIFF chunk ends
    ExtendData,  // the data chunk, the last one, runs to the end of the file, whole frames only
};

struct TRepairOptions {
    TTailChoice Tail = TTailChoice::Ask;
};

struct TRepairPlan {
    std::vector<TRepairChange> Changes;
    std::vector<TCopyPiece> Pieces;  // in the copy's order
    std::uint64_t CopySize = 0;
    std::uint64_t DataSize = 0;           // of the copy's data chunk, as its reader must take it
    std::uint64_t FramesDropped = 0;      // bytes of a part frame at the cut, left out
    TTailChoice Tail = TTailChoice::Ask;  // what it was told of bytes after the RIFF chunk
};

// A file that is not repaired, and why. Kind() is one short word for scripts.
class ERepairRefused : public Exception {
public:
    ERepairRefused(std::string kind, std::string reason) : Exception(std::move(reason)), Kind_(std::move(kind)) {}
    const std::string& Kind() const noexcept { return Kind_; }

private:
    std::string Kind_;
};

// The kind of a refusal that is no failure: the sizes already agree with the file.
inline constexpr char kNothingToRepair[] = "nothing-to-repair";

// The bytes after the RIFF chunk, as the user is shown them to choose.
struct TTailFacts {
    std::uint64_t Offset = 0;  // the RIFF chunk's end
    std::uint64_t Length = 0;
    std::vector<std::uint8_t> First;  // up to 16 of them
    std::string Look;        // in the user's language: "text", "zeros", "another RIFF", ...; empty when none fits
    bool CanExtend = false;  // the data chunk is the RIFF chunk's last
};

// A refusal, kind "tail", until the user chooses what the bytes after the RIFF chunk are.
class ERepairTail : public ERepairRefused {
public:
    ERepairTail(std::string reason, TTailFacts facts)
        : ERepairRefused("tail", std::move(reason)), Facts_(std::move(facts)) {}
    const TTailFacts& Facts() const noexcept { return Facts_; }

private:
    TTailFacts Facts_;
};

// A file refused for bytes after its RIFF chunk: the facts the user answers from, and the
// copy that each answer makes (none where that answer is refused too).
struct TTailRepairs {
    TTailFacts Facts;
    std::optional<TRepairPlan> Drop, Extend;
};

// What a plan takes from the walk of the original, kept as the walk goes: handed to the walk
// as its sink (AnalyzeChunks, or MapChunks beside the map), then told the walk's result. The
// plan then reads of the original only the audio's end and what follows it: the headers
// again only where the RIFF chunk is too short to hold the first kHeadBytes.
class TWalkedOriginal final : public TChunkSink {
public:
    void Chunk(const TChunkHeaderView& chunk, const TChunkSummary& summary) override;
    void ChunkBytes(const TChunkHeaderView& chunk, TChunkBody& body) override;
    void Walked(const TWalkResult& walk, std::vector<TFinding> findings);

    TWalkResult Walk;
    std::vector<TFinding> Findings;     // by offset
    std::vector<TChunkHeaderView> Top;  // the top-level chunks, in file order
    std::optional<TFormat> Format;      // the first top-level fmt chunk's
    // The file's first bytes (the RIFF header, then where ds64 stands), as far as the RIFF
    // chunk holds them, kHeadBytes at most; and the first top-level fact chunk's first four.
    static constexpr std::size_t kHeadBytes = 48;
    std::vector<std::uint8_t> Head, FactCount;

private:
    bool FactSeen_ = false;
};

// Throws ERepairRefused when the file cannot be walked to its end, has no fmt or data chunk,
// a format with a zero rate or block size, is RIFX or Wave64, or has nothing to repair
// (kind "nothing-to-repair"); a read error throws as reading does.
TRepairPlan PlanRepair(TStream& original, const TRepairOptions& options = {});
// The same, for a file walked already: the walk is taken, not made again.
TRepairPlan PlanRepair(TStream& original, const TWalkedOriginal& walked, const TRepairOptions& options = {});

}  // namespace sondrel
