/*
 * Runs RunReportTool with string streams for output and error, on WAV files written into a
 * temporary directory, and checks the plain, JSON and CSV forms, the exit statuses, the chunk map
 * --chunks adds, and the handling of an output that fails. Each run turns on file sharing through
 * an RAII guard and off again after it. Expected text is built from the library's own functions
 * (CanonicalReportLines, ChunkMapText, MapChunks, EscapeForTerminal, JsonString, JoinedLines), so
 * the tests pin how the tool frames and joins them. Each JSON object must end with "schema":2.
 */
#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <new>
#include <sstream>
#include <stdexcept>

#include "analysis/common/TerminalEscape.h"
#include "analysis/map/ChunkMap.h"
#include "analysis/report/Report.h"
#include "cli/CsvReport.h"
#include "cli/ErrorKind.h"
#include "cli/JsonWriter.h"
#include "cli/ReportTool.h"
#include "core/FileStream.h"
#include "tests/support/CanonicalReport.h"
#include "tests/support/Fixtures.h"
#include "tests/support/TempDir.h"

namespace sondrel::test {
namespace {

struct TRun {
    int status;
    std::string out, err;
};

// As the tool's main does: its jobs may read one file named twice at once.
struct TSharedWithReaders {
    // On for the guard's lifetime and off again when it is destroyed, so the setting does not
    // carry into the next test.
    TSharedWithReaders() { ShareFilesWithReaders(true); }
    ~TSharedWithReaders() { ShareFilesWithReaders(false); }
};

// The guard outlives the call, so sharing is on for every file the tool opens.
TRun RunTool(const std::vector<std::string>& args) {
    const TSharedWithReaders shared;
    std::ostringstream out, err;
    const int status = RunReportTool(args, out, err);
    return {status, out.str(), err.str()};
}

// The plain output of one canonical file.
const std::string kCanonicalText = JoinedLines(CanonicalReportLines(), "\n");

// Dir is declared first, so it exists before the members that write into it. gtest builds a new
// fixture, and so a new directory, for each test.
class ReportTool : public ::testing::Test {
protected:
    TTempDir Dir;
    std::string Good = Dir.Write("good.wav", CanonicalWav());
    std::string Bad = Dir.Write("bad.wav", CanonicalWavWithTrailingBytes(10));
    // Fifty filler bytes with no "data" at or after 36, so the report cannot be made.
    std::string NoData = Dir.Write("nodata.wav", TWavBytes().Fill(50));
    // A path in the directory that is never written.
    std::string Missing = (Dir.Path() / "missing.wav").string();
};

TEST_F(ReportTool, OneFileGivesItsTwentyLines) {
    const TRun run = RunTool({Good});
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.out, kCanonicalText);
    EXPECT_EQ(run.err, "");
}

TEST_F(ReportTool, SeveralFilesComeUnderHeadingsAsHeadShowsThem) {
    // The missing file in the middle gives an error line but no heading and no lines on out. The
    // two good files keep their headings, and the status is 2.
    const TRun run = RunTool({Good, Missing, Good});
    EXPECT_EQ(run.status, 2);
    // Names as the terminal shows them: a Windows path's backslashes are doubled.
    const std::string good = EscapeForTerminal(Good);
    EXPECT_EQ(run.out, "==> " + good + " <==\n" + kCanonicalText + "\n==> " + good + " <==\n" + kCanonicalText);
    EXPECT_EQ(run.err.rfind("sondrel-report: " + EscapeForTerminal(Missing) + ": cannot open the file: ", 0), 0u)
        << run.err;
    // Exactly one error line, for the one missing file.
    EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1);
}

TEST_F(ReportTool, PlainOutputIsTwentyLinesWhateverTheIdsHold) {
    Bytes bytes = CanonicalWav();
    const std::string riff = "\x1b[2J", wave = "W\nVE";  // clear the screen; a line break
    std::copy(riff.begin(), riff.end(), bytes.begin());
    std::copy(wave.begin(), wave.end(), bytes.begin() + 8);
    const std::string path = Dir.Write("controls.wav", bytes);

    TReportLines expected = CanonicalReportLines();
    // Control bytes show as escapes, ESC as \x1B and the newline as \n, so the output keeps its
    // twenty lines.
    expected[0] = "\\x1B[2J";
    expected[2] = "W\\nVE";
    EXPECT_EQ(RunTool({path}).out, JoinedLines(expected, "\n"));

    const std::string json = RunTool({"--json", path}).out;  // JSON keeps the bytes: only its own escapes
    EXPECT_NE(json.find("\"lines\":[\"\\u001b[2J\",\"1764036Byte\",\"W\\nVE\""), std::string::npos) << json;

    // A file name is escaped the same way in the error line, which stays one line.
    const std::string odd = (Dir.Path() / "two\nlines\\.wav").string();
    const TRun failed = RunTool({odd});
    EXPECT_EQ(failed.err.rfind("sondrel-report: " + EscapeForTerminal(odd) + ": cannot open the file: ", 0), 0u)
        << failed.err;
    EXPECT_EQ(std::count(failed.err.begin(), failed.err.end(), '\n'), 1);
}

// Statuses: 0 when every report is made and no check fails or --check is off, 1 when --check meets
// an NG, 2 when a file cannot be analysed or the arguments are wrong. A 2 outweighs a 1.
TEST_F(ReportTool, ExitStatusTellsChecksAndFailuresApart) {
    struct {
        std::vector<std::string> args;
        int status;
    } const cases[] = {
        {{Good}, 0},
        {{Bad}, 0},  // a failed check is only a finding without --check
        {{"--check", Good}, 0},
        {{"--check", Bad}, 1},
        {{"--check", Good, Bad}, 1},
        {{"--check", Bad, NoData}, 2},  // a file that cannot be analysed wins
        {{NoData}, 2},
        {{"--json", "--check", Bad}, 1},
        {{"--", "--check"}, 2},  // after --, a name like an option is a file
        {{"--frobnicate", Good}, 2},
        {{}, 2},
        {{"--version"}, 0},
        {{"--help"}, 0},
    };
    for (const auto& c : cases) {
        const TRun run = RunTool(c.args);
        EXPECT_EQ(run.status, c.status) << ::testing::PrintToString(c.args) << "\n" << run.err;
    }
}

TEST_F(ReportTool, UsageAndVersion) {
    // Version and help go to out with status 0.
    EXPECT_EQ(RunTool({"--version"}).out, "sondrel-report 1.01\n");
    const TRun unknown = RunTool({"-x"});
    // An unknown option puts the reason and then the usage on err, and nothing on out.
    EXPECT_EQ(unknown.err.rfind("sondrel-report: unknown option '-x'\nusage: sondrel-report [--json | --csv", 0), 0u)
        << unknown.err;
    EXPECT_EQ(unknown.out, "");
    EXPECT_EQ(RunTool({"--help"}).out.rfind("usage: sondrel-report", 0), 0u);
    // The no-data message names the offset the search starts from.
    EXPECT_EQ(RunTool({NoData}).err, "sondrel-report: " + EscapeForTerminal(NoData) +
                                         ": no data chunk: the bytes \"data\" do not occur at or after offset 36\n");
}

TEST_F(ReportTool, JsonGivesOneObjectPerFile) {
    // One JSON object per file, each ending in a newline: the report's fields, the derived sizes,
    // the checks and the twenty lines for Bad, then an error object for Missing.
    const TRun run = RunTool({"--json", Bad, Missing});
    EXPECT_EQ(run.status, 2);
    const std::string expected =
        "{\"file\":" + JsonString(Bad) +
        ",\"Block\":{\"RiffId\":\"RIFF\",\"RiffSize\":1764036,\"WaveId\":\"WAVE\",\"FmtId\":\"fmt \",\"FmtSize\":16,"
        "\"FormatId\":1,\"Channels\":2,\"SamplingRate\":44100,\"Speed\":176400,\"BlockAlign\":4,\"BitsPerSample\":16},"
        "\"Data\":{\"Id\":\"data\",\"Size\":1764000},\"DataLoc\":36,\"FileSize\":1764054,\"HeaderSize\":44,"
        "\"MatsubiSize\":10,\"RiffDiff\":18,\"PlayTime\":{\"Hours\":0,\"Minutes\":0,\"Seconds\":10,\"Frames\":0},"
        "\"RiffSizeOK\":false,\"DataSizeOK\":false,\"lines\":[\"RIFF\",\"1764036Byte\",\"WAVE\",\"fmt \",\"16Byte\","
        "\"1(format id)\",\"2(channel suu)\",\"44100(samplingrate)\",\"176400(speed)\",\"4Byte\",\"16bit/sample\","
        "\"data\",\"1764000Byte(data size)\",\"1764054Byte(FileSize)\",\"36 data loc\",\"44Byte (header size)\","
        "\"10Byte (matsubi size)\",\"0H 0M 10S 0\",\"filesize - headerikou8 ? NG18byte\","
        "\"filesize-headersize = data ? NG\"],\"schema\":2}\n";
    // Only the first object is compared whole. The second is compared up to the system's own
    // open-error text, which varies.
    ASSERT_GE(run.out.size(), expected.size());
    EXPECT_EQ(run.out.substr(0, expected.size()), expected);
    EXPECT_EQ(run.out.substr(expected.size())
                  .rfind("{\"file\":" + JsonString(Missing) + ",\"kind\":\"open\",\"error\":\"cannot open the file: ",
                         0),
              0u)
        << run.out.substr(expected.size());
}

// Adds files whose chunk layout the map reports on, on top of the base fixture's files.
class ReportToolChunks : public ReportTool {
protected:
    // A LIST chunk after the data: the data check says NG, and the map says why.
    std::string ListAfterData = Dir.Write("list-after-data.wav", TWavBytes()
                                                                     .Id("RIFF")
                                                                     .U32(4 + 24 + 12 + 20)
                                                                     .Id("WAVE")
                                                                     .Fmt(16)
                                                                     .Id("data")
                                                                     .U32(4)
                                                                     .Fill(4)
                                                                     .Id("LIST")
                                                                     .U32(12)
                                                                     .Id("INFO")
                                                                     .Id("INAM")
                                                                     .U32(0)
                                                                     .Take());
    // The data chunk at 12, so the search from 36 finds no "data": no twenty lines.
    std::string DataAt12 = Dir.Write(
        "data-at-12.wav", TWavBytes().Id("RIFF").U32(4 + 12 + 24).Id("WAVE").Id("data").U32(4).Fill(4).Fmt(16).Take());
    // The header claims 100 data bytes and a RIFF size of 136, but only 10 data bytes follow, so
    // the file ends 54 bytes in.
    std::string CutShort = Dir.Write(
        "cut.wav", TWavBytes().Id("RIFF").U32(4 + 24 + 8 + 100).Id("WAVE").Fmt(16).Id("data").U32(100).Fill(10).Take());
};

TEST_F(ReportToolChunks, MapAndFindingsFollowTheTwentyLines) {
    // A LIST after the data makes the data check NG, but without --check the status stays 0.
    const TRun run = RunTool({"--chunks", ListAfterData});
    EXPECT_EQ(run.status, 0);
    // What follows the report's lines is a newline and then the map's text, exactly as MapChunks
    // and ChunkMapText give it.
    const std::string after = run.out.substr(JoinedLines(AnalyzeFile(ListAfterData), "\n").size());
    EXPECT_EQ(after, "\n" + JoinedLines(ChunkMapText(MapChunks(ListAfterData)), "\n"));
    // The LIST chunk starts at 12 + 24 + 12 = 48: after the RIFF header and form type, the 24-byte
    // fmt chunk, and the data chunk's 8-byte header with its 4 bytes.
    EXPECT_NE(after.find("\n    48    LIST       12  INFO\n"), std::string::npos) << after;
    EXPECT_NE(after.find("\ninfo    chunks-after-data at 48: "), std::string::npos) << after;
    EXPECT_EQ(RunTool({"--chunks", Good}).out,
              kCanonicalText + "\n" + JoinedLines(ChunkMapText(MapChunks(Good)), "\n"));
}

TEST_F(ReportToolChunks, TheMapWrittenAsTheWalkGoesIsTheWholeMapsText) {
    // The tool writes rows before the walk ends, yet its size column is the whole map's.
    const auto riff = [](std::uint32_t size, std::uint32_t dataSize, int junkChunks) {
        TWavBytes b;
        b.Id("RIFF").U32(size).Id("WAVE").Fmt(16).Id("data").U32(dataSize).Fill(4);
        for (int i = 0; i < junkChunks; ++i) b.Id("JUNK").U32(0);
        return b.Take();
    };
    // 0xFFFFFFFF sizes reach past the file's end. 5000 JUNK chunks make a map too long to be held
    // before it is written.
    struct {
        const char* name;
        Bytes bytes;
    } const cases[] = {
        {"placeholder sizes, wider than the file's", riff(0xFFFFFFFF, 0xFFFFFFFF, 0)},
        {"more chunks than are held back", riff(4 + 24 + 12 + 5000 * 8, 4, 5000)},
        {"a placeholder, then more chunks than are held back", riff(0xFFFFFFFF, 4, 5000)},
    };
    for (const auto& c : cases) {
        const std::string path = Dir.Write("streamed.wav", c.bytes);
        const std::string out = RunTool({"--chunks", path}).out;
        // Length of the report's own text. The map must follow it, preceded by a newline.
        const std::size_t report = JoinedLines(AnalyzeFile(path), "\n").size();
        ASSERT_GE(out.size(), report) << c.name;
        EXPECT_EQ(out.substr(report), "\n" + JoinedLines(ChunkMapText(MapChunks(path)), "\n")) << c.name;
    }
}

TEST_F(ReportToolChunks, MapIsShownWhenTheReportCannotBeMade) {
    // With data at 12 the twenty lines cannot be made, but the map still can: out holds a heading
    // and the map for DataAt12, and nothing for Missing.
    const TRun run = RunTool({"--chunks", DataAt12, Missing});
    EXPECT_EQ(run.status, 2);
    // Headings and error lines are escaped like the report (a Windows path's backslashes double).
    EXPECT_EQ(run.out,
              "==> " + EscapeForTerminal(DataAt12) + " <==\n" + JoinedLines(ChunkMapText(MapChunks(DataAt12)), "\n"));
    EXPECT_NE(run.out.find("warning data-not-searched at 12: "), std::string::npos) << run.out;
    EXPECT_EQ(run.err.rfind("sondrel-report: " + EscapeForTerminal(DataAt12) + ": no data chunk: ", 0), 0u) << run.err;
    // Two error lines, one for each file.
    EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 2);  // one line per file, as without --chunks

    const TRun json = RunTool({"--json", "--chunks", DataAt12});
    // The JSON object gives the error kind and message and also carries the chunks and findings of
    // the map.
    EXPECT_EQ(json.out.rfind("{\"file\":" + JsonString(DataAt12) + ",\"kind\":\"no-data\",\"error\":\"no data chunk: ",
                             0),
              0u)
        << json.out;
    EXPECT_NE(json.out.find(",\"chunks\":[{\"id\":\"RIFF\",\"offset\":0,\"size\":40,\"end\":48,"), std::string::npos)
        << json.out;
    EXPECT_NE(json.out.find(",\"findings\":[{\"code\":\"data-before-fmt\",\"severity\":\"warning\",\"offset\":12,"),
              std::string::npos)
        << json.out;
    // The last 14 characters close the findings array and the object, then the newline.
    EXPECT_EQ(json.out.substr(json.out.size() - 14), "],\"schema\":2}\n");
}

// Without --chunks the twenty lines' checks judge; with it, the findings: an error or a
// warning fails, whatever the checks say.
TEST_F(ReportToolChunks, CheckJudgesByTheFindingsWithTheMap) {
    // Without --chunks the report's two checks decide. With --chunks, --rules or --verify-md5, the
    // map's findings decide, and only an error or a warning fails.
    struct {
        std::vector<std::string> args;
        int status;
    } const cases[] = {
        {{"--check", "--chunks", Good}, 0},
        {{"--check", ListAfterData}, 1},              // the data check's NG
        {{"--check", "--chunks", ListAfterData}, 0},  // its finding is only info: the file is sound
        {{"--check", "--chunks", "--csv", ListAfterData}, 0},
        {{"--check", "--rules", "ebu", Good}, 1},  // the rules' warning, as they bring the map
        {{"--check", "--rules", "none", ListAfterData}, 1},
        {{"--check", "--verify-md5", ListAfterData}, 0},  // md5-missing is info
        {{"--chunks", CutShort}, 0},
        {{"--check", CutShort}, 1},
        {{"--check", "--chunks", "--json", CutShort}, 1},
        {{"--check", "--chunks", DataAt12}, 2},
    };
    for (const auto& c : cases) {
        const TRun run = RunTool(c.args);
        EXPECT_EQ(run.status, c.status) << ::testing::PrintToString(c.args) << "\n" << run.err;
    }
    // Both of the report's checks pass on a file with no channels; the walk's error fails it.
    const std::string noChannels = Dir.Write("no-channels.wav", TWavBytes()
                                                                    .Id("RIFF")
                                                                    .U32(4 + 24 + 12)
                                                                    .Id("WAVE")
                                                                    .Id("fmt ")
                                                                    .U32(16)
                                                                    .U16(1)
                                                                    .U16(0)
                                                                    .U32(44100)
                                                                    .U32(176400)
                                                                    .U16(4)
                                                                    .U16(16)
                                                                    .Id("data")
                                                                    .U32(4)
                                                                    .Fill(4)
                                                                    .Take());
    // Zero channels pass both of the report's checks, so --check alone gives 0. With --chunks the
    // walk reports an error and the status is 1.
    EXPECT_EQ(RunTool({"--check", noChannels}).status, 0);
    EXPECT_EQ(RunTool({"--check", "--chunks", Good, noChannels}).status, 1);
    // --verify-md5 and --rules bring the map whose findings they add to.
    for (const auto& args : {std::vector<std::string>{"--verify-md5", Good}, {"--rules", "fadgi", Good}}) {
        const TRun run = RunTool(args);
        // Each option adds its own findings to the map: rules codes start "fadgi-", and the
        // missing checksum gives md5-missing.
        EXPECT_NE(run.out.find(args[0] == "--rules" ? "fadgi-" : "md5-missing"), std::string::npos) << run.out;
    }
}

// An output that takes limit bytes, then fails as a full disk does.
class TFullOutput : public std::streambuf {
public:
    explicit TFullOutput(std::size_t limit) : Limit_(limit) {}
    std::string Taken;

protected:
    int_type overflow(int_type c) override {
        // An eof argument is a request to flush with nothing to add, and not_eof reports success.
        if (traits_type::eq_int_type(c, traits_type::eof())) return traits_type::not_eof(c);
        // At the limit, the buffer sets errno to ENOSPC and returns eof, which makes the stream
        // set badbit.
        if (Taken.size() == Limit_) {
            errno = ENOSPC;
            return traits_type::eof();
        }
        Taken += traits_type::to_char_type(c);
        return c;
    }

private:
    std::size_t Limit_;
};

TEST_F(ReportTool, ALostReportIsAWriteErrorWithItsOwnStatus) {
    // A single report, several files, a JSON error object and the help text all write more than 10
    // bytes.
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{Good}, {Good, Missing, Good}, {"--json", Missing}, {"--help"}}) {
        TFullOutput full(10);
        std::ostream out(&full);
        std::ostringstream err;
        EXPECT_EQ(RunReportTool(args, out, err), kExitWriteError) << ::testing::PrintToString(args);
        // The text from the first "write error" onward must be exactly one such line. The message
        // is therefore written once and last, with the text strerror gives for ENOSPC.
        EXPECT_EQ(err.str().substr(err.str().find("sondrel-report: write error: ")),
                  "sondrel-report: write error: " + std::string(std::strerror(ENOSPC)) + "\n")
            << "once, at the end: " << err.str();
        // The buffer took exactly its limit before failing.
        EXPECT_EQ(full.Taken.size(), 10u);
    }
    // Once the output has failed, no more files are read: the first stops it.
    TFullOutput full(0);
    std::ostream out(&full);
    std::ostringstream err;
    EXPECT_EQ(RunReportTool({Good, Missing}, out, err), kExitWriteError);
    EXPECT_EQ(err.str(), "sondrel-report: write error: " + std::string(std::strerror(ENOSPC)) + "\n");
}

// Bytes of the canonical file with some replaced: {offset, bytes}.
Bytes CanonicalWith(std::initializer_list<std::pair<std::size_t, Bytes>> changes) {
    // Replacements are copied over the canonical bytes in order, without changing the file's
    // length.
    Bytes bytes = CanonicalWav();
    for (const auto& [offset, replacement] : changes)
        std::copy(replacement.begin(), replacement.end(), bytes.begin() + static_cast<std::ptrdiff_t>(offset));
    return bytes;
}

// Each case makes the analysis fail in one way. Offset 32 is the block size, 40 the data size and
// 24 the sampling rate.
TEST_F(ReportTool, EveryErrorSaysItsKindInJson) {
    struct {
        const char* kind;
        std::string path;
    } const cases[] = {
        {"open", Missing},
        {"not-regular", Dir.Path().string()},
        {"read", std::filesystem::exists("/proc/self/mem") ? "/proc/self/mem" : ""},  // a page that cannot be read
        {"no-data", NoData},
        {"zero-block-size", Dir.Write("align0.wav", CanonicalWith({{32, {0, 0}}}))},
        {"zero-block-and-data-size", Dir.Write("both0.wav", CanonicalWith({{32, {0, 0}}, {40, {0, 0, 0, 0}}}))},
        {"zero-sampling-rate", Dir.Write("rate0.wav", CanonicalWith({{24, {0, 0, 0, 0}}}))},
    };
    for (const auto& c : cases) {
        if (c.path.empty()) continue;  // not on this system
        const TRun run = RunTool({"--json", c.path});
        EXPECT_EQ(run.status, 2) << c.kind;
        // The message is err's line without the file prefix and the final newline. The JSON error
        // must carry the same text.
        const std::string line = "sondrel-report: " + EscapeForTerminal(c.path) + ": ";
        ASSERT_EQ(run.err.rfind(line, 0), 0u) << c.kind << ": " << run.err;
        const std::string message = run.err.substr(line.size(), run.err.size() - line.size() - 1);
        EXPECT_EQ(run.out, "{\"file\":" + JsonString(c.path) + ",\"kind\":\"" + c.kind +
                               "\",\"error\":" + JsonString(message) + ",\"schema\":2}\n");
    }
    // Failures with no file to show them.
    EXPECT_STREQ(ErrorKind(std::bad_alloc()), "no-memory");
    EXPECT_STREQ(ErrorKind(std::runtime_error("?")), "other");
}

TEST(JsonString, EveryByteSurvivesAsValidUtf8) {
    EXPECT_EQ(JsonString("fmt "), "\"fmt \"");
    EXPECT_EQ(JsonString(std::string("a\0b", 3)), "\"a\\u0000b\"");
    EXPECT_EQ(JsonString("\"\\\n\r\t\x01\x7f"), "\"\\\"\\\\\\n\\r\\t\\u0001\\u007f\"");
    // Bytes 0x80..0xFF are the characters U+0080..U+00FF: a UTF-8 path's bytes too.
    EXPECT_EQ(JsonString("\x80\xFF"), "\"\xC2\x80\xC3\xBF\"");
    EXPECT_EQ(JsonString("\xE6\x97\xA5"), "\"\xC3\xA6\xC2\x97\xC2\xA5\"");
}

TEST(JsonFileName, KeepsUtf8AndEscapesEveryOtherByteToComeBack) {
    const struct {
        const char* name;
        std::string bytes;
        std::string json;
    } cases[] = {
        {"ascii, escaped as JSON needs", "a\"\\\n.wav", "\"a\\\"\\\\\\n.wav\""},
        {"UTF-8 of every length", "\xC3\xA9\xE6\x97\xA5\xF0\x9F\x8E\xB5", "\"\xC3\xA9\xE6\x97\xA5\xF0\x9F\x8E\xB5\""},
        {"a lone byte among UTF-8", "\xE6\x97\xA5\xFF\xC3\xA9", "\"\xE6\x97\xA5\\udcff\xC3\xA9\""},
        {"a sequence cut short", "\xE6\x97.wav", "\"\\udce6\\udc97.wav\""},
        {"overlong, surrogate, past U+10FFFF", "\xC0\xAF\xED\xA0\x80\xF4\x90\x80\x80",
         "\"\\udcc0\\udcaf\\udced\\udca0\\udc80\\udcf4\\udc90\\udc80\\udc80\""},
    };
    for (const auto& c : cases) EXPECT_EQ(JsonFileName(c.bytes), c.json) << c.name;
}

}  // namespace
}  // namespace sondrel::test

namespace sondrel::test {
namespace {

// A field is quoted when it holds a comma, a double quote, CR or LF, or starts or ends with a
// space, and inner quotes are doubled. Inner spaces, semicolons, tabs and high bytes are left as
// they are.
TEST(CsvField, QuotesWhatRfc4180Needs) {
    const struct {
        std::string text, field;
    } cases[] = {
        {"plain.wav", "plain.wav"},
        {"", ""},
        {"a,b", "\"a,b\""},
        {"say \"hi\"", "\"say \"\"hi\"\"\""},
        {"line\nbreak", "\"line\nbreak\""},
        {"cr\rname", "\"cr\rname\""},
        {" lead", "\" lead\""},
        {"trail ", "\"trail \""},
        {"in side", "in side"},
        {"semi;colon\ttab", "semi;colon\ttab"},
        {"\xff\xfe bytes", "\xff\xfe bytes"},
    };
    for (const auto& c : cases) EXPECT_EQ(CsvField(c.text), c.field) << c.text;
}

}  // namespace
}  // namespace sondrel::test
