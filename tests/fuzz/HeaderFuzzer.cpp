// Arbitrary bytes from memory through the reader, the playing time, the report and its
// escaping for a terminal, and through the chunk walk and its text.
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

#include "analysis/ChunkMap.h"
#include "analysis/Report.h"
#include "analysis/TerminalEscape.h"
#include "core/Stream.h"

namespace {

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
    Report(bytes);
    Walk(bytes);
    return 0;
}
