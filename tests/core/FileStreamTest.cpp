// What every platform's file stream must do.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>

#include "analysis/report/HeaderReader.h"
#include "analysis/report/Report.h"
#include "core/FileStream.h"
#include "tests/support/ExpectThrow.h"
#include "tests/support/Fixtures.h"
#include "tests/support/TempDir.h"
#include "tests/support/WavBytes.h"

namespace sondrel::test {
namespace {

TEST(FileStream, ReadsSeeksAndSizesARealFile) {
    TTempDir dir;
    const std::string path = dir.Write("ten.bin", {0, 1, 2, 3, 4, 5, 6, 7, 8, 9});
    TFileStream file(path);
    EXPECT_EQ(file.FileName(), path);
    EXPECT_EQ(file.Size(), 10);
    std::uint8_t buffer[16] = {};
    file.Seek(7);
    EXPECT_EQ(file.Read(buffer, 16), 3);
    EXPECT_EQ(buffer[0], 7);
    EXPECT_EQ(file.Read(buffer, 16), 0);
    file.Seek(100);
    EXPECT_EQ(file.Read(buffer, 16), 0);
    file.Seek(0);
    EXPECT_EQ(file.Read(buffer, 4), 4);
    EXPECT_EQ(buffer[3], 3);
}

// The report, or the reason of the failure.
template <typename Source>
std::string Outcome(Source&& source) {
    try {
        return ReportText(Analyze(source).Lines);
    } catch (const Exception& error) {
        return error.Reason();
    }
}

TEST(FileStream, AnalysingAFileGivesWhatItsBytesGive) {
    TTempDir dir;
    for (const auto& [name, bytes] : AllFixtures()) {
        TBytesStream memory(bytes);
        EXPECT_EQ(Outcome(dir.Write(name, bytes)), Outcome(memory)) << name;
    }
}

TEST(FileStream, ASecondReaderReadsTheSameFileOnItsOwn) {
    TTempDir dir;
    const std::string path = dir.Write("ten.bin", {0, 1, 2, 3, 4, 5, 6, 7, 8, 9});
    TFileStream file(path);
    file.Seek(2);
    std::unique_ptr<TStream> other = file.OpenAnother();
    if (!other) GTEST_SKIP() << "no second reader here (a rotational disk)";
    std::uint8_t a[4] = {}, b[4] = {};
    other->Seek(6);
    EXPECT_EQ(other->Read(b, 4), 4);
    EXPECT_EQ(file.Read(a, 4), 4) << "its own position";
    EXPECT_EQ(a[0], 2);
    EXPECT_EQ(b[0], 6);
    EXPECT_EQ(other->Size(), 10);
}

TEST(FileStream, ALargeFileSplitSearchFindsDataNearItsEnd) {
    // Sparse where the system allows: 24 MiB of zeros with "data" 100 bytes before the end,
    // past the first stretch and in the upper half.
    TTempDir dir;
    const Bytes head = TWavBytes().Id("RIFF").U32(0).Id("WAVE").Fmt(16);
    const std::string path = dir.Write("big.wav", head);
    const std::int64_t size = 24 << 20;
    std::filesystem::resize_file(path, static_cast<std::uintmax_t>(size));
    {
        std::fstream out(path, std::ios::in | std::ios::out | std::ios::binary);
        out.seekp(size - 100);
        out.write("data\x04\0\0\0", 8);
    }
    const TAnalysis analysis = Analyze(path);
    EXPECT_EQ(analysis.Info.DataLoc, size - 100);
    EXPECT_EQ(analysis.Info.Data.Size, 4);
}

TEST(FileStream, MissingFileNamesThePath) {
    TTempDir dir;
    const std::string path = (dir.Path() / "no such file.wav").string();
    try {
        AnalyzeFile(path);
        ADD_FAILURE() << "no failure";
    } catch (const EFOpenError& error) {
        EXPECT_EQ(error.FileName(), path);
        EXPECT_EQ(error.Message().rfind(path + ": cannot open the file: ", 0), 0u) << error.Message();
        EXPECT_GT(error.Reason().size(), std::string("cannot open the file: ").size()) << "the system's reason";
    }
}

TEST(FileStream, EveryAnalysisFailureNamesTheFile) {
    TTempDir dir;
    const std::string noData = dir.Write("no data.wav", TWavBytes().Id("RIFF").Fill(100));
    EXPECT_THROW_MESSAGE(AnalyzeFile(noData), ENoDataChunk,
                         noData + ": no data chunk: the bytes \"data\" do not occur at or after offset 36");
    Bytes zeroAlign = CanonicalWav();
    zeroAlign[32] = 0;
    const std::string zero = dir.Write("zero align.wav", zeroAlign);
    EXPECT_THROW_MESSAGE(AnalyzeFile(zero), EZeroDivide,
                         zero + ": floating-point division by zero: the block size (bytes per sample frame) is 0");
}

TEST(FileStream, DirectoryIsRefused) {
    TTempDir dir;
    const std::string path = dir.Path().string();
    EXPECT_THROW(TFileStream{path}, EFOpenError);
    try {
        TFileStream file(path);
    } catch (const EFOpenError& error) {
        EXPECT_EQ(error.FileName(), path);
    }
}

}  // namespace
}  // namespace sondrel::test
