// The search for "data" runs once per file: the report's analysis gives its true offset, and
// the chunk walk takes it instead of searching again, however large the file.
#include <gtest/gtest.h>

#include "analysis/common/Int32.h"
#include "analysis/map/ChunkAnalysis.h"
#include "analysis/report/Report.h"
#include "tests/support/SparseStream.h"

namespace sondrel::test {
namespace {

constexpr std::int64_t k2G = std::int64_t{1} << 31, k4G = std::int64_t{1} << 32;

class TCodes final : public TChunkSink {
public:
    void Chunk(const TChunkHeaderView& chunk, const TChunkSummary&) override {
        Chunks += IdBytes(chunk.Id) + "@" + std::to_string(chunk.Offset) + " ";
    }
    std::string Chunks;
};

std::string Codes(const TChunkAnalysis& analysis) {
    std::string codes;
    for (const TFinding& f : analysis.Findings) codes += f.Code + "@" + std::to_string(f.Offset) + " ";
    return codes;
}

Bytes Header(std::int64_t riffSize) {
    return TWavBytes().Id("RIFF").U32(static_cast<std::uint32_t>(riffSize)).Id("WAVE").Fmt(16);
}

Bytes DataHeader(std::int64_t size) { return TWavBytes().Id("data").U32(static_cast<std::uint32_t>(size)); }

// A header at 0 and a data chunk at dataAt filling the rest; a JUNK chunk in between when
// the data chunk is not at 36. Sizes are taken modulo 2^32, as writers leave them.
TSparseStream File(std::int64_t size, std::int64_t dataAt) {
    TSparseStream stream(size);
    stream.Put(0, Header(size - 8));
    if (dataAt != 36) stream.Put(36, TWavBytes().Id("JUNK").U32(static_cast<std::uint32_t>(dataAt - 44)));
    stream.Put(dataAt, DataHeader(size - dataAt - 8));
    return stream;
}

TEST(SearchHint, TheWalkTakesTheAnalysisOffsetAndReadsOnlyHeaders) {
    struct {
        const char* name;
        std::int64_t size, dataAt;
    } const cases[] = {
        {"small, data at 36", 1 << 20, 36},
        {"3 GiB, data at 36", 3 * (k2G / 2), 36},
        {"data past 2 GiB: DataLoc is negative", k2G + 100, k2G + 44},
        {"data past 4 GiB: DataLoc reads 36, as in a canonical file", k4G + 100, k4G + 36},
    };
    for (const auto& c : cases) {
        TSparseStream stream = File(c.size, c.dataAt);
        const TAnalysis analysis = Analyze(stream);
        EXPECT_EQ(analysis.DataOffset, c.dataAt) << c.name;
        EXPECT_EQ(analysis.Info.DataLoc, Low32(c.dataAt)) << c.name << ": the report's value stays as it was";

        TCodes hinted, searched;
        const std::int64_t before = stream.BytesRead();
        const TChunkAnalysis walk = AnalyzeChunks(stream, hinted, {true, analysis.DataOffset});
        const std::int64_t walkRead = stream.BytesRead() - before;
        // The walk's own reads are a window around each header; the search's first piece
        // alone is 256 KiB.
        EXPECT_LE(walkRead, 3 * 64 * 1024) << c.name;
        EXPECT_NE(hinted.Chunks.find("data@" + std::to_string(c.dataAt) + " "), std::string::npos)
            << c.name << ": " << hinted.Chunks;

        // Told nothing, the walk searches for itself and comes to the same findings.
        const TChunkAnalysis alone = AnalyzeChunks(stream, searched);
        EXPECT_GT(stream.BytesRead() - before - walkRead, walkRead) << c.name << ": the search is seen";
        EXPECT_EQ(Codes(walk), Codes(alone)) << c.name;
        EXPECT_EQ(hinted.Chunks, searched.Chunks) << c.name;
        EXPECT_EQ(Codes(walk).find("search-hit"), std::string::npos) << c.name << ": " << Codes(walk);
    }
}

TEST(SearchHint, NoDataAnywhereIsHintedAsNone) {
    // The report fails on such a file; the walk is told there is no "data" and does not look.
    TSparseStream stream(3 * (k2G / 2));
    stream.Put(0, Header(3 * (k2G / 2) - 8));
    TCodes sink;
    const TChunkAnalysis told = AnalyzeChunks(stream, sink, {true, -1});
    EXPECT_LE(stream.BytesRead(), 3 * 64 * 1024);
    EXPECT_NE(Codes(told).find("no-data@"), std::string::npos) << Codes(told);
}

}  // namespace
}  // namespace sondrel::test
