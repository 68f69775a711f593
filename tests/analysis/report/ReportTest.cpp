/*
 * Pins the twenty report lines Analyze builds from WAV bytes: the canonical file to the byte, the
 * CRLF text form, what trailing bytes, edited header fields and other chunk layouts do to the
 * lines, and the 32-bit wrap of the derived sizes. Tests edit bytes at known header offsets of a
 * fixture and compare Lines by index, where the index is the line number minus one.
 * ComputeDerivedSizes and BuildReport are also called directly on a THeaderInfo, to reach values
 * no file of real size gives.
 */
#include <gtest/gtest.h>

#include "analysis/report/Report.h"
#include "core/Stream.h"
#include "tests/support/CanonicalReport.h"
#include "tests/support/Fixtures.h"

namespace sondrel::test {
namespace {

TAnalysis AnalyzeBytes(const Bytes& bytes) {
    TBytesStream stream(bytes);
    return Analyze(stream);
}

TEST(Report, CanonicalFileGivesTheTwentyLinesToTheByte) {
    EXPECT_EQ(AnalyzeBytes(CanonicalWav()).Lines, CanonicalReportLines());
}

TEST(Report, TextFormEndsEveryLineWithCrLf) {
    // Every line gets CRLF, empty ones included. No lines give empty text, not a lone CRLF.
    EXPECT_EQ(ReportText({"a", "", "b"}), "a\r\n\r\nb\r\n");
    EXPECT_EQ(ReportText({}), "");
}

TEST(Report, TrailingBytesChangeTheSizesAndFailBothChecks) {
    TReportLines expected = CanonicalReportLines();
    expected[13] = "1764054Byte(FileSize)";
    expected[16] = "10Byte (matsubi size)";
    expected[18] = "filesize - headerikou8 ? NG18byte";
    expected[19] = "filesize-headersize = data ? NG";
    EXPECT_EQ(AnalyzeBytes(CanonicalWavWithTrailingBytes(10)).Lines, expected);
}

// Changes one canonical field, then looks at the lines it shows in.
struct TFieldCase {
    const char* name;
    // Position in the canonical file where bytes are written over the original ones.
    std::size_t offset;
    Bytes bytes;
    std::vector<std::pair<std::size_t, std::string>> lines;  // line index, text
};

TEST(Report, FieldsShowAsSignedNumbersAndIdsAsTextUpToNul) {
    // A RIFF size of 0x80000000 reads as -2147483648. Then 1764044 - (-2147483648) = 2149247692,
    // which wraps in 32 bits to 2149247692 - 4294967296 = -2145719604. A NUL ends an id's text, so
    // a NUL first gives an empty line.
    const std::vector<TFieldCase> cases = {
        {"riff size never updated", 4, {0, 0, 0, 0}, {{1, "0Byte"}, {18, "filesize - headerikou8 ? NG1764044byte"}}},
        {"format tag 0xFFFE", 20, {0xFE, 0xFF}, {{5, "-2(format id)"}}},
        {"riff size 2^31 and more",
         4,
         {0, 0, 0, 0x80},
         {{1, "-2147483648Byte"}, {18, "filesize - headerikou8 ? NG-2145719604byte"}}},
        {"channels -1", 22, {0xFF, 0xFF}, {{6, "-1(channel suu)"}}},
        {"third id byte NUL", 8, {'W', 'A', 0, 'E'}, {{2, "WA"}}},
        {"first id byte NUL", 0, {0, 'I', 'F', 'F'}, {{0, ""}}},
        {"high bytes kept as they are", 12, {0xE6, 0x97, 0xA5, ' '}, {{3, "\xE6\x97\xA5 "}}},
    };
    for (const auto& c : cases) {
        Bytes bytes = CanonicalWav();
        // Offsets 0, 4, 8, 12, 20 and 22 are the RIFF id, the RIFF size, the form type, the fmt
        // id, the format tag and the channel count.
        std::copy(c.bytes.begin(), c.bytes.end(), bytes.begin() + static_cast<std::ptrdiff_t>(c.offset));
        const TReportLines lines = AnalyzeBytes(bytes).Lines;
        ASSERT_EQ(lines.size(), 20u) << c.name;
        for (const auto& [index, text] : c.lines) EXPECT_EQ(lines[index], text) << c.name;
    }
}

TEST(Report, DerivedSizesFollowTheDataChunk) {
    // An odd-sized data chunk followed by its pad byte.
    TAnalysis odd = AnalyzeBytes(
        TWavBytes().Id("RIFF").U32(40).Id("WAVE").Fmt(16, 8000, 1, 8).Id("data").U32(3).Fill(3).Fill(1));
    // The pad byte is all that follows the 3 data bytes, so the tail is 1. The data check compares
    // the 4 bytes after the header with a data size of 3 and says NG.
    EXPECT_EQ(odd.Lines[16], "1Byte (matsubi size)");
    EXPECT_EQ(odd.Lines[18], "filesize - headerikou8 ? OK");
    EXPECT_EQ(odd.Lines[19], "filesize-headersize = data ? NG");

    // A LIST chunk after the data: positive tail, data check NG.
    TAnalysis list = AnalyzeBytes(TWavBytes().Raw(PcmWav(8, 8, 8000, 1, 8)).Id("LIST").U32(4).Id("INFO"));
    // The 12 bytes of the LIST header and its INFO id count as tail. The reported difference is
    // 20, 12 more than the 8 the check needs.
    EXPECT_EQ(list.Sizes.MatsubiSize, 12);
    EXPECT_FALSE(list.Sizes.DataSizeOK);
    EXPECT_EQ(list.Lines[18], "filesize - headerikou8 ? NG20byte");

    // Data found at 38 behind an 18-byte format chunk.
    TAnalysis fmt18 = AnalyzeBytes(Fmt18ThenData());
    // An 18-byte format chunk moves "data" 2 bytes on from 36, and the header size follows it: 38
    // + 8 = 46.
    EXPECT_EQ(fmt18.Lines[14], "38 data loc");
    EXPECT_EQ(fmt18.Lines[15], "46Byte (header size)");
    EXPECT_EQ(fmt18.Lines[16], "0Byte (matsubi size)");
}

TEST(Report, SizesWrapAroundIn32Bits) {
    // Only these four fields are set. Every sum and difference is taken modulo 2^32 and read as
    // signed 32-bit.
    THeaderInfo info;
    info.DataLoc = 2147483647;  // + 8 wraps
    info.FileSize = -2147483647 - 1;
    info.Data.Size = 1;
    info.Block.RiffSize = 2147483647;
    const TDerivedSizes sizes = ComputeDerivedSizes(info);
    EXPECT_EQ(sizes.HeaderSize, -2147483641);
    EXPECT_EQ(sizes.MatsubiSize, -8);  // -2^31 - (-2^31 + 7) - 1
    EXPECT_EQ(sizes.RiffDiff, 1);      // -2^31 - (2^31 - 1) wraps to 1
    EXPECT_FALSE(sizes.RiffSizeOK);
    // A default TPlayTime prints as all zeros.
    EXPECT_EQ(BuildReport(info, TPlayTime{})[17], "0H 0M 0S 0");
}

TEST(Report, PlayingTimeShowsEveryDigit) {
    THeaderInfo info;
    // The four TPlayTime values are printed as given, negative or large, with no carrying between
    // units.
    EXPECT_EQ(BuildReport(info, {123, -66, -4000, 191999})[17], "123H -66M -4000S 191999");
}

}  // namespace
}  // namespace sondrel::test
