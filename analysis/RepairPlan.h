#pragma once
// What a repaired copy of a broken WAVE file changes, and how it is made from the original:
// only the header fields that the file's own bytes prove wrong, each change with its reason,
// every other byte kept. Planning reads the original and writes nothing.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "core/Exceptions.h"
#include "core/Stream.h"

namespace sondrel {

struct TRepairChange {
    std::uint64_t Offset = 0;  // of the field in the original
    // The change's parts for machine output, in English whatever the user reads:
    std::string Field;         // "RIFF size", "data size", "pad byte", ...
    std::string Before;        // "0", "4,294,967,295 (0xFFFFFFFF)", "none"
    std::string After;
    // Before and After as numbers, where the field holds one (a size, a count, a pad byte's
    // value); none for a form or a chunk's id, nor where there was no field ("none").
    std::optional<std::uint64_t> BeforeValue;
    std::optional<std::uint64_t> AfterValue;
    std::string Reason;        // "the copy ends at 1,764,044"
    // The whole change in the user's language, one sentence for each kind of change; in
    // English "RIFF size at 4: 0 -> 1,764,036 (the copy ends at 1,764,044)", the parts above.
    std::string Line;

    const std::string& Text() const { return Line; }
};

// A piece of the copy: bytes of the original, or bytes of its own (a changed field, an
// added pad byte or ds64 chunk).
struct TCopyPiece {
    std::uint64_t From = 0;           // in the original, for a piece of it
    std::uint64_t Length = 0;
    std::vector<std::uint8_t> Bytes;  // the piece's own bytes; empty for a piece of the original
    bool Own() const { return !Bytes.empty(); }
};

struct TRepairPlan {
    std::vector<TRepairChange> Changes;
    std::vector<TCopyPiece> Pieces;  // in the copy's order
    std::uint64_t CopySize = 0;
    std::uint64_t DataSize = 0;       // of the copy's data chunk, as its reader must take it
    std::uint64_t FramesDropped = 0;  // bytes of a part frame at the cut, left out
};

// A file that is not repaired, and why. Kind() is one short word for scripts.
class ERepairRefused : public Exception {
public:
    ERepairRefused(std::string kind, std::string reason) : Exception(std::move(reason)), Kind_(std::move(kind)) {}
    const std::string& Kind() const noexcept { return Kind_; }

private:
    std::string Kind_;
};

// Throws ERepairRefused when the file cannot be walked to its end, has no fmt or data chunk,
// a format with a zero rate or block size, is RIFX or Wave64, or has nothing to repair
// (kind "nothing-to-repair"); a read error throws as reading does.
TRepairPlan PlanRepair(TStream& original);
// The same, for a file whose "data" search has been done: its hit is taken, not searched for
// again (ChunkAnalysis.h).
struct TSearchHint;
TRepairPlan PlanRepair(TStream& original, const TSearchHint& hint);

}  // namespace sondrel
