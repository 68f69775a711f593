// Arbitrary bytes from memory through the reader, the playing time, the report and its
// escaping for a terminal, and through the chunk walk and its text; and the search for
// "data", by every kernel and split in two with tiny pieces, against the byte-by-byte answer.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <span>
#include <string>

#include "analysis/ChunkMap.h"
#include "analysis/DataScanKernels.h"
#include "analysis/Report.h"
#include "analysis/TerminalEscape.h"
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

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::span<const std::uint8_t> bytes(data, size);
    CheckSearch(data, size);
    Report(bytes);
    Walk(bytes);
    return 0;
}
