// Arbitrary bytes from memory through the reader, the playing time, the report and its
// escaping for a terminal, and through the chunk walk and its text; the search for "data",
// by every kernel and split in two with tiny pieces, against the byte-by-byte answer; and
// the repair: its plan, the same from the map's walk as from a walk of its own, and the copy
// made from it in memory, checked byte for byte by the copy's check and read back as the
// repair reads it.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <functional>
#include <span>
#include <string>
#include <vector>

#include "analysis/common/TerminalEscape.h"
#include "analysis/map/ChunkMap.h"
#include "analysis/repair/CopyCheck.h"
#include "analysis/repair/RepairPlan.h"
#include "analysis/report/DataScan.h"
#include "analysis/report/Report.h"
#include "core/Stream.h"

namespace {

std::size_t ByteByByte(const std::uint8_t* data, std::size_t size, std::size_t from) {
    for (std::size_t i = from; i + 4 <= size; ++i)
        if (std::memcmp(data + i, "data", 4) == 0) return i;
    return size;
}

void CheckSearch(const std::uint8_t* data, std::size_t size) {
    static const auto kernels = sondrel::AvailableDataScanKernels();
    const std::size_t expected = ByteByByte(data, size, 0);
    for (const auto& kernel : kernels)
        if (kernel.Scan(data, size) != expected) __builtin_trap();

    // The first byte chooses the layout, so that every boundary meets every content.
    sondrel::TSearchPlan plan;
    const std::uint8_t shape = size ? data[0] : 0;
    plan.Piece = 4 + shape % 29;
    plan.Alone = 1 + shape / 8 % 64;
    plan.SplitFrom = 2;
    plan.Align = 1 + shape % 5;
    plan.Processors = 2;
    sondrel::TBytesStream stream(std::span<const std::uint8_t>(data, size));
    const std::int64_t found = sondrel::FindDataChunk(stream, 36, static_cast<std::int64_t>(size), nullptr, plan);
    const std::size_t fromStart = ByteByByte(data, size, 36);
    if (found != (fromStart == size ? -1 : static_cast<std::int64_t>(fromStart))) __builtin_trap();
}

void Report(std::span<const std::uint8_t> bytes) {
    sondrel::TBytesStream stream(bytes);
    try {
        const sondrel::TAnalysis analysis = sondrel::Analyze(stream);
        if (analysis.Lines.size() != 20) __builtin_trap();
        (void)sondrel::ReportText(analysis.Lines);
        // As sondrel-report prints them: no control byte left, so each line stays one line.
        for (const std::string& line : analysis.Lines)
            for (const char c : sondrel::EscapeForTerminal(line))
                if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) __builtin_trap();
    } catch (const sondrel::Exception&) {
        // The failures the program reports; anything else escapes and is a finding.
    }
}

// The walk never fails on bytes in memory, and its text never passes a control byte on.
void Walk(std::span<const std::uint8_t> bytes) {
    sondrel::TBytesStream stream(bytes);
    const sondrel::TChunkMap map = sondrel::MapChunks(stream);
    for (const sondrel::TFinding& finding : map.Findings)
        if (finding.Code.empty() || finding.Message.empty()) __builtin_trap();
    for (const std::string& line : sondrel::ChunkMapText(map))
        for (const char c : line)
            if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) __builtin_trap();
}

// Reads bytes in memory as the copy's check reads a file.
std::function<std::int32_t(std::uint64_t, void*, std::int32_t)> Reader(std::span<const std::uint8_t> bytes) {
    return [bytes](std::uint64_t at, void* buffer, std::int32_t count) -> std::int32_t {
        if (at >= bytes.size()) return 0;
        const auto n = static_cast<std::size_t>(
            std::min<std::uint64_t>(static_cast<std::uint64_t>(count), bytes.size() - at));
        std::memcpy(buffer, bytes.data() + at, n);
        return static_cast<std::int32_t>(n);
    };
}

// The copy a plan describes, made in memory; every piece of the original lies inside it, and
// the pieces make the planned size.
std::vector<std::uint8_t> CopyOf(std::span<const std::uint8_t> original, const sondrel::TRepairPlan& plan) {
    std::vector<std::uint8_t> copy;
    for (const sondrel::TCopyPiece& piece : plan.Pieces) {
        if (piece.Own()) {
            if (piece.Length != piece.Bytes.size()) __builtin_trap();
            copy.insert(copy.end(), piece.Bytes.begin(), piece.Bytes.end());
            continue;
        }
        if (piece.From > original.size() || piece.Length > original.size() - piece.From) __builtin_trap();
        copy.insert(copy.end(), original.begin() + static_cast<std::ptrdiff_t>(piece.From),
                    original.begin() + static_cast<std::ptrdiff_t>(piece.From + piece.Length));
    }
    if (copy.size() != plan.CopySize) __builtin_trap();
    return copy;
}

// A plan's changes and pieces, or its refusal, for comparing two plans.
std::string Outcome(sondrel::TStream& stream, const sondrel::TWalkedOriginal* walked, sondrel::TTailChoice tail) {
    try {
        const sondrel::TRepairPlan plan = walked ? sondrel::PlanRepair(stream, *walked, {tail})
                                                 : sondrel::PlanRepair(stream, {tail});
        std::string text = std::to_string(plan.CopySize) + " " + std::to_string(plan.DataSize) + "\n";
        for (const sondrel::TRepairChange& change : plan.Changes) text += change.Text() + "\n";
        for (const sondrel::TCopyPiece& piece : plan.Pieces)
            text += std::to_string(piece.From) + "+" + std::to_string(piece.Length) + " " +
                    std::string(piece.Bytes.begin(), piece.Bytes.end()) + "\n";
        return text;
    } catch (const sondrel::ERepairTail& asked) {
        const sondrel::TTailFacts& facts = asked.Facts();
        return asked.Reason() + std::string(facts.First.begin(), facts.First.end()) + facts.Look;
    } catch (const sondrel::ERepairRefused& refused) {
        return refused.Kind() + ": " + refused.Reason();
    }
}

// The window plans from its map's walk: the plan, or the refusal, that a walk of its own makes.
void SamePlanFromTheMap(std::span<const std::uint8_t> bytes) {
    sondrel::TBytesStream stream(bytes);
    sondrel::TWalkedOriginal walked;
    sondrel::TWalkResult walk;
    const sondrel::TChunkMap map = sondrel::MapChunks(stream, sondrel::TSearchHint{}, walked, walk);
    walked.Walked(walk, map.Findings);
    for (const sondrel::TTailChoice tail :
         {sondrel::TTailChoice::Ask, sondrel::TTailChoice::Drop, sondrel::TTailChoice::ExtendData})
        if (Outcome(stream, &walked, tail) != Outcome(stream, nullptr, tail)) __builtin_trap();
}

// The plan never fails but by refusing, and its copy is read as the repair reads it back:
// the map and, for a RIFF copy, the report.
void Repair(std::span<const std::uint8_t> bytes) {
    SamePlanFromTheMap(bytes);
    sondrel::TBytesStream stream(bytes);
    sondrel::TRepairPlan plan;
    try {
        plan = sondrel::PlanRepair(stream);
    } catch (const sondrel::ERepairRefused&) {
        return;
    } catch (const sondrel::Exception&) {
        __builtin_trap();  // bytes in memory are always readable: only a refusal stops the plan
    }
    if (plan.Changes.empty()) __builtin_trap();
    for (const sondrel::TRepairChange& change : plan.Changes)
        if (change.Field.empty() || change.Text().empty()) __builtin_trap();
    const std::vector<std::uint8_t> copy = CopyOf(bytes, plan);
    // The check that follows the copy as it is written finds this copy as planned.
    try {
        sondrel::TCopyCheck check(plan, {Reader(bytes), Reader(copy), [&copy] { return std::uint64_t{copy.size()}; }},
                                  "copy");
        check.Written(copy.size());
        check.Finish();
    } catch (const sondrel::Exception&) {
        __builtin_trap();
    }
    sondrel::TBytesStream copyStream(copy);
    const sondrel::TChunkMap map = sondrel::MapChunks(copyStream);
    if (map.Form != "RIFF") return;
    // The report reads its fixed places, which a copy need not hold (a chunk other than fmt
    // at 12): its refusal is the repair's refusal of the copy, as the original's is of it.
    try {
        sondrel::TBytesStream again(copy);
        (void)sondrel::Analyze(again);
    } catch (const sondrel::Exception&) {
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::span<const std::uint8_t> bytes(data, size);
    CheckSearch(data, size);
    Report(bytes);
    Walk(bytes);
    Repair(bytes);
    return 0;
}
