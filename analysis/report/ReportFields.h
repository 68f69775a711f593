#pragma once
// Where each of the twenty report lines comes from: which of the bytes the report reads, or
// how it is worked out from the other lines. Kept as data, so that a view lays it out beside
// the bytes and the tests hold it to the report.
#include <cstdint>
#include <string>
#include <vector>

#include "analysis/report/Report.h"

namespace sondrel {

enum class TFieldSource {
    Block,       // bytes of the first 36, Offset from the file's start
    DataHeader,  // bytes of the 8 at the data loc, Offset from there
    FileLength,  // the file's length
    DataSearch,  // where the search for "data" stopped
    Derived,     // worked out from the lines in From
};

// How a field's bytes read: four bytes as text up to the first NUL, or a signed
// little-endian number.
enum class TFieldType { None, Id, Int16, Int32 };

struct TReportField {
    int Line = 0;           // 1 to 20, as the report numbers its lines
    const char* Name = "";  // what the line gives, in plain words
    TFieldSource Source = TFieldSource::Derived;
    int Offset = 0;  // Block, DataHeader: of the field's first byte
    int Length = 0;  // its bytes; 0 where the line comes from none
    TFieldType Type = TFieldType::None;
    const char* How = "";   // how the bytes read, or the formula in the other lines' names
    std::vector<int> From;  // Derived: the lines the formula takes
};

// The twenty, in line order; their names and formulas in the user's language.
const std::vector<TReportField>& ReportFields();

// One line of an analysis beside where it came from.
struct TFieldReading {
    const TReportField* Field = nullptr;
    std::string Line;                 // the report's line, as the report box shows it
    std::uint64_t FileOffset = 0;     // of the first byte, for a line read from bytes
    std::vector<std::uint8_t> Bytes;  // those bytes, as read
    bool PastEnd = false;             // some of them lie past the file's end and read as 0
    // Where it came from and the numbers: "bytes 20-21: 01 00 = 1",
    // "data loc + 8 = 36 + 8 = 44", in the user's language; the report's own lines, OK and NG
    // within it never translated. Bytes from the file stand as they are.
    std::string Working;
};

// The twenty lines of Analysis, each with its field and working, in line order.
std::vector<TFieldReading> ReadReportFields(const TAnalysis& Analysis);

}  // namespace sondrel
