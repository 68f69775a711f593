// `--chunks` on sparse files of gigabytes: the search for "data" runs once, in the report's
// analysis, and the walk is told its true offset. The bytes read are the process's own
// count (/proc/self/io), which the search's second thread adds to as well.
#include <fcntl.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "analysis/map/ChunkMap.h"
#include "analysis/report/Report.h"
#include "cli/ReportTool.h"
#include "tests/support/CanonicalReport.h"
#include "tests/support/TempDir.h"

namespace sondrel::test {
namespace {

constexpr std::int64_t k4G = std::int64_t{1} << 32;

// Bytes this process has read through system calls so far; -1 when the system does not say.
std::int64_t BytesRead() {
    std::ifstream io("/proc/self/io");
    std::string key;
    std::int64_t value = 0;
    while (io >> key >> value)
        if (key == "rchar:") return value;
    return -1;
}

struct TRun {
    std::string Out;
    std::int64_t Read = 0;
};

TRun RunCounted(const std::vector<std::string>& args) {
    std::ostringstream out, err;
    const std::int64_t before = BytesRead();
    RunReportTool(args, out, err);
    return {out.str(), BytesRead() - before};
}

// A canonical header whose sizes are the file's, modulo 2^32; a JUNK chunk from 36 up to
// dataAt when the data chunk is further on. The rest is a hole.
std::string SparseFile(const TTempDir& dir, std::int64_t size, std::int64_t dataAt) {
    const std::string path = dir.Write(
        "large.wav", TWavBytes().Id("RIFF").U32(static_cast<std::uint32_t>(size - 8)).Id("WAVE").Fmt(16));
    const int fd = ::open(path.c_str(), O_WRONLY);
    const Bytes junk = TWavBytes().Id("JUNK").U32(static_cast<std::uint32_t>(dataAt - 44));
    const Bytes data = TWavBytes().Id("data").U32(static_cast<std::uint32_t>(size - dataAt - 8));
    if (dataAt != 36) {
        EXPECT_EQ(::pwrite(fd, junk.data(), junk.size(), 36), 8);
    }
    EXPECT_EQ(::pwrite(fd, data.data(), data.size(), dataAt), 8);
    EXPECT_EQ(::ftruncate(fd, size), 0);
    ::close(fd);
    return path;
}

TEST(ReportToolLargeFile, ChunksReadLittleMoreThanTheReport) {
    if (BytesRead() < 0) GTEST_SKIP() << "no /proc/self/io here";
    TTempDir dir;
    const std::int64_t size = 3 * k4G / 4;  // 3 GiB, "data" at 36
    const std::string path = SparseFile(dir, size, 36);
    const TRun report = RunCounted({path});
    const TRun chunks = RunCounted({"--chunks", path});
    // The report's search reads one piece of 256 KiB; the walk reads a window of 64 KiB
    // around the headers. A second search would read another piece.
    EXPECT_LT(chunks.Read, size / 1000);
    EXPECT_LE(chunks.Read - report.Read, 128 * 1024) << report.Read << " then " << chunks.Read;
    EXPECT_NE(chunks.Out.find("no findings: the chunks are in order"), std::string::npos) << chunks.Out;
}

TEST(ReportToolLargeFile, DataPast4GiBIsSearchedOnceAndPlacedTrue) {
    if (BytesRead() < 0) GTEST_SKIP() << "no /proc/self/io here";
    TTempDir dir;
    // The first "data" is at 4 GiB + 36, whose low 32 bits make the report's data loc 36.
    const std::int64_t size = k4G + 100, dataAt = k4G + 36;
    const std::string path = SparseFile(dir, size, dataAt);
    const TRun chunks = RunCounted({"--chunks", path});
    EXPECT_LT(chunks.Read, size + size / 8) << "the file is read once, not twice";
    EXPECT_NE(chunks.Out.find("\n36 data loc\n"), std::string::npos) << chunks.Out;
    // The walk's own search would say the same; told the low 32 bits, the walk would find
    // the report's "data" elsewhere than its data chunk.
    const std::string map = JoinedLines(ChunkMapText(MapChunks(path)), "\n");
    ASSERT_GE(chunks.Out.size(), map.size());
    EXPECT_EQ(chunks.Out.substr(chunks.Out.size() - map.size()), map);
    EXPECT_EQ(chunks.Out.find("search-hit-elsewhere"), std::string::npos) << chunks.Out;
}

}  // namespace
}  // namespace sondrel::test
