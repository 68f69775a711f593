// Where the twenty report lines come from: the table of their bytes and formulas, held to
// the report itself.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>

#include "analysis/report/ReportFields.h"
#include "core/Stream.h"
#include "tests/support/Fixtures.h"

namespace sondrel::test {
namespace {

TAnalysis AnalyzeBytes(const Bytes& bytes) {
    TBytesStream stream(bytes);
    return Analyze(stream);
}

// True for the fields read straight from the file, from the header block or from the 8 bytes at
// the data loc. Any other field has no bytes of its own: the first test requires Length 0 and a
// How text for it.
bool FromBytes(const TReportField& field) {
    return field.Source == TFieldSource::Block || field.Source == TFieldSource::DataHeader;
}

// The number a line begins with: "44Byte (header size)" -> "44".
std::string LeadingNumber(const std::string& line) {
    // Start past a leading '-' so the sign is kept: "-2(format id)" gives "-2" and "0H 0M 10S 0"
    // gives "0". An empty line gives "", and a line with no digits gives "" or "-".
    std::size_t end = line.empty() || line[0] != '-' ? 0 : 1;
    while (end < line.size() && std::isdigit(static_cast<unsigned char>(line[end]))) ++end;
    return line.substr(0, end);
}

// Text after the last occurrence of mark, or "" when mark is absent. With " = " this picks a
// working's final value, as in "data loc + 8 = 36 + 8 = 44", which gives "44".
std::string AfterLast(const std::string& text, const std::string& mark) {
    const std::size_t at = text.rfind(mark);
    return at == std::string::npos ? "" : text.substr(at + mark.size());
}

// Checks the table's shape. Lines run 1..20 in order, and the fields read from bytes cover the
// header block and the chunk header exactly, with no gap and no overlap.
TEST(ReportFields, TheTableHasTheTwentyLinesAndNamesEachByteOnce) {
    const std::vector<TReportField>& fields = ReportFields();
    ASSERT_EQ(fields.size(), 20u);
    // One counter per byte of each region. Every field adds 1 over its range, so a gap leaves a 0
    // and an overlap leaves a 2 in the comparisons at the end.
    std::vector<int> block(THeaderBlock::Length, 0), data(TChunkHeader::Length, 0);
    for (std::size_t i = 0; i < fields.size(); ++i) {
        const TReportField& f = fields[i];
        EXPECT_EQ(f.Line, static_cast<int>(i) + 1);
        EXPECT_NE(std::string(f.Name), "") << f.Line;
        if (FromBytes(f)) {
            EXPECT_NE(f.Type, TFieldType::None) << f.Line;
            // Only two widths occur: Int16 takes 2 bytes and every other typed field takes 4, ids
            // included.
            EXPECT_EQ(f.Length, f.Type == TFieldType::Int16 ? 2 : 4) << f.Line;
            std::vector<int>& counts = f.Source == TFieldSource::Block ? block : data;
            // at() throws on a range that reaches past its region, and gtest reports the throw as
            // a failure rather than writing out of bounds.
            for (int b = f.Offset; b < f.Offset + f.Length; ++b) ++counts.at(static_cast<std::size_t>(b));
        } else {
            EXPECT_EQ(f.Length, 0) << f.Line;
            EXPECT_NE(std::string(f.How), "") << f.Line << " says how it is made";
        }
        // A field lists the lines it is worked from exactly when it is Derived. Each reference
        // must lie in 1..20 and must not name the field's own line.
        EXPECT_EQ(f.Source == TFieldSource::Derived, !f.From.empty()) << f.Line;
        for (const int from : f.From) EXPECT_TRUE(from >= 1 && from <= 20 && from != f.Line) << f.Line;
    }
    // Every counter must be exactly 1: each byte belongs to one field.
    EXPECT_EQ(block, std::vector<int>(THeaderBlock::Length, 1)) << "each of the first 36 bytes gives one line";
    EXPECT_EQ(data, std::vector<int>(TChunkHeader::Length, 1)) << "and each of the 8 at the data loc";
}

// Changing a byte a field names changes that field's line and no other line read from bytes:
// the table's ranges are the ones the report reads.
TEST(ReportFields, EachFieldsBytesAreTheOnesItsLineIsReadFrom) {
    // The two files put the data loc at 36 and at 38, so the ranges measured from the data loc are
    // checked at two positions.
    for (const Bytes& file : {CanonicalWav(), Fmt18ThenData()}) {
        const TAnalysis before = AnalyzeBytes(file);
        // FileOffset is the absolute position in the file, with the data loc already added for the
        // chunk-header fields.
        for (const TFieldReading& reading : ReadReportFields(before)) {
            const TReportField& field = *reading.Field;
            // The data id is where the search stopped: changing it moves the data loc.
            if (!FromBytes(field) || field.Line == 12) continue;
            for (std::uint64_t at = reading.FileOffset; at < reading.FileOffset + field.Length; ++at) {
                Bytes changed = file;
                // XOR with a nonzero mask always changes the byte, whatever it held.
                changed.at(at) ^= 0x5A;
                const TAnalysis after = AnalyzeBytes(changed);
                for (const TReportField& other : ReportFields()) {
                    if (!FromBytes(other)) continue;
                    const auto line = static_cast<std::size_t>(other.Line - 1);
                    // Lines read from other bytes must stay as they were. Derived lines are not
                    // compared, because a changed size moves them too.
                    if (other.Line == field.Line)
                        EXPECT_NE(after.Lines[line], before.Lines[line]) << "byte " << at << ", line " << field.Line;
                    else EXPECT_EQ(after.Lines[line], before.Lines[line]) << "byte " << at << ", line " << other.Line;
                }
            }
        }
    }
}

// Each working ends in what the report printed: a field's bytes read as its line, a
// formula's numbers give its line's number or its OK and NG.
TEST(ReportFields, EachWorkingGivesItsLine) {
    // Four edits to the canonical header, each giving a field whose signed reading differs from
    // its unsigned one, or an id cut short.
    Bytes signedFields = CanonicalWav();
    signedFields[20] = 0xFE, signedFields[21] = 0xFF;  // format id -2
    signedFields[7] = 0x80;                            // RIFF size negative
    signedFields[32] = 0xFE, signedFields[33] = 0xFF;  // block size -2: frames and time negative
    signedFields[8] = 0;                               // a form type cut by a NUL
    const struct {
        const char* name;
        Bytes file;
    } files[] = {
        {"canonical", CanonicalWav()},     {"trailing bytes: both checks NG", CanonicalWavWithTrailingBytes(10)},
        {"data at 38", Fmt18ThenData()},   {"LIST before the data", ListChunkThenData()},
        {"negative fields", signedFields}, {"the data size cut after two bytes", DataHeaderCutAfterTwoSizeBytes()},
    };
    // The six files cover both data locs, a chunk before the data, negative values, a cut data
    // header and both checks failing.
    for (const auto& [name, file] : files) {
        const TAnalysis analysis = AnalyzeBytes(file);
        const std::vector<TFieldReading> readings = ReadReportFields(analysis);
        ASSERT_EQ(readings.size(), 20u) << name;
        for (const TFieldReading& r : readings) {
            const TReportField& f = *r.Field;
            const std::string where = std::string(name) + ", line " + std::to_string(f.Line) + ": " + r.Working;
            // The reading's line must be the report's own line for that number, so the table
            // cannot drift away from what Analyze prints.
            EXPECT_EQ(r.Line, analysis.Lines.at(static_cast<std::size_t>(f.Line - 1))) << where;
            if (FromBytes(f)) {
                Bytes expected;
                for (std::uint64_t at = r.FileOffset; at < r.FileOffset + f.Length; ++at)
                    expected.push_back(at < file.size() ? file[at] : 0);
                EXPECT_EQ(r.Bytes, expected) << where;
                // PastEnd holds exactly when the field's last byte lies at or beyond the file's
                // size.
                EXPECT_EQ(r.PastEnd, r.FileOffset + f.Length > file.size()) << where;
                // The working starts with the inclusive byte range: a 4-byte field at 40 gives
                // "bytes 40-43".
                const std::string from = "bytes " + std::to_string(r.FileOffset) + "-" +
                                         std::to_string(r.FileOffset + f.Length - 1);
                EXPECT_EQ(r.Working.rfind(from, 0), 0u) << where;
                // The text before the first " (" is cut, and what follows the last " = " is taken.
                // "bytes 20-21: 01 00 = 1 (16-bit signed, little-endian)" gives "1", which must
                // equal the leading number of "1(format id)". An id's value is the line in quotes.
                const std::string value = AfterLast(r.Working.substr(0, r.Working.find(" (")), " = ");
                if (f.Type == TFieldType::Id) EXPECT_EQ(value, "\"" + r.Line + "\"") << where;
                else EXPECT_EQ(value, LeadingNumber(r.Line)) << where;
                continue;
            }
            switch (f.Line) {
                case 14:
                case 16:
                case 17: EXPECT_EQ(AfterLast(r.Working, " = "), LeadingNumber(r.Line)) << where; break;
                case 15:
                    EXPECT_NE(r.Working.find("begins at " + LeadingNumber(r.Line)), std::string::npos) << where;
                    break;
                case 18: EXPECT_EQ(AfterLast(r.Working, " = "), r.Line) << where; break;
                default: EXPECT_EQ(AfterLast(r.Working, ": "), r.Line.substr(r.Line.find("? ") + 2, 2)) << where; break;
            }
        }
    }
}

// Pins the exact wording of the canonical file's workings, then of the cut data header and of the
// trailing-bytes file.
TEST(ReportFields, TheCanonicalFileReadInWords) {
    const std::vector<TFieldReading> readings = ReadReportFields(AnalyzeBytes(CanonicalWav()));
    const std::pair<int, const char*> expected[] = {
        {1, "bytes 0-3: 52 49 46 46 = \"RIFF\" (text up to the first NUL)"},
        {6, "bytes 20-21: 01 00 = 1 (16-bit signed, little-endian)"},
        {13, "bytes 40-43, the data loc + 4: A0 EA 1A 00 = 1764000 (32-bit signed, little-endian)"},
        {14, "the file's length in bytes, its low 32 bits read as signed = 1764044"},
        {15, "the first \"data\" at or after offset 36 begins at 36"},
        {16, "data loc + 8 = 36 + 8 = 44"},
        {17, "file size - header size - data size = 1764044 - 44 - 1764000 = 0"},
        {18,
         "data size / block size = 1764000 / 4 = 441000 frames; at 44100 a second, 10 s and 0 frames = "
         "0H 0M 10S 0"},
        {19, "file size - RIFF size = 1764044 - 1764036 = 8: OK"},
        {20, "file size - header size = 1764044 - 44 = 1764000, the data size: OK"},
    };
    for (const auto& [line, working] : expected)
        EXPECT_EQ(readings.at(static_cast<std::size_t>(line - 1)).Working, working);
    EXPECT_EQ(readings[11].Working, "bytes 36-39, at the data loc: 64 61 74 61 = \"data\" (text up to the first NUL)");

    const std::vector<TFieldReading> cut = ReadReportFields(AnalyzeBytes(DataHeaderCutAfterTwoSizeBytes()));
    // Only the size bytes 34 12 exist, and the two missing bytes read as 0, so the little-endian
    // value is 0x1234 = 4660.
    EXPECT_TRUE(cut[12].PastEnd);
    EXPECT_EQ(cut[12].Working,
              "bytes 40-43, the data loc + 4: 34 12 00 00 = 4660 (32-bit signed, little-endian); "
              "past the file's end, read as 0");
    const std::vector<TFieldReading> wrong = ReadReportFields(AnalyzeBytes(CanonicalWavWithTrailingBytes(10)));
    // Ten trailing bytes make the file 1764054 bytes long, and 1764054 - 1764036 = 18, where 8 is
    // needed.
    EXPECT_EQ(wrong[18].Working, "file size - RIFF size = 1764054 - 1764036 = 18, not 8: NG");
    EXPECT_EQ(wrong[19].Working, "file size - header size = 1764054 - 44 = 1764010, not the data size 1764000: NG");
}

}  // namespace
}  // namespace sondrel::test
