/*
 * Checks HexDump's line layout, how its marks are drawn over hex and text, and the offset column's
 * width from HexOffsetDigits. Marked renders each span as "line:covered characters/tag", so a test
 * sees exactly which columns a span takes.
 */
#include <gtest/gtest.h>

#include "analysis/common/HexDump.h"
#include "tests/support/WavBytes.h"

namespace sondrel::test {
namespace {

std::vector<std::string> Marked(const THexDump& dump) {
    std::vector<std::string> out;
    for (const THexSpan& s : dump.Spans)
        out.push_back(std::to_string(s.Line) + ":" +
                      dump.Lines.at(static_cast<std::size_t>(s.Line))
                          .substr(static_cast<std::size_t>(s.Column), static_cast<std::size_t>(s.Length)) +
                      "/" + std::to_string(s.Tag));
    return out;
}

TEST(HexDump, OffsetSixteenBytesAndTheirTextLineUp) {
    // A 24-byte fmt chunk and three more bytes: 16 bytes on the first line, 11 on the second; 0x7F
    // and 0x80 show as '.' in the text, '~' as itself.
    Bytes bytes = TWavBytes().Id("fmt ").U32(16).U16(1).U16(2).U32(44100).U32(176400).U16(4).U16(16);
    bytes.push_back(0x7F);
    bytes.push_back(0x80);
    bytes.push_back('~');
    const THexDump dump = HexDump(0x0C, bytes, {});
    EXPECT_EQ(dump.Lines, (std::vector<std::string>{
                              "0000000C  66 6D 74 20 10 00 00 00  01 00 02 00 44 AC 00 00  fmt ........D...",
                              "0000001C  10 B1 02 00 04 00 10 00  7F 80 7E                 ..........~",
                          }));
    // No bytes give no lines, even with a mark.
    EXPECT_TRUE(HexDump(0, {}, {{0, 4, 0}}).Lines.empty());
}

TEST(HexDump, AMarkShowsInTheHexAndTheTextOnEachLineItReaches) {
    const Bytes bytes(40, 0x41);
    // Each mark is an offset into the given bytes (not the file offset 0x100), a length and a tag:
    // bytes 6 to 9 cross the double gap, 14 to 17 go on to the second line, and 38 to 47 are cut
    // to the two bytes that exist.
    const THexDump dump = HexDump(0x100, bytes, {{0, 4, 0}, {6, 4, 1}, {14, 4, 0}, {38, 10, 1}});
    EXPECT_EQ(Marked(dump),
              (std::vector<std::string>{
                  "0:41 41 41 41/0", "0:AAAA/0", "0:41 41  41 41/1", "0:AAAA/1",  // over the gap after the eighth byte
                  "0:41 41/0", "0:AA/0", "1:41 41/0", "1:AA/0",                   // on to the next line
                  "2:41 41/1", "2:AA/1",                                          // cut at the last byte
              }));
}

TEST(HexDump, TheOffsetColumnWidensPastFourGiB) {
    const struct {
        std::uint64_t offset;
        int digits;
    } cases[] = {{0, 8}, {0xFFFFFFFF, 8}, {0x100000000, 9}, {0xFFFFFFFFFFFFFFFF, 16}};
    // At least 8 digits, and as many hex digits as the offset needs above that, up to 16.
    for (const auto& c : cases) EXPECT_EQ(HexOffsetDigits(c.offset), c.digits) << c.offset;
    // The text stays where a full line's is: after 16 bytes' hex and their gaps.
    EXPECT_EQ(HexDump(0x123456789, {0xAB}, {}, 9).Lines.at(0), "123456789  AB" + std::string(48, ' ') + ".");
}

}  // namespace
}  // namespace sondrel::test
