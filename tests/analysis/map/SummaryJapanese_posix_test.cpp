// The chunk map's summaries and rows, and the byte pane's readings, under the Japanese catalog:
// whole Japanese sentences with their numbers in place, and English again for machine output.
// The language comes from the environment as gettext reads it; the catalog is the one the build
// compiles beside the programs (share/locale next to the test's folder).
#include <gtest/gtest.h>

#include <clocale>
#include <cstdlib>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "analysis/map/ChunkAnalysis.h"
#include "analysis/report/ReportFields.h"
#include "core/Stream.h"
#include "core/Translation.h"
#include "tests/support/ChunkBytes.h"
#include "tests/support/Fixtures.h"

namespace sondrel::test {
namespace {

// Every chunk's summary by id (the first of each), as the report tool and the window get them.
class TSummaries final : public TChunkSink {
public:
    void Chunk(const TChunkHeaderView& chunk, const TChunkSummary& summary) override {
        ById.emplace(IdBytes(chunk.Id), summary);
    }
    std::map<std::string, TChunkSummary> ById;
};

std::map<std::string, TChunkSummary> Summaries(const Bytes& file) {
    TBytesStream stream(file);
    TSummaries sink;
    AnalyzeChunks(stream, sink, {}, {});
    return sink.ById;
}

bool HasRow(const TChunkSummary& summary, const std::string& row) {
    for (const std::string& r : summary.Rows)
        if (r == row) return true;
    return false;
}

// The environment's language for one test, and English and the old locale again after it.
class JapaneseCatalog : public ::testing::Test {
protected:
    void SetUp() override {
        for (const char* name : {"LANGUAGE", "LC_ALL"})
            if (const char* value = std::getenv(name)) Saved_[name] = value;
        OldMessages_ = std::setlocale(LC_MESSAGES, nullptr);
        unsetenv("LANGUAGE");
        setenv("LC_ALL", "ja_JP.UTF-8", 1);
        StartTranslation();
    }
    void TearDown() override {
        UseEnglish();
        for (const char* name : {"LANGUAGE", "LC_ALL"}) {
            if (Saved_.count(name)) setenv(name, Saved_[name].c_str(), 1);
            else unsetenv(name);
        }
        std::setlocale(LC_MESSAGES, OldMessages_.c_str());
    }

private:
    std::map<std::string, std::string> Saved_;
    std::string OldMessages_;
};

Bytes BextBody() {
    Bytes b(602, 0);
    const auto put = [&](std::size_t at, std::string_view text) {
        std::copy(text.begin(), text.end(), b.begin() + static_cast<std::ptrdiff_t>(at));
    };
    put(0, "Take one");
    put(256, "Recorder X");
    put(320, "2024-05-06");
    put(330, "07:08:09");
    const std::uint64_t reference = 48000ull * 3600 + 24000;
    for (int i = 0; i < 8; ++i) b[338 + static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(reference >> (8 * i));
    b[346] = 2;                                                                    // version 2, with loudness
    b[412] = 0x04, b[413] = 0xF7;                                                  // -23.00
    for (std::size_t at = 414; at < 422; at += 2) b[at] = 0xFF, b[at + 1] = 0x7F;  // the rest unset
    return b;
}

Bytes CuePoint(std::uint32_t id, std::uint32_t offset) {
    return TWavBytes().U32(id).U32(0).Id("data").U32(0).U32(0).U32(offset);
}

TEST_F(JapaneseCatalog, SummariesAndRowsReadAsJapaneseSentences) {
    ASSERT_TRUE(Translating()) << "the ja_JP.UTF-8 locale or the build's Japanese catalog is missing";
    const Bytes smpl = Join({TWavBytes().U32(0).U32(0).U32(20833).U32(61).U32(0).U32(0).U32(0).U32(2).U32(0),
                             TWavBytes().U32(0).U32(0).U32(1000).U32(2000).U32(0).U32(0),
                             TWavBytes().U32(1).U32(1).U32(48000).U32(96000).U32(0).U32(3)});
    // 1 frame and 1 byte of a mono 16-bit file: the data's leftover byte, and fact's own count.
    const auto file = Summaries(
        Riff(Join({Chunk("bext", BextBody()), Fmt(1, 1, 48000, 96000, 2, 16), Chunk("fact", TWavBytes().U32(1)),
                   Chunk("cue ", Join({TWavBytes().U32(2), CuePoint(1, 48000), CuePoint(2, 72000)})),
                   Chunk("smpl", smpl), Chunk("data", Bytes{1, 2, 3})})));
    const struct {
        const char* id;
        const char* text;
        std::vector<std::string> rows;  // some of its rows
    } cases[] = {
        {"fmt ", "PCM, 1 チャンネル, 16 ビット, 48,000 Hz, 96,000 バイト/秒", {}},
        {"data", "1 フレームと 1 バイト、0.000 秒", {}},
        {"fact", "1 サンプルフレーム", {}},
        {"bext",
         "\"Take one\", 作成者 \"Recorder X\", 2024-05-06 07:08:09, タイムリファレンス 172,824,000 (01:00:00.500), "
         "バージョン 2",
         {"説明: Take one", "タイムリファレンス: 172,824,000 サンプル (01:00:00.500)", "UMID: なし",
          "ラウドネス値: -23.00 LUFS", "ラウドネスレンジ: 未設定"}},
        {"cue ", "キューポイント 2 個", {"キュー 1: \"data\" 内の 48,000 (00:00:01.000)"}},
        {"smpl",
         "基準ノート 61 (C#4), ループ 2 個",
         {"サンプル周期: 20,833 ns", "SMPTE: フォーマットなし、オフセット 00:00:00:00",
          "ループ 1: 順方向 1,000 (00:00:00.020) から 2,000 (00:00:00.041)、フラクション 0.00、無限回",
          "ループ 2: 往復 48,000 (00:00:01.000) から 96,000 (00:00:02.000)、フラクション 0.00、3 回"}},
    };
    for (const auto& c : cases) {
        ASSERT_TRUE(file.count(c.id)) << c.id;
        const TChunkSummary& s = file.at(c.id);
        EXPECT_EQ(s.Text, c.text) << c.id;
        for (const std::string& row : c.rows) EXPECT_TRUE(HasRow(s, row)) << c.id << ": " << row;
    }

    // A data chunk the file holds less of than its size says, and one whose size was never written.
    const Bytes pcm = Riff(Join({Pcm(), Chunk("data", Bytes(400))}));
    EXPECT_EQ(Summaries(Cut(pcm, pcm.size() - 10)).at("data").Text,
              "ファイル内に 97 フレームと 2 バイト、0.002 秒、サイズでは 100 フレーム、0.002 秒");
    Bytes placeholder = pcm;
    for (std::size_t at = 40; at < 44; ++at) placeholder[at] = 0xFF;
    EXPECT_EQ(Summaries(placeholder).at("data").Text,
              "ファイルの終わりまで 100 フレーム、0.002 秒、サイズは仮の値のまま");

    // Machine output asks for English: the same code, the same file, the English words.
    UseEnglish();
    EXPECT_EQ(Summaries(Riff(Join({Fmt(1, 1, 48000, 96000, 2, 16), Chunk("data", Bytes{1, 2, 3})}))).at("data").Text,
              "1 frame and 1 byte, 0.000 s");
}

TEST_F(JapaneseCatalog, TheBytePaneExplainsEachLineInJapanese) {
    ASSERT_TRUE(Translating()) << "the ja_JP.UTF-8 locale or the build's Japanese catalog is missing";
    const Bytes canonical = CanonicalWav();
    TBytesStream stream(canonical);
    const std::vector<TFieldReading> readings = ReadReportFields(Analyze(stream));
    ASSERT_EQ(readings.size(), 20u);
    const struct {
        int line;
        const char* name;
        const char* working;
    } expected[] = {
        {6, "フォーマット id (1: PCM)", "バイト 20-21: 01 00 = 1 (16 ビット符号付き、リトルエンディアン)"},
        {13, "データサイズ",
         "バイト 40-43 (data loc + 4): A0 EA 1A 00 = 1764000 (32 ビット符号付き、リトルエンディアン)"},
        {15, "data loc (\"data\" の位置)", "オフセット 36 以降で最初の \"data\" は 36 から始まる"},
        // The report's own lines (0H 0M 10S 0, OK) stand as the report prints them.
        {18, "再生時間: 整数のフレーム数を、サンプリングレートで時・分・秒と余りのフレームに分けたもの",
         "データサイズ / ブロックサイズ = 1764000 / 4 = 441000 フレーム。毎秒 44100 で 10 秒と 0 フレーム = 0H 0M 10S "
         "0"},
        {20, "データサイズの検査: ファイルサイズ - ヘッダーサイズがデータサイズに等しければ OK、そうでなければ NG",
         "ファイルサイズ - ヘッダーサイズ = 1764044 - 44 = 1764000、データサイズと等しい: OK"},
    };
    for (const auto& e : expected) {
        const TFieldReading& r = readings.at(static_cast<std::size_t>(e.line - 1));
        EXPECT_EQ(std::string(r.Field->Name), e.name) << e.line;
        EXPECT_EQ(r.Working, e.working) << e.line;
    }
    UseEnglish();
    EXPECT_EQ(std::string(ReportFields().at(5).Name), "the format id (1: PCM)");
}

}  // namespace
}  // namespace sondrel::test
