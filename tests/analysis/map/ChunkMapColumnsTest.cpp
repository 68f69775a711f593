// The chunk map's columns: the size column is as wide as the largest size shown, which a
// placeholder left by a streaming writer makes wider than the file's own size.
#include <gtest/gtest.h>

#include "analysis/map/ChunkMap.h"
#include "core/Stream.h"
#include "tests/support/WavBytes.h"

namespace sondrel::test {
namespace {

// Keeps the rows before the first empty one, which drops the findings that follow it; a text with
// no empty row is kept whole.
std::vector<std::string> MapRows(const Bytes& bytes) {
    TBytesStream stream(bytes);
    std::vector<std::string> text = ChunkMapText(MapChunks(stream));
    text.resize(static_cast<std::size_t>(std::find(text.begin(), text.end(), "") - text.begin()));
    return text;
}

// A canonical header holding 100 bytes of data, with the sizes given.
Bytes Header(std::uint32_t riffSize, std::uint32_t dataSize) {
    // 136 is the file's true RIFF size: "WAVE" 4, the fmt chunk 24, the data header 8 and its 100
    // bytes.
    return TWavBytes().Id("RIFF").U32(riffSize).Id("WAVE").Fmt(16).Id("data").U32(dataSize).Fill(100);
}

// The widest size shown sets the column: "136" leaves it narrow, while a 4,294,967,295 placeholder
// (13 characters) widens it and moves the summary right; in the last case the data's 0xFFFFFFF0
// alone is enough, though the RIFF size is true. 100 data bytes at 4 bytes a frame give the 25
// frames, and a continuation row starts under the summary at column 32.
TEST(ChunkMapColumns, TheSizeColumnFitsTheLargestSize) {
    struct {
        const char* name;
        Bytes bytes;
        std::vector<std::string> rows;
    } const cases[] = {
        {"sizes that fit the file's width: as always",
         Header(136, 100),
         {"offset  id         size  summary", "     0  RIFF        136  WAVE",
          "    12    fmt        16  PCM, 2 ch, 16 bit, 44,100 Hz, 176,400 B/s",
          "    36    data      100  25 frames, 0.000 s"}},
        {"placeholders in both headers",
         Header(0xFFFFFFFF, 0xFFFFFFFF),
         {"offset  id                size  summary", "     0  RIFF     4,294,967,295  WAVE",
          "    12    fmt               16  PCM, 2 ch, 16 bit, 44,100 Hz, 176,400 B/s",
          "    36    data   4,294,967,295  25 frames, 0.000 s to the end of the file; the",
          "                                size was never filled in"}},
        {"a placeholder inside the RIFF chunk only",
         Header(136, 0xFFFFFFF0),
         {"offset  id                size  summary", "     0  RIFF               136  WAVE",
          "    12    fmt               16  PCM, 2 ch, 16 bit, 44,100 Hz, 176,400 B/s",
          "    36    data   4,294,967,280  25 frames, 0.000 s to the end of the file; the",
          "                                size was never filled in"}},
    };
    for (const auto& c : cases) EXPECT_EQ(MapRows(c.bytes), c.rows) << c.name;
}

TEST(ChunkMapColumns, ALongSummaryWrapsUnderItsOwnColumn) {
    // The summary column moves right with the size column, and so do its continuation lines.
    const std::string comment = "a comment long enough to wrap once the size column is wider.";  // 60 bytes
    // The LIST size 12 + 60 is "INFO" 4, the ICMT header 8 and its 60 bytes; ICMT sits at 48 = 12
    // + 24 (fmt) + 8 (LIST header) + 4.
    const Bytes bytes = TWavBytes()
                            .Id("RIFF")
                            .U32(0xFFFFFFFF)
                            .Id("WAVE")
                            .Fmt(16)
                            .Id("LIST")
                            .U32(12 + 60)
                            .Id("INFO")
                            .Id("ICMT")
                            .U32(60)
                            .Id(comment)
                            .Id("data")
                            .U32(4)
                            .Fill(4);
    const std::vector<std::string> rows = MapRows(bytes);
    // Checked first, so a short result fails here instead of reading past the rows; the seven are
    // the heading, RIFF, fmt, LIST, ICMT, its continuation and data.
    ASSERT_EQ(rows.size(), 7u) << ::testing::PrintToString(rows);
    EXPECT_EQ(rows[4], "    48      ICMT            60  comment: \"a comment long enough to wrap once the");
    EXPECT_EQ(rows[5], std::string(32, ' ') + "size column is wider.\"");
}

}  // namespace
}  // namespace sondrel::test
