/*
 * Checks ReadHeaderInfo, which reads the fixed RIFF/WAVE header fields from the start of a stream
 * and finds the data chunk by searching for the bytes "data" at or after offset 36. Read wraps the
 * bytes in a TBytesStream and IdOf turns four characters into a TChunkId. The cases cover a
 * canonical file field by field, which "data" wins in unusual layouts, the ENoDataChunk failure,
 * short files whose missing bytes read as zero, signed fields, and matches that straddle the 256
 * KiB read buffer.
 */
#include <gtest/gtest.h>

#include "analysis/report/HeaderReader.h"
#include "core/Stream.h"
#include "tests/support/ExpectThrow.h"
#include "tests/support/Fixtures.h"

namespace sondrel::test {
namespace {

THeaderInfo Read(const Bytes& bytes) {
    TBytesStream stream(bytes);
    return ReadHeaderInfo(stream);
}

// All four characters are taken as they are, so the argument must hold at least four.
TChunkId IdOf(const char* four) {
    return {static_cast<std::uint8_t>(four[0]), static_cast<std::uint8_t>(four[1]), static_cast<std::uint8_t>(four[2]),
            static_cast<std::uint8_t>(four[3])};
}

TEST(HeaderReader, CanonicalFileFieldByField) {
    const THeaderInfo info = Read(CanonicalWav());
    EXPECT_EQ(info.Block.RiffId, IdOf("RIFF"));
    // 1764036 is the file size 1764044 less the 8 bytes of the RIFF id and size.
    EXPECT_EQ(info.Block.RiffSize, 1764036);
    EXPECT_EQ(info.Block.WaveId, IdOf("WAVE"));
    EXPECT_EQ(info.Block.FmtId, IdOf("fmt "));
    EXPECT_EQ(info.Block.FmtSize, 16);
    EXPECT_EQ(info.Block.FormatId, 1);
    EXPECT_EQ(info.Block.Channels, 2);
    EXPECT_EQ(info.Block.SamplingRate, 44100);
    // 176400 is 44100 Hz times the block of 4 bytes; the data size 1764000 is ten seconds of it.
    EXPECT_EQ(info.Block.Speed, 176400);
    EXPECT_EQ(info.Block.BlockAlign, 4);
    EXPECT_EQ(info.Block.BitsPerSample, 16);
    EXPECT_EQ(info.Data.Id, IdOf("data"));
    EXPECT_EQ(info.Data.Size, 1764000);
    EXPECT_EQ(info.DataLoc, 36);
    EXPECT_EQ(info.FileSize, 1764044);
    EXPECT_EQ(Read(CanonicalWav()), info) << "the same file read twice";
}

// Whatever four bytes follow the match are read as the data size, even when they are text inside
// another chunk.
TEST(HeaderReader, SearchTakesTheFirstDataAtOrAfter36) {
    struct {
        const char* name;
        Bytes bytes;
        std::int32_t dataLoc;
        std::int32_t dataSize;
    } const cases[] = {
        {"canonical", PcmWav(8, 8, 8000, 1, 8), 36, 8},
        {"18-byte fmt", Fmt18ThenData(), 38, 4},
        {"LIST before data", ListChunkThenData(), 56, 4},
        {"LIST holding \"data\" wins", ListChunkHoldingDataText(), 56, 0x61746164},
        {"not RIFF, data at 100", NotRiffWithDataAt100(), 100, 7},
        {"overlapping: \"ddata\"", TWavBytes().Fill(36).Id("ddat").Id("a").U32(9), 37, 9},
        {"\"data\" ends exactly at the end", TWavBytes().Fill(40).Id("data"), 40, 0},
    };
    // In the "ddata" case the 'd' at 36 starts no match, and the search resumes at 37; "data"
    // ending exactly at the end still matches, with its absent size read as 0.
    for (const auto& c : cases) {
        const THeaderInfo info = Read(c.bytes);
        EXPECT_EQ(info.DataLoc, c.dataLoc) << c.name;
        EXPECT_EQ(info.Data.Size, c.dataSize) << c.name;
        EXPECT_EQ(info.Data.Id, IdOf("data")) << c.name;
    }
}

TEST(HeaderReader, NoDataAtOrAfter36IsAFailure) {
    // Only a complete, exact-case "data" starting at 36 or later counts.
    const Bytes cases[] = {
        Fmt14WithDataAt34(),                                    // the only "data" starts at 34
        TWavBytes().Fill(36).Id("dat"),                         // cut one byte short
        TWavBytes().Fill(36).Id("Data").Id("DATA"),             // the compare is case-sensitive
        TWavBytes().Fill(36).Id(std::string_view("da\0a", 4)),  // a NUL never matches
        TWavBytes().Id("RIFF").U32(4).Id("WAVE"),               // shorter than 36 bytes
        TWavBytes().Fill(40, 'd').Id("at"),                     // "dat" at the very end
        Bytes{},
    };
    for (const Bytes& bytes : cases)
        EXPECT_THROW_MESSAGE(Read(bytes), ENoDataChunk,
                             "no data chunk: the bytes \"data\" do not occur at or after offset 36");
}

// For lengths under 40 the prefix cannot hold all of "data" at 36, so the read must fail.
TEST(HeaderReader, BytesTheFileDoesNotSupplyReadAsZero) {
    // Every length from 0 to 43 of a canonical header, then "data" placed far away so the
    // search succeeds: the fields read are the prefix, zeros after it.
    const Bytes canonical = CanonicalWav();
    for (std::size_t length = 0; length <= 43; ++length) {
        Bytes bytes(canonical.begin(), canonical.begin() + static_cast<std::ptrdiff_t>(length));
        Bytes padded = bytes;
        padded.resize(36, 0);
        // The expected header is the prefix padded with zeros to 36 bytes, then 64 more bytes and
        // "data" at 100.
        const THeaderInfo expected = Read(TWavBytes().Raw(padded).Fill(64).Id("data"));
        if (length < 40) {
            EXPECT_THROW(Read(bytes), ENoDataChunk) << length;
            continue;
        }
        // 40 to 43 bytes: "data" at 36, its size built from the bytes that exist.
        const THeaderInfo info = Read(bytes);
        EXPECT_EQ(info.Block, expected.Block) << length;
        EXPECT_EQ(info.DataLoc, 36) << length;
        // The size bytes are little-endian, so the bytes present keep its low part: 41 bytes keep
        // one byte (mask 0xFF), 43 keep three (mask 0xFFFFFF).
        const std::uint32_t sizeMask = length == 40 ? 0 : (1u << (8 * (length - 40))) - 1;
        EXPECT_EQ(static_cast<std::uint32_t>(info.Data.Size), 1764000u & sizeMask) << length;
    }
    // Only two of the four size bytes exist, so the size is built from them and the file size is
    // the 42 bytes the stream really holds.
    const THeaderInfo cut = Read(DataHeaderCutAfterTwoSizeBytes());
    EXPECT_EQ(cut.Data.Size, 0x1234);
    EXPECT_EQ(cut.FileSize, 42);
}

TEST(HeaderReader, FieldsAreSigned) {
    const THeaderInfo info = Read(TWavBytes()
                                      .Id("RIFF")
                                      .U32(100)
                                      .Id("WAVE")
                                      .Id("fmt ")
                                      .U32(16)
                                      .U16(1)
                                      .U16(2)
                                      .Fill(8)
                                      .U16(0xFFFE)
                                      .U16(0x8000)
                                      .Id("data")
                                      .U32(0xFFFFFFFF));
    // 0xFFFE and 0x8000 read as 16-bit signed values give -2 and -32768, and the size 0xFFFFFFFF
    // gives -1; the zero fill leaves the rate at 0.
    EXPECT_EQ(info.Block.BlockAlign, -2);
    EXPECT_EQ(info.Block.BitsPerSample, -32768);
    EXPECT_EQ(info.Block.SamplingRate, 0);
    EXPECT_EQ(info.Data.Size, -1);
}

TEST(HeaderReader, DataAcrossEveryBufferBoundary) {
    // The buffer is 256 KiB: put "data" so that it starts at each of the offsets around
    // the first and second fills' ends, and make the bytes before it as close as possible.
    constexpr std::size_t kChunk = 256 * 1024;
    for (const std::size_t boundary : {36 + kChunk, 36 + 2 * kChunk}) {
        // From boundary - 5 to boundary + 1, "data" lies wholly before the boundary, is split
        // across it in each way, or lies wholly after it.
        for (std::size_t at = boundary - 5; at <= boundary + 1; ++at) {
            Bytes bytes = TWavBytes().Fill(at, 'd').Id("data").U32(static_cast<std::uint32_t>(at));
            // Writes "dat" every four bytes from offset 36, leaving near misses of the form "datd"
            // right up to the real match; the size equals at, so it too is checked across the
            // boundary.
            for (std::size_t i = 36; i + 3 < at; i += 4)
                std::copy_n("dat", 3, bytes.begin() + static_cast<std::ptrdiff_t>(i));
            const THeaderInfo info = Read(bytes);
            EXPECT_EQ(info.DataLoc, static_cast<std::int32_t>(at)) << at;
            EXPECT_EQ(info.Data.Size, static_cast<std::int32_t>(at)) << at;
        }
    }
}

}  // namespace
}  // namespace sondrel::test
