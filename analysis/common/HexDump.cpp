/*
 * Builds each line of the dump as a string of fixed layout, then turns every marked range into
 * spans on those lines. The same column functions place both the characters and the spans, so the
 * two always agree.
 */
#include "analysis/common/HexDump.h"

#include <algorithm>

namespace sondrel {

namespace {

// Bytes per line; the split of marks into spans also relies on it.
constexpr std::size_t kPerLine = 16;
constexpr char kDigits[] = "0123456789ABCDEF";

// The columns of byte i of a line, after an offset of `digits` characters and two spaces.
int HexColumn(int digits, std::size_t i) { return digits + 2 + static_cast<int>(3 * i + (i >= 8 ? 1 : 0)); }
// With 8 offset digits, byte 0's hex is at column 10 and byte 8's at 35 (after the gap).
// HexColumn(8, 16) is 59, so the text starts at 60 and a full line is 76 characters.
int TextColumn(int digits, std::size_t i) { return HexColumn(digits, kPerLine) + 1 + static_cast<int>(i); }

}  // namespace

// Adds one digit for each further 4 bits the offset needs, up to 16. For example, 0x100000000 >>
// 32 is 1, giving 9 digits.
int HexOffsetDigits(std::uint64_t LargestOffset) {
    int digits = 8;
    while (digits < 16 && (LargestOffset >> (4 * digits)) != 0) ++digits;
    return digits;
}

THexDump HexDump(std::uint64_t Offset, const std::vector<std::uint8_t>& Bytes, const std::vector<THexRange>& Marks,
                 int OffsetDigits) {
    THexDump dump;
    for (std::size_t start = 0; start < Bytes.size(); start += kPerLine) {
        const std::size_t count = std::min(kPerLine, Bytes.size() - start);
        // A short last line keeps its text where a full line's is.
        std::string line(static_cast<std::size_t>(TextColumn(OffsetDigits, count)), ' ');
        const std::uint64_t at = Offset + start;
        for (int d = 0; d < OffsetDigits; ++d)
            line[static_cast<std::size_t>(d)] = kDigits[(at >> (4 * (OffsetDigits - 1 - d))) & 15];
        for (std::size_t i = 0; i < count; ++i) {
            const std::uint8_t byte = Bytes[start + i];
            const auto hex = static_cast<std::size_t>(HexColumn(OffsetDigits, i));
            line[hex] = kDigits[byte >> 4];
            line[hex + 1] = kDigits[byte & 15];
            line[static_cast<std::size_t>(TextColumn(OffsetDigits, i))] = byte >= 0x20 && byte < 0x7F
                                                                              ? static_cast<char>(byte)
                                                                              : '.';
        }
        dump.Lines.push_back(std::move(line));
    }
    for (const THexRange& mark : Marks) {
        // Clamps a mark to the bytes shown, so a mark running past the end is cut and one with
        // Count 0 gives no spans.
        const std::size_t end = std::min(Bytes.size(), mark.First + mark.Count);
        for (std::size_t first = mark.First; first < end;) {
            const std::size_t lineStart = first - first % kPerLine;
            const std::size_t last = std::min(end, lineStart + kPerLine) - 1;
            const int line = static_cast<int>(first / kPerLine);
            const std::size_t a = first - lineStart, b = last - lineStart;
            // The hex span runs from byte a's first digit to byte b's second digit, so it covers
            // the spaces and the mid-line gap between them.
            dump.Spans.push_back({line, HexColumn(OffsetDigits, a),
                                  HexColumn(OffsetDigits, b) + 2 - HexColumn(OffsetDigits, a), mark.Tag});
            dump.Spans.push_back({line, TextColumn(OffsetDigits, a), static_cast<int>(b - a + 1), mark.Tag});
            first = last + 1;
        }
    }
    return dump;
}

}  // namespace sondrel
