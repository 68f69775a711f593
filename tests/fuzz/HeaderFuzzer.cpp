// Arbitrary bytes from memory through the reader, the playing time and the report.
#include <cstddef>
#include <cstdint>
#include <span>

#include "analysis/Report.h"
#include "core/Stream.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    sondrel::TBytesStream stream(std::span<const std::uint8_t>(data, size));
    try {
        const sondrel::TAnalysis analysis = sondrel::Analyze(stream);
        if (analysis.Lines.size() != 20) __builtin_trap();
        (void)sondrel::ReportText(analysis.Lines);
    } catch (const sondrel::Exception&) {
        // The failures the program reports; anything else escapes and is a finding.
    }
    return 0;
}
