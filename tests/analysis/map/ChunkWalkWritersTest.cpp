// The walk on what real writers leave: compressed formats, sizes never filled in, files cut
// short or never closed, Wave64, and sizes past 4 GiB. Each fixture is named after its fault.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

#include "analysis/common/NumberText.h"
#include "analysis/map/ChunkMap.h"
#include "analysis/report/Report.h"
#include "core/Stream.h"
#include "tests/support/ChunkBytes.h"
#include "tests/support/SparseStream.h"

namespace sondrel::test {
namespace {

// A "fact" chunk whose four-byte body is the sample count, which the compressed formats below are
// measured by when it is present.
Bytes Fact(std::uint32_t samples) { return Chunk("fact", TWavBytes().U32(samples)); }

// IMA ADPCM, mono, 8,000 Hz: the extension gives the samples in each block.
Bytes Ima(std::uint32_t byteRate, std::uint16_t align = 256, std::uint16_t perBlock = 505) {
    // The fields follow one another as: format tag 0x11, 1 channel, 8,000 Hz, the byte rate, the
    // block align, 4 bits a sample, an extension of 2 bytes and the samples in each block. The
    // default 256-byte block holds 505 samples: one in its 4-byte header and two in each of the
    // other 252 bytes. At 8,000 samples a second that is 8000 * 256 / 505 ≈ 4,055.4 bytes a
    // second, so both 4055 and 4056 fit.
    return Chunk("fmt ", TWavBytes().U16(0x11).U16(1).U32(8000).U32(byteRate).U16(align).U16(4).U16(2).U16(perBlock));
}

// The top-level "data" chunk; Check wraps the lookup in ASSERT_NO_THROW before it reads the
// chunk's summary.
const TChunkNode& DataNode(const TChunkMap& map) { return TopChunk(map, "data"); }

// One fixture: a name for failure messages, the file's bytes, every finding expected as
// "code@offset " in order, and the data chunk's expected summary.
struct TCase {
    const char* name;
    Bytes file;
    const char* codes;
    const char* dataSummary;  // null: not checked
};

// Codes are compared as one whole string, so an extra, missing or reordered finding fails the
// case; the data chunk is looked at only when a summary is given.
void Check(const TCase& c) {
    const TChunkMap map = Map(c.file);
    EXPECT_EQ(Codes(map), c.codes) << c.name;
    if (c.dataSummary) {
        // A throw here ends this case's check, so the summary line below never runs against a
        // missing chunk.
        ASSERT_NO_THROW(DataNode(map)) << c.name;
        EXPECT_EQ(DataNode(map).Summary, c.dataSummary) << c.name;
    }
}

// A compressed file's length comes from its fact chunk, or from whole blocks times the samples in
// each block; the block align is never divided into the bytes as if a block were one frame.
TEST(ChunkWalkWriters, LengthsAreTheFileOwnNeverBlocksTakenForFrames) {
    // Worked numbers: 512 data bytes in 256-byte blocks make 2 blocks of 505, so 1,010 frames,
    // 0.126 s at 8,000 Hz. For GSM, 130 bytes make 2 blocks of 65 bytes, each 320 samples, so 640
    // frames. In the IMA file cut to 360 bytes, the body starts at 60 (fmt 12-39, fact 40-51, data
    // header 52-59), so 300 bytes remain: 1 block and 44 bytes, 505 frames. In the FLAC case the
    // body runs from 56 through 1056, which puts the pad byte at 1057.
    const TCase cases[] = {
        {"ima-adpcm-counted-by-fact", Riff(Join({Ima(4055), Fact(1000), Data(512)})), "",
         "2 blocks, 1,000 frames, 0.125 s"},
        {"ima-adpcm-without-fact-counted-by-blocks", Riff(Join({Ima(4055), Data(512)})), "no-fact@12 ",
         "2 blocks, 1,010 frames, 0.126 s"},
        {"gsm-without-extension-is-320-per-65-bytes", Riff(Join({Fmt(0x31, 1, 8000, 1625, 65, 0), Data(130)})),
         "no-fact@12 ", "2 blocks, 640 frames, 0.080 s"},
        {"yamaha-adpcm-without-fact-has-no-length", Riff(Join({Fmt(0x20, 1, 8000, 4000, 512, 4), Data(1024)})),
         "no-fact@12 ", "2 blocks; length unknown without a fact chunk"},
        {"mp3-block-align-is-no-frame", Riff(Join({Fmt(0x55, 1, 44100, 16000, 1152, 0), Fact(1152), Data(1000)})), "",
         "1,152 frames, 0.026 s"},
        {"mp3-without-fact-has-no-length", Riff(Join({Fmt(0x55, 1, 44100, 16000, 1152, 0), Data(1000)})), "no-fact@12 ",
         "length unknown without a fact chunk"},
        // FLAC in WAV, as ffmpeg writes it: a block align of 4 that its frames do not keep.
        {"flac-block-align-is-no-frame", Riff(Join({Fmt(0xF1AC, 2, 44100, 16000, 4, 16), Fact(88200), Data(1001)})),
         "data-pad-byte@1057 ", "88,200 frames, 2.000 s"},
        {"pcm-cut-short-counts-what-is-there",
         TWavBytes().Id("RIFF").U32(436).Id("WAVE").Raw(Pcm()).Id("data").U32(400).Fill(102),
         "riff-size-larger@4 chunk-truncated@36 ",
         "25 frames and 2 bytes, 0.000 s in the file; the size says 100 frames, 0.002 s"},
        {"ima-adpcm-cut-short-keeps-whole-blocks", Cut(Riff(Join({Ima(4055), Fact(1000), Data(512)})), 360),
         "riff-size-larger@4 chunk-truncated@52 ",
         "1 block and 44 bytes, 505 frames, 0.063 s in the file; fact says 1,000 frames, 0.125 s"},
        {"ima-adpcm-byte-rate-of-a-sample-a-nibble", Riff(Join({Ima(16000, 1024, 2041), Fact(4082), Data(2048)})),
         "byte-rate-mismatch@28 ", "2 blocks, 4,082 frames, 0.510 s"},
        {"ima-adpcm-byte-rate-rounded-up", Riff(Join({Ima(4056), Fact(1000), Data(512)})), "", nullptr},
        {"gsm-part-block", Riff(Join({Fmt(0x31, 1, 8000, 1625, 65, 0), Fact(320), Data(66)})), "partial-frame@48 ",
         "1 block and 1 byte, 320 frames, 0.040 s"},
    };
    // Each case is checked on its own; a failure names the case.
    for (const TCase& c : cases) Check(c);
    const TChunkMap flac = Map(Riff(Join({Fmt(0xF1AC, 2, 44100, 16000, 4, 16), Fact(88200), Data(1001)})));
    // An rfind from position 0 is a starts-with test: only the summary's opening words are
    // checked.
    EXPECT_EQ(TopChunk(flac, "fmt ").Summary.rfind("FLAC, 2 ch", 0), 0u) << TopChunk(flac, "fmt ").Summary;
}

TEST(ChunkWalkWriters, SizesNeverFilledInAreSaidSoAndTheAudioRunsToTheEnd) {
    const Bytes pcm = Pcm();
    // A header with the given RIFF and data sizes, then the body bytes. The 24-byte PCM fmt chunk
    // puts the data header at 36 and the body at 44; the default 400 bytes make 100 frames of 4
    // bytes.
    const auto stream = [&](std::uint32_t riff, std::uint32_t data, std::size_t bytes = 400) {
        return TWavBytes().Id("RIFF").U32(riff).Id("WAVE").Raw(pcm).Id("data").U32(data).Fill(bytes, 0x11);
    };
    // Every 64-bit size in this ds64 body is zero.
    const Bytes ds64Zeros = Chunk("ds64", Bytes(28, 0));
    // The seven 32-bit values are, in order, the RIFF size's low and high halves (480 - 8: the
    // file is a 36-byte ds64, a 24-byte fmt, a data header and 400 bytes), the data size's halves
    // (4096), the sample count's halves and a table length of 0. Because the data header's own
    // size is 400 and not 0xFFFFFFFF, the ds64's 4096 goes unused.
    const Bytes ds64Data4096 = Chunk("ds64",
                                     TWavBytes().U32(80 + 400 - 8).U32(0).U32(4096).U32(0).U32(100).U32(0).U32(0));
    // The summary each placeholder case below expects for its 400 body bytes.
    const char* const toTheEnd = "100 frames, 0.002 s to the end of the file; the size was never filled in";
    // A RIFF size of 8 or 36 alongside a data size of 0 is still a placeholder, even though 8
    // would end inside the fmt header and 36 would count no audio. Beside a filled data size, that
    // same RIFF size of 8 is reported only as too small. A zero-sized data chunk followed by
    // another chunk is taken as true. In the RF64 files the ds64 takes bytes 12-47, so fmt starts
    // at 48.
    const TCase cases[] = {
        {"stream-sizes-0xffffffff", stream(0xFFFFFFFF, 0xFFFFFFFF), "size-placeholder@4 size-placeholder@36 ",
         toTheEnd},
        {"stream-sizes-0x7ffff000-plus-the-header", stream(0x7FFFF024, 0x7FFFF000),
         "size-placeholder@4 size-placeholder@36 ", toTheEnd},
        {"stopped-sizes-0", stream(0, 0), "size-placeholder@4 size-placeholder@36 ", toTheEnd},
        {"stopped-riff-size-8-ends-inside-fmt-header", stream(8, 0), "size-placeholder@4 size-placeholder@36 ",
         toTheEnd},
        {"stopped-riff-size-36-counts-no-audio", stream(36, 0), "size-placeholder@4 size-placeholder@36 ", toTheEnd},
        {"riff-size-8-beside-a-filled-data-size", stream(8, 400), "riff-size-smaller@16 ", "100 frames, 0.002 s"},
        {"stream-ending-in-a-part-frame", stream(0xFFFFFFFF, 0xFFFFFFFF, 402),
         "size-placeholder@4 size-placeholder@36 partial-frame@36 ",
         "100 frames and 2 bytes, 0.002 s to the end of the file; the size was never filled in"},
        {"empty-data-then-a-list-is-no-placeholder", Riff(Join({pcm, Chunk("data", {}), InfoList()})),
         "chunks-after-data@44 ", "0 frames, 0.000 s"},
        {"rf64-streamed-with-ds64-zeros",
         TWavBytes()
             .Id("RF64")
             .U32(0xFFFFFFFF)
             .Id("WAVE")
             .Raw(ds64Zeros)
             .Raw(pcm)
             .Id("data")
             .U32(0xFFFFFFFF)
             .Fill(400, 0x11),
         "size-placeholder@4 fmt-not-at-12@48 size-placeholder@72 ", toTheEnd},
        {"rf64-data-size-not-0xffffffff",
         TWavBytes()
             .Id("RF64")
             .U32(0xFFFFFFFF)
             .Id("WAVE")
             .Raw(ds64Data4096)
             .Raw(pcm)
             .Id("data")
             .U32(400)
             .Fill(400, 0x11),
         "fmt-not-at-12@48 ds64-size-unused@72 ", "100 frames, 0.002 s"},
    };
    for (const TCase& c : cases) Check(c);

    // The data finding is the second one, after the RIFF size's; 0x7FFFF000 is 2,147,479,552, and
    // the RIFF size adds the 36 bytes of header in front of the body.
    const TChunkMap map = Map(stream(0x7FFFF024, 0x7FFFF000));
    EXPECT_EQ(map.Findings[1].Message,
              "the data size, 2,147,479,552 (0x7FFFF000), is one that writers leave when they cannot go back to the "
              "header (a stream, a pipe, a program stopped before it closed the file): the data runs to the end of "
              "the file, 100 frames, 0.002 s");
    // A RIFF size of 8 ends the chunk at 16, inside the fmt chunk's 8-byte header at 12.
    EXPECT_NE(Map(stream(8, 400)).Findings[0].Message.find("falls inside the chunk header at 12"), std::string::npos);
}

// The walk steps past a fault to where the next header would plausibly be, and a cut-short file
// gives exactly one truncation finding.
TEST(ChunkWalkWriters, TheWalkGoesOnWhereACarefulReaderWouldAndSaysEachCutOnce) {
    // Frames of one byte, so any data size is a whole number of frames.
    const Bytes mono8 = Fmt(1, 1, 8000, 8000, 1, 8);
    // The RIFF size of 39 declares a 47-byte file and the fmt size of 27 ends the chunk at 47, but
    // only 16 + 10 = 26 body bytes follow its header, so the file is 46 bytes long.
    const Bytes fmtPastTheEnd = TWavBytes()
                                    .Id("RIFF")
                                    .U32(39)
                                    .Id("WAVE")
                                    .Id("fmt ")
                                    .U32(27)
                                    .U16(1)
                                    .U16(2)
                                    .U32(44100)
                                    .U32(176400)
                                    .U16(4)
                                    .U16(16)
                                    .Fill(10);
    const Bytes imaFile = Riff(Join({Ima(4055), Fact(1000), Data(512)}));
    // 42 bytes leave only 6 of the data chunk's 8 header bytes, which starts at 36.
    Bytes dataHeaderCut = Cut(Riff(Join({Pcm(), Data(400)})), 42);
    // The same bytes with a RIFF size of 34 = 42 - 8, so only the cut header is reported.
    const Bytes dataHeaderCutRiffFitted = Join(
        {TWavBytes().Id("RIFF").U32(34), Bytes(dataHeaderCut.begin() + 8, dataHeaderCut.end())});
    // In the first case "abcd" has an odd size of 3 and no pad, so data starts at 47. A reader
    // that skipped a pad byte there would read "ata" and the size's low byte as an id. The data
    // chunk's odd size of 0x61 = 97 ends its body at 151 and puts its pad at 152. In the second
    // case the RIFF size is one short, which leaves the pad byte of the 3-byte data body at 47
    // outside the RIFF chunk.
    const TCase cases[] = {
        {"missing-pad-before-data-whose-shift-reads-as-an-id",
         Riff(Join({mono8, Chunk("abcd", {1, 2, 3}, false), Chunk("data", Bytes(0x61, 0x11))})),
         "missing-pad-byte@47 data-pad-byte@152 ", "97 frames, 0.012 s"},
        {"pad-byte-left-out-of-the-riff-size", Riff(Join({mono8, Data(3)}), "WAVE", -1),
         "pad-byte-outside-riff@47 data-pad-byte@47 ", "3 frames, 0.000 s"},
        {"fmt-a-little-past-the-end", fmtPastTheEnd, "riff-size-larger@4 chunk-truncated@12 ", nullptr},
        {"file-cut-inside-fmt", Cut(imaFile, 30), "riff-size-larger@4 chunk-truncated@12 ", nullptr},
        {"file-cut-inside-the-data-header", dataHeaderCut, "riff-size-larger@4 chunk-truncated@36 ", nullptr},
        {"data-header-cut-with-the-riff-size-fitted", dataHeaderCutRiffFitted, "chunk-truncated@36 ", nullptr},
    };
    for (const TCase& c : cases) Check(c);

    // The chunk that is there is named and read, not turned into its absence.
    const TChunkMap fmt = Map(fmtPastTheEnd);
    // The fmt body is read from the bytes present, even though its chunk is cut short.
    EXPECT_EQ(TopChunk(fmt, "fmt ").Summary, "PCM, 2 ch, 16 bit, 44,100 Hz, 176,400 B/s");
    EXPECT_EQ(fmt.Findings[0].Message,
              "the RIFF size says the file is 47 bytes long, but it is 46: 1 byte is "
              "missing, so it was cut short");
    EXPECT_EQ(fmt.Findings[1].Message,
              "the file ends 1 byte before the \"fmt \" chunk at 12 does: it holds 26 of "
              "its 27 bytes, so it was cut short");
    // The second finding, after the RIFF size one.
    EXPECT_EQ(Map(dataHeaderCut).Findings[1].Message,
              "the file ends 6 bytes into the \"data\" chunk's header, which takes 8: it was cut short");
}

// Messages use singular nouns and verbs when a count is 1.
TEST(ChunkWalkWriters, CountsAndVerbsAgreeForOne) {
    // One byte after the RIFF chunk's end at 48 is fewer than the 8 a header needs.
    const TChunkMap oneAfter = Map(Join({Riff(Join({Pcm(), Data(4)})), Bytes(1)}));
    ASSERT_EQ(Codes(oneAfter), "unwalked-bytes@48 riff-size-smaller@48 ");
    EXPECT_EQ(oneAfter.Findings[0].Message,
              "1 byte before the end of the file is too few for a chunk header: not walked");
    EXPECT_EQ(oneAfter.Findings[1].Message,
              "1 byte follows the RIFF chunk's declared end at 48; the walk goes on through it");
    // 5 bytes hold one 4-byte frame and 1 byte over; the pad byte then falls at 44 + 5 = 49.
    const TChunkMap part = Map(Riff(Join({Pcm(), Chunk("data", Bytes(5, 0x11))})));
    ASSERT_EQ(Codes(part), "partial-frame@36 data-pad-byte@49 ");
    EXPECT_EQ(part.Findings[0].Message,
              "the data size, 5, is not a whole number of 4-byte frames: 1 byte is left over");
    // The 8 bytes are this whole header, which is all that remains of the RIFF chunk; the message
    // shows the first bytes in hex.
    EXPECT_EQ(Map(Riff(Join({Pcm(), Data(4), TWavBytes().Id("\xE9\x01zz").U32(0)}))).Findings[0].Message,
              "8 bytes from here to the end of the RIFF chunk hold no plausible chunk header (the next bytes are E9 01 "
              "7A 7A): not walked");
}

// Wave64: GUIDs of 16 bytes and 64-bit sizes that count the 24-byte header; chunks aligned to 8.
Bytes Guid(std::string_view name, bool riffTail = false) {
    // Guid appends 12 fixed bytes after the 4-character name; kRiff is used only for the outer
    // chunk's GUID.
    static constexpr std::uint8_t kWave[12] = {0xF3, 0xAC, 0xD3, 0x11, 0x8C, 0xD1, 0x00, 0xC0, 0x4F, 0x8E, 0xDB, 0x8A};
    static constexpr std::uint8_t kRiff[12] = {0x2E, 0x91, 0xCF, 0x11, 0xA5, 0xD6, 0x28, 0xDB, 0x04, 0xC1, 0x00, 0x00};
    TWavBytes b;
    b.Id(name);
    for (const std::uint8_t byte : riffTail ? kRiff : kWave) b.Fill(1, byte);
    return b;
}

// The size counts the 24-byte header and the body, and is written as low then high 32-bit halves.
// The pad that brings the body to a multiple of 8 is added after it and not counted: a 402-byte
// body gets 6 pad bytes.
Bytes W64Chunk(std::string_view name, const Bytes& body, std::uint64_t sizeChange = 0) {
    TWavBytes b;
    const std::uint64_t size = 24 + body.size() + sizeChange;
    b.Raw(Guid(name)).U32(static_cast<std::uint32_t>(size)).U32(static_cast<std::uint32_t>(size >> 32)).Raw(body);
    return b.Fill((8 - body.size() % 8) % 8);
}

// 40 is the 24-byte header and the 16-byte "wave" GUID; the high half of the size is written as 0.
Bytes Wave64(const Bytes& chunks) {
    const std::uint64_t size = 40 + chunks.size();
    return TWavBytes()
        .Raw(Guid("riff", true))
        .U32(static_cast<std::uint32_t>(size))
        .U32(0)
        .Raw(Guid("wave"))
        .Raw(chunks);
}

// The layout is the riff header 0-23, the wave GUID 24-39, fmt 40-79 (24 + 16 body), data at 80
// with 402 bytes padded to 408, then junk at 512. Since 402 is not a whole number of 4-byte
// frames, a partial frame is reported at the data chunk.
TEST(ChunkWalkWriters, Wave64IsWalkedChunkByChunk) {
    const Bytes fmt = W64Chunk("fmt ", TWavBytes().U16(1).U16(2).U32(44100).U32(176400).U16(4).U16(16));
    const TChunkMap map = Map(Wave64(Join({fmt, W64Chunk("data", Bytes(402, 0x11)), W64Chunk("junk", Bytes(4))})));
    EXPECT_EQ(map.Form, "Wave64");
    ASSERT_EQ(map.Chunks.size(), 1u);
    const TChunkNode& riff = map.Chunks[0];
    EXPECT_EQ(riff.Id, "riff");
    EXPECT_EQ(riff.ListType, "wave");
    ASSERT_EQ(riff.Children.size(), 3u);
    EXPECT_EQ(riff.Children[0].Summary, "PCM, 2 ch, 16 bit, 44,100 Hz, 176,400 B/s");
    EXPECT_EQ(riff.Children[1].Offset, 80u);
    EXPECT_EQ(riff.Children[1].Size, 402u);
    EXPECT_EQ(riff.Children[2].Offset, 80u + 24 + 408);  // after the data's alignment
    EXPECT_EQ(riff.Children[2].Id, "junk");
    // The report reads its format lines at 12, where Wave64 has none; the part frame is real.
    EXPECT_EQ(Codes(map), "fmt-not-at-12@40 partial-frame@80 chunks-after-data@512 ");

    // Cut at 300, the data body starts at 104, so 196 bytes are held: 49 frames.
    const TChunkMap cut = Map(Cut(Wave64(Join({fmt, W64Chunk("data", Bytes(400, 0x11))})), 300));
    EXPECT_EQ(Codes(cut), "riff-size-larger@4 fmt-not-at-12@40 chunk-truncated@80 ");
    EXPECT_EQ(DataNode(cut).Summary, "49 frames, 0.001 s in the file; the size says 100 frames, 0.002 s");
}

// The bytes the map keeps for the byte pane: a Wave64 header is a GUID and a 64-bit size.
TEST(ChunkWalkWriters, Wave64ChunksKeepTheirWholeHeaders) {
    const Bytes file = Wave64(Join({W64Chunk("fmt ", TWavBytes().U16(1).U16(1).U32(8000).U32(8000).U16(1).U16(8)),
                                    W64Chunk("data", Bytes(300, 0x11))}));
    const TChunkMap map = Map(file);
    const TChunkNode& riff = map.Chunks.at(0);
    ASSERT_EQ(riff.Children.size(), 2u);
    for (const TChunkNode* c : {&riff, &riff.Children[0], &riff.Children[1]}) {
        EXPECT_EQ(c->HeaderSize, 24u) << c->Id;
        EXPECT_TRUE(c->Wave64) << c->Id;
        // A Wave64 size field counts the header, so Declared is 24 more than Size.
        EXPECT_EQ(c->Declared, 24 + c->Size) << c->Id << ": its size field counts the header";
        const std::size_t kept = static_cast<std::size_t>(std::min<std::uint64_t>(c->Held, 256) + 24);
        EXPECT_EQ(c->Preview, Bytes(file.begin() + static_cast<std::ptrdiff_t>(c->Offset),
                                    file.begin() + static_cast<std::ptrdiff_t>(c->Offset + kept)))
            << c->Id;
    }
    // The 300-byte data body is longer than 256, so its preview is capped at the header plus 256.
    EXPECT_EQ(riff.Children[1].Preview.size(), 24u + 256);
}

// A sparse stream gives the file its full length with only the 44-byte header written at 0. The
// 32-bit size fields keep only the low 32 bits of the true sizes, while the map still reports
// sizes from the file's real length.
TEST(ChunkWalkWriters, SizesPastTwoAndFourGiBAreTrueInTheMapAndThirtyTwoBitInTheReport) {
    constexpr std::int64_t kGiB = std::int64_t{1} << 30;
    const struct {
        std::int64_t size;
        const char* codes;
    } cases[] = {
        // An odd length leaves the data chunk odd: its part frame and its missing pad are real.
        {2 * kGiB - 1, "partial-frame@36 missing-pad-byte@2147483647 "}, {2 * kGiB, ""},
        {4 * kGiB - 1, "partial-frame@36 missing-pad-byte@4294967295 "}, {4 * kGiB, ""},
        {4 * kGiB + 1, "partial-frame@36 missing-pad-byte@4294967297 "}, {6 * kGiB, "riff-over-4gib@36 "},
    };
    for (const auto& c : cases) {
        const std::uint64_t data = static_cast<std::uint64_t>(c.size) - 44;
        const Bytes head = TWavBytes()
                               .Id("RIFF")
                               .U32(static_cast<std::uint32_t>(c.size - 8))
                               .Id("WAVE")
                               .Raw(Pcm())
                               .Id("data")
                               .U32(static_cast<std::uint32_t>(data));
        TSparseStream stream(c.size);
        stream.Put(0, head);
        const TChunkMap map = MapChunks(stream);
        EXPECT_EQ(Codes(map), c.codes) << c.size;
        EXPECT_EQ(map.Chunks.at(0).Size, static_cast<std::uint64_t>(c.size) - 8) << c.size;
        const TChunkNode& node = DataNode(map);
        EXPECT_EQ(node.Size, data) << c.size;
        const std::uint64_t frames = data / 4;
        // Seconds to three places, truncated. Adding 1000 and dropping the first digit pads with
        // zeros: 5 ms gives "1005", so "005".
        const std::string seconds = std::to_string(frames / 44100) + "." +
                                    std::to_string(1000 + (frames % 44100) * 1000 / 44100).substr(1);
        EXPECT_NE(node.Summary.find(Grouped(frames) + " frames"), std::string::npos) << node.Summary;
        EXPECT_NE(node.Summary.find(seconds + " s"), std::string::npos) << node.Summary << " " << seconds;

        // The twenty lines keep their signed 32-bit values.
        TSparseStream again(c.size);
        again.Put(0, head);
        // A fresh stream with the same header, so the report reads from its own stream.
        const TAnalysis report = Analyze(again);
        EXPECT_EQ(report.Info.DataLoc, 36);
        // The low 32 bits read as signed: 2 GiB gives -2,147,483,648 and 4 GiB + 1 gives 1.
        EXPECT_EQ(report.Info.FileSize, static_cast<std::int32_t>(static_cast<std::uint32_t>(c.size)));
        EXPECT_EQ(report.Info.Data.Size, static_cast<std::int32_t>(static_cast<std::uint32_t>(data)));
    }
    // At 6 GiB both 32-bit sizes wrap: 6 GiB - 44 less 4 GiB is the 2,147,483,604 in the message.
    const Bytes head6 = TWavBytes()
                            .Id("RIFF")
                            .U32(static_cast<std::uint32_t>(6 * kGiB - 8))
                            .Id("WAVE")
                            .Raw(Pcm())
                            .Id("data")
                            .U32(static_cast<std::uint32_t>(6 * kGiB - 44));
    TSparseStream six(6 * kGiB);
    six.Put(0, head6);
    EXPECT_EQ(MapChunks(six).Findings.at(0).Message,
              "the file is 6,442,450,944 bytes, more than a RIFF chunk's 32-bit sizes can count: the data chunk's "
              "size, 2,147,483,604, is its true size, 6,442,450,900, less 4 GiB, and so is the RIFF size; the walk "
              "takes the true sizes, but readers that trust the 32-bit ones see only the remainder");
}

// A size never filled in says nothing of the length at any file size: the audio runs to the
// end, past the placeholder, 2 GiB and 4 GiB alike. A size that a chunk after it proves true
// is taken as it stands.
TEST(ChunkWalkWriters, PlaceholdersPastTwoAndFourGiBLeaveTheAudioRunningToTheEnd) {
    constexpr std::int64_t kGiB = std::int64_t{1} << 30;
    constexpr std::uint32_t kSox = 0x7FFFF000;  // sox's data size, whole frames of 4 bytes; its RIFF size adds 36
    const Bytes ds64Zeros = Chunk("ds64", Bytes(28, 0));
    // Only the header; the sparse stream supplies the rest of the length.
    const auto plain = [](std::uint32_t riff, std::uint32_t data) {
        return TWavBytes().Id("RIFF").U32(riff).Id("WAVE").Raw(Pcm()).Id("data").U32(data);
    };
    const struct {
        const char* name;
        std::int64_t size;
        Bytes head;
        std::uint64_t dataAt;
        const char* codes;  // each size placeholder said, and nothing taken from it
    } cases[] = {
        {"ffmpeg-stream-past-4gib", 5 * kGiB + 44, plain(0xFFFFFFFF, 0xFFFFFFFF), 36,
         "size-placeholder@4 size-placeholder@36 "},
        {"ffmpeg-stream-past-2gib", 3 * kGiB + 44, plain(0xFFFFFFFF, 0xFFFFFFFF), 36,
         "size-placeholder@4 size-placeholder@36 "},
        {"sox-killed-past-2gib", 2450000000 + 44, plain(kSox + 36, kSox), 36,
         "size-placeholder@4 size-placeholder@36 "},
        {"sox-killed-past-4gib", 5 * kGiB + 44, plain(kSox + 36, kSox), 36, "size-placeholder@4 size-placeholder@36 "},
        {"rf64-ds64-left-0-past-4gib", 5 * kGiB + 80,
         TWavBytes().Id("RF64").U32(0xFFFFFFFF).Id("WAVE").Raw(ds64Zeros).Raw(Pcm()).Id("data").U32(0xFFFFFFFF), 72,
         "size-placeholder@4 fmt-not-at-12@48 size-placeholder@72 "},
    };
    for (const auto& c : cases) {
        TSparseStream stream(c.size);
        stream.Put(0, c.head);
        const TChunkMap map = MapChunks(stream);
        EXPECT_EQ(Codes(map), c.codes) << c.name;
        const TChunkNode& node = DataNode(map);
        // Every byte from the data body's start (its header's offset + 8) to the file's end.
        const std::uint64_t held = static_cast<std::uint64_t>(c.size) - c.dataAt - 8;
        EXPECT_EQ(node.Held, held) << c.name;
        // The summary opens with the grouped count of 4-byte frames.
        EXPECT_EQ(node.Summary.substr(0, node.Summary.find(" frames")), Grouped(held / 4)) << c.name;
    }

    // The same sox size, proved true by the LIST chunk after the audio.
    const std::int64_t listAt = 44 + std::int64_t{kSox};
    TSparseStream listed(listAt + 40);
    listed.Put(0, plain(kSox + 36 + 40, kSox)).Put(listAt, InfoList());
    EXPECT_EQ(Codes(MapChunks(listed)), "chunks-after-data@" + std::to_string(listAt) + " ");
}

}  // namespace
}  // namespace sondrel::test
