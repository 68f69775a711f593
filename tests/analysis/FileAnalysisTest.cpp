// The window's one reading of a file: opened once and searched once, it gives the report and
// the chunk map that Analyze and MapChunks give apart; the report's failures are thrown as
// Analyze throws them or, once the search has ended, kept beside the map; the walk's are said
// in the map's place.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <typeinfo>

#include "analysis/FileAnalysis.h"
#include "core/Exceptions.h"
#include "tests/support/CountingStream.h"
#include "tests/support/Fixtures.h"
#include "tests/support/SparseStream.h"
#include "tests/support/TempDir.h"

namespace sondrel::test {
namespace {

// What the walk reads here, in 64 KiB windows: less than the search's first piece (256 KiB),
// which a second search of any file that long would read again.
constexpr std::int64_t kWalkBytes = 128 * 1024;

class FileAnalysis : public ::testing::Test {
protected:
    // The canonical header's first 36 bytes, holes, and "data" as the last eight bytes: the
    // search reads the whole file.
    std::string WriteLong(const std::string& name, std::uintmax_t size) const {
        const Bytes canonical = CanonicalWav();
        const std::string path = Dir.Write(name, Bytes(canonical.begin(), canonical.begin() + 36));
        std::fstream file(path, std::ios::binary | std::ios::in | std::ios::out);
        file.seekp(static_cast<std::streamoff>(size - 8));
        file.write("data\0\0\0\0", 8);
        return path;
    }

    TTempDir Dir;
};

TEST_F(FileAnalysis, OneOpenAndOneSearchGiveTheReportAndTheMapThatEachGivesAlone) {
    const std::string files[] = {
        Dir.Write("canonical.wav", CanonicalWav()),
        Dir.Write("list chunk.wav", ListChunkThenData()),
        Dir.Write("list holding data text.wav", ListChunkHoldingDataText()),
        Dir.Write("nested lists after data.wav", NestedListsAfterData()),
        Dir.Write("not riff, data at 100.wav", NotRiffWithDataAt100()),
        Dir.Write("trailing.wav", CanonicalWavWithTrailingBytes(10)),
        WriteLong("long.wav", std::uintmax_t{64} << 20),
    };
    for (const std::string& path : files) {
        TStreamUse use;
        const TFileAnalysis analysis = AnalyzeWithMap(path, nullptr, CountingOpener(use));
        EXPECT_EQ(use.Opens, 1) << path;
        const TAnalysis alone = Analyze(path);
        EXPECT_EQ(analysis.Report.Lines, alone.Lines) << path;
        EXPECT_EQ(analysis.Report.DataOffset, alone.DataOffset) << path;
        EXPECT_EQ(ChunkMapText(analysis.Map), ChunkMapText(MapChunks(path))) << path;
        EXPECT_EQ(analysis.MapFailure, "") << path;
        const std::int64_t search = BytesTheReportReads(path);
        EXPECT_GE(use.BytesRead, search) << path;
        EXPECT_LE(use.BytesRead, search + kWalkBytes) << path << ": searched twice";
    }
}

// Past 4 GiB the report's data loc is the offset's low 32 bits: the walk is told the offset.
TEST_F(FileAnalysis, TheWalkIsToldTheTrueOffsetOfData) {
    const std::int64_t size = (std::int64_t{1} << 32) + 100, dataAt = (std::int64_t{1} << 32) + 36;
    TSparseStream file(size);
    file.Put(0, TWavBytes().Id("RIFF").U32(static_cast<std::uint32_t>(size - 8)).Id("WAVE").Fmt(16));
    file.Put(36, TWavBytes().Id("JUNK").U32(static_cast<std::uint32_t>(dataAt - 44)));
    file.Put(dataAt, TWavBytes().Id("data").U32(static_cast<std::uint32_t>(size - dataAt - 8)));
    TStreamUse use;
    const TStreamOpener open = [&](const std::string&) -> std::unique_ptr<TStream> {
        ++use.Opens;
        return std::make_unique<TCountingStream>(std::make_unique<TSparseStream>(file), use);
    };

    const TFileAnalysis analysis = AnalyzeWithMap("past 4 GiB.wav", nullptr, open);
    EXPECT_EQ(analysis.Report.Info.DataLoc, 36);
    EXPECT_EQ(analysis.Report.DataOffset, dataAt);
    TSparseStream again = file;
    EXPECT_EQ(ChunkMapText(analysis.Map), ChunkMapText(MapChunks(again))) << "as a walk that searched itself";
    EXPECT_EQ(use.Opens, 1);
    EXPECT_LE(use.BytesRead, size + kWalkBytes);
}

// Analyze's failure for the file at path: its message and type.
struct TFailure {
    std::string Message;
    const std::type_info* Type = nullptr;
};
TFailure AnalyzeFailure(const std::string& path) {
    try {
        Analyze(path);
    } catch (const Exception& error) {
        return {error.Message(), &typeid(error)};
    }
    return {};
}

// Opening and reading fail before there is anything to walk: thrown as Analyze throws them.
// Once the search has ended (no "data", or the arithmetic on the fixed offsets), the walk
// still maps the file and the failure is kept beside the map; where the walk fails too, it
// is thrown.
TEST_F(FileAnalysis, TheReportsFailuresAreThrownAsAnalyzeThrowsThemUnlessTheMapShowsTheFile) {
    const Bytes canonical = CanonicalWav();
    Bytes zeroAlign = canonical;
    zeroAlign[32] = 0;
    const struct {
        std::string path;
        bool mapped;
    } cases[] = {
        {(Dir.Path() / "missing.wav").string(), false},
        {Dir.Path().string(), false},
        {Dir.Write("no data.wav", Bytes(canonical.begin(), canonical.begin() + 36)), true},
        {Dir.Write("zero align.wav", zeroAlign), true},
        {Dir.Write("rf64.wav", Rf64WithDs64()), true},
    };
    for (const auto& c : cases) {
        const TFailure expected = AnalyzeFailure(c.path);
        ASSERT_NE(expected.Type, nullptr) << c.path << " is analysed";
        EXPECT_EQ(expected.Message.rfind(c.path + ": ", 0), 0u) << expected.Message;

        TStreamUse use;
        try {
            const TFileAnalysis analysis = AnalyzeWithMap(c.path, nullptr, CountingOpener(use));
            EXPECT_TRUE(c.mapped) << c.path << ": nothing was thrown";
            EXPECT_EQ(analysis.ReportFailure, expected.Message);
            EXPECT_TRUE(analysis.Report.Lines.empty());
            EXPECT_EQ(analysis.MapFailure, "");
            EXPECT_EQ(ChunkMapText(analysis.Map), ChunkMapText(MapChunks(c.path))) << c.path;
        } catch (const Exception& error) {
            EXPECT_FALSE(c.mapped) << c.path << ": " << error.Message();
            EXPECT_EQ(error.Message(), expected.Message);
            EXPECT_EQ(typeid(error), *expected.Type) << c.path << ": " << error.Message();
        }
        EXPECT_EQ(use.Opens, 1) << c.path;
    }

    // The walk fails as well: nothing to show, and the report's failure is thrown.
    const std::string rf64 = cases[4].path;
    const TFailure expected = AnalyzeFailure(rf64);
    TStreamUse use;
    int readsAtStart = 0;
    use.BeforeRead = [&](std::int64_t offset, std::int32_t) {
        if (offset == 0 && ++readsAtStart == 2) throw EReadError("cannot read the file: the disk went away");
    };
    try {
        AnalyzeWithMap(rf64, nullptr, CountingOpener(use));
        ADD_FAILURE() << "nothing was thrown";
    } catch (const Exception& error) {
        EXPECT_EQ(error.Message(), expected.Message);
        EXPECT_EQ(typeid(error), *expected.Type);
    }
}

// A read that fails after the search (a disk that went away, a file cut meanwhile).
TEST_F(FileAnalysis, AWalkThatFailsKeepsTheReportAndSaysWhyInTheMapsPlace) {
    const std::string path = Dir.Write("list chunk.wav", ListChunkThenData());
    TStreamUse use;
    int readsAtStart = 0;
    use.BeforeRead = [&](std::int64_t offset, std::int32_t) {
        // The header block is read at 0 first; the walk starts there again.
        if (offset == 0 && ++readsAtStart == 2) throw EReadError("cannot read the file: the disk went away");
    };
    const TFileAnalysis analysis = AnalyzeWithMap(path, nullptr, CountingOpener(use));
    EXPECT_EQ(analysis.Report.Lines, Analyze(path).Lines);
    EXPECT_EQ(analysis.MapFailure, path + ": cannot read the file: the disk went away");
    EXPECT_TRUE(analysis.Map.Chunks.empty());
    EXPECT_TRUE(analysis.Map.Findings.empty());
    EXPECT_EQ(use.Opens, 1);
}

TEST_F(FileAnalysis, ACancelDuringTheWalkEndsItAsOneDuringTheSearch) {
    const std::string path = Dir.Write("canonical.wav", CanonicalWav());
    struct {
        const char* when;
        int readAtStart;  // the read at 0 that cancels: 1 the search's, 2 the walk's
    } const cases[] = {{"during the search", 1}, {"during the walk", 2}};
    for (const auto& c : cases) {
        TSearchProgress progress;
        TStreamUse use;
        int readsAtStart = 0;
        use.BeforeRead = [&](std::int64_t offset, std::int32_t) {
            if (offset == 0 && ++readsAtStart == c.readAtStart) progress.Cancel();
        };
        EXPECT_THROW(AnalyzeWithMap(path, &progress, CountingOpener(use)), ECancelled) << c.when;
    }
}

}  // namespace
}  // namespace sondrel::test
