#pragma once
// Bytes as a classic hex dump, for a view of a file's bytes: each line the offset of its first
// byte in hex, sixteen bytes in hex (a gap after the eighth), and the same bytes as text.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace sondrel {

// Bytes of a dump to mark, counted from its first byte; Tag says how (the caller's own).
struct THexRange {
    std::size_t First = 0;
    std::size_t Count = 0;
    int Tag = 0;
};

// Where a marked range shows: Length characters from Column of line Line, once among the hex
// digits and once in the text, on each line the range reaches.
struct THexSpan {
    int Line = 0;
    int Column = 0;
    int Length = 0;
    int Tag = 0;
};

struct THexDump {
    std::vector<std::string> Lines;
    std::vector<THexSpan> Spans;
};

// The offset column's width: 8 hex digits, more for offsets past 4 GiB.
int HexOffsetDigits(std::uint64_t LargestOffset);

// Bytes, the first of them at file offset Offset. The text shows printable ASCII as it is and
// every other byte as '.', so that no byte of a file can garble the view.
THexDump HexDump(std::uint64_t Offset, const std::vector<std::uint8_t>& Bytes, const std::vector<THexRange>& Marks,
                 int OffsetDigits = 8);

}  // namespace sondrel
