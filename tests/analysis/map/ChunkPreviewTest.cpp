// The bytes the map keeps of each chunk for the window's byte pane, and the chunk a
// finding's offset falls in.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include "analysis/common/LittleEndian.h"
#include "analysis/map/ChunkMap.h"
#include "tests/support/ChunkBytes.h"
#include "tests/support/Fixtures.h"

namespace sondrel::test {
namespace {

void ForEachChunk(const std::vector<TChunkNode>& chunks, const std::function<void(const TChunkNode&)>& visit) {
    for (const TChunkNode& chunk : chunks) {
        visit(chunk);
        ForEachChunk(chunk.Children, visit);
    }
}

Bytes Cut(Bytes bytes, std::size_t length) {
    bytes.resize(length);
    return bytes;
}

// Each chunk keeps its header and up to 256 of its body's first bytes, exactly as the file
// holds them: never past a body cut short, never past the chunk into the next one.
TEST(ChunkPreview, EachChunkKeepsItsHeaderAndTheFirstBytesOfItsBody) {
    std::vector<std::pair<std::string, Bytes>> files = AllFixtures();
    files.emplace_back("long body", Riff(Join({Pcm(), Data(1000)})));
    files.emplace_back("body of exactly 256", Riff(Join({Pcm(), Data(256), Chunk("JUNK", Bytes(300, 0x22))})));
    files.emplace_back("body cut short", Cut(Riff(Join({Pcm(), Data(400)})), 100));
    files.emplace_back("empty chunk, then an odd one",
                       Riff(Join({Pcm(), Chunk("JUNK", {}), Chunk("abcd", {7}), Data(4)})));
    files.emplace_back("chunk after the RIFF end", Join({Riff(Join({Pcm(), Data(4)})), Chunk("JUNK", Bytes(6, 0x33))}));
    int chunks = 0;
    for (const auto& [name, file] : files) {
        const TChunkMap map = Map(file);
        ForEachChunk(map.Chunks, [&, &name = name, &file = file](const TChunkNode& c) {
            ++chunks;
            EXPECT_EQ(c.HeaderSize, 8u) << name << " at " << c.Offset;
            const std::uint64_t kept = c.HeaderSize + std::min<std::uint64_t>(c.Held, kPreviewBodyBytes);
            ASSERT_LE(c.Offset + kept, file.size()) << name << " at " << c.Offset;
            const Bytes expected(file.begin() + static_cast<std::ptrdiff_t>(c.Offset),
                                 file.begin() + static_cast<std::ptrdiff_t>(c.Offset + kept));
            EXPECT_EQ(c.Preview, expected) << name << " at " << c.Offset;
            EXPECT_FALSE(c.Wave64) << name << " at " << c.Offset;
            EXPECT_EQ(c.Declared, ReadUInt32LE(&file[c.Offset + 4]))
                << name << " at " << c.Offset << ": as the header says";
        });
    }
    EXPECT_GT(chunks, 50) << "the fixtures' chunks were all looked at";
    const TChunkMap cut = Map(Cut(Riff(Join({Pcm(), Data(400)})), 100));
    EXPECT_EQ(TopChunk(cut, "data").Held, 100u - 44) << "the body's bytes the file holds";
    EXPECT_EQ(TopChunk(cut, "data").Preview.size(), 8u + 56);
}

TEST(ChunkPreview, OnlyTheFirst4096ChunksKeepTheirBytes) {
    TWavBytes chunks;
    chunks.Raw(Pcm()).Raw(Data(4));
    for (int i = 0; i < 5000; ++i) chunks.Raw(Chunk("JUNK", {1, 2}));
    const TChunkMap map = Map(Riff(chunks));
    std::size_t kept = 0, seen = 0, firstWithout = 0;
    ForEachChunk(map.Chunks, [&](const TChunkNode& c) {
        ++seen;
        if (!c.Preview.empty()) ++kept;
        else if (!firstWithout) firstWithout = seen;
    });
    EXPECT_EQ(seen, 5003u);
    EXPECT_EQ(kept, kPreviewChunks);
    EXPECT_EQ(firstWithout, kPreviewChunks + 1) << "the first ones in file order keep theirs";
}

TEST(ChunkPreview, AFindingIsAboutTheInnermostChunkHoldingItsOffset) {
    // RIFF 0-87: fmt 12-35, LIST 36-75 holding INAM 48-59 and ICMT 60-74 with its pad byte at
    // 75, data 76-87; then JUNK 88-97, after the RIFF chunk's end.
    const Bytes file = Join({Riff(Join({Pcm(), InfoList(), Data(4)})), Chunk("JUNK", {1, 2})});
    const TChunkMap map = Map(file);
    const TChunkNode& riff = map.Chunks.at(0);
    const TChunkNode& list = TopChunk(map, "LIST");
    ASSERT_EQ(list.Children.size(), 2u);
    const TChunkNode& name = list.Children[0];
    const TChunkNode& comment = list.Children[1];
    const TChunkNode& data = TopChunk(map, "data");
    const TChunkNode& after = map.Chunks.at(1);
    const struct {
        std::uint64_t offset;
        const TChunkNode* chunk;
    } cases[] = {
        {0, &riff},                                         // the RIFF header
        {8, &riff},                                         // the form type
        {12, &TopChunk(map, "fmt ")},                       // a header's first byte
        {35, &TopChunk(map, "fmt ")},                       // a body's last byte
        {list.Offset + 8, &list},                           // a list's type
        {name.Offset, &name},                               // inside a list
        {comment.Offset + 8 + comment.Size - 1, &comment},  // its last body byte
        {comment.Offset + 8 + comment.Size, &list},         // its pad byte: not its body
        {data.Offset + 8, &data},
        {after.Offset + 9, &after},  // after the RIFF chunk's end
        {file.size(), &riff},        // past every chunk
        {file.size() + 1000, &riff},
    };
    for (const auto& c : cases) EXPECT_EQ(ChunkHolding(map, c.offset), c.chunk) << c.offset;
    EXPECT_EQ(ChunkHolding(Map(TWavBytes().Id("OggS").Fill(40)), 0), nullptr) << "no chunks, no chunk";

    // A size that runs past every offset still holds them.
    const TChunkMap never = Map(
        TWavBytes().Id("RIFF").U32(0xFFFFFFFF).Id("WAVE").Raw(Pcm()).Id("data").U32(0xFFFFFFFF).Fill(100));
    EXPECT_EQ(ChunkHolding(never, 100), &TopChunk(never, "data"));
}

}  // namespace
}  // namespace sondrel::test
