/*
 * Tests the summaries the chunk walk builds for metadata chunks: broadcast extension, INFO texts
 * and their code pages, cue points and their labels, sampler chunks, iXML, ID3v2 tags, cart, PEAK,
 * levl, axml, chna, MD5 digests and the two rule sets. Most tests build a RIFF file in memory from
 * chunk helpers, run AnalyzeChunks over a TBytesStream, and keep the summary of the first chunk
 * with a given id through TSummaryOf. Value, HasRow and the summary's Text then check its fields,
 * rows and one-line text. Other tests call the readers directly (ReadIxml, ReadId3, ConvertToUtf8,
 * the rule predicates), and the finding helpers filter the codes the walk returns.
 */
#include <gtest/gtest.h>

#include <string>

#include "analysis/common/TextDecoding.h"
#include "analysis/map/ChunkAnalysis.h"
#include "analysis/map/ChunkMap.h"
#include "analysis/metadata/BroadcastRules.h"
#include "analysis/metadata/Id3Chunk.h"
#include "analysis/metadata/IxmlChunk.h"
#include "analysis/metadata/Md5.h"
#include "analysis/metadata/MetadataText.h"
#include "analysis/metadata/SamplerChunk.h"
#include "core/Stream.h"
#include "core/TextEncoding.h"
#include "tests/support/ChunkBytes.h"

namespace sondrel::test {
namespace {

// The summary of the first chunk with this id, as the report tool and the window get it.
class TSummaryOf final : public TChunkSink {
public:
    explicit TSummaryOf(std::string id) : Id_(std::move(id)) {}
    void Chunk(const TChunkHeaderView& chunk, const TChunkSummary& summary) override {
        // Found blocks every later chunk, so with two chunks of the same id the earlier one is
        // kept; the comma operator does both assignments inside the one if.
        if (!Found && IdBytes(chunk.Id) == Id_) Summary = summary, Found = true;
    }
    TChunkSummary Summary;
    bool Found = false;

private:
    std::string Id_;
};

// The legacy code page goes in as TChunkOptions::TextEncoding, and INFO texts with no other clue
// are decoded by it (CP1252 unless a test passes one). When no chunk with the id is reached, the
// EXPECT fails the test but the call still returns a default-built summary, so later checks see
// absent fields.
TChunkSummary SummaryOf(const Bytes& file, const std::string& id, const std::string& legacy = "CP1252") {
    TBytesStream stream(file);
    TSummaryOf sink(id);
    TChunkOptions options;
    options.TextEncoding = legacy;
    AnalyzeChunks(stream, sink, {}, options);
    EXPECT_TRUE(sink.Found) << id;
    return sink.Summary;
}

// The first field with the name wins; nullptr when none has it, which Value reports as "(absent)".
const TSummaryField* FieldOf(const TChunkSummary& summary, const std::string& name) {
    for (const TSummaryField& field : summary.Fields)
        if (field.Name == name) return &field;
    return nullptr;
}

// A field as one string: a number's digits, a text, a decimal, "null", or items joined by '|'.
std::string Value(const TChunkSummary& summary, const std::string& name) {
    const TSummaryField* field = FieldOf(summary, name);
    // "(absent)" keeps a missing field apart from a Null field ("null") and from an empty text,
    // which comes back as "".
    if (!field) return "(absent)";
    switch (field->Kind) {
        case TSummaryField::Number: return std::to_string(field->Value);
        case TSummaryField::Null: return "null";
        case TSummaryField::TextList: {
            std::string joined;
            // No separator goes before the first item: {"a", "b"} gives "a|b", and an empty list
            // gives "".
            for (const std::string& item : field->Items) joined += (joined.empty() ? "" : "|") + item;
            return joined;
        }
        // Only the count is compared, as "2 records"; the records themselves are checked through
        // the rows.
        case TSummaryField::RecordList: return std::to_string(field->Records.size()) + " records";
        // Text and decimal fields both land here, already formatted in Text (a loudness of -2300
        // hundredths arrives as "-23.00").
        default: return field->Text;
    }
}

// A row must match whole; a prefix or a row containing the string does not count.
bool HasRow(const TChunkSummary& summary, const std::string& row) {
    for (const std::string& r : summary.Rows)
        if (r == row) return true;
    return false;
}

// No terminating zero is added; callers append Bytes{0} where the chunk needs one.
Bytes Text(std::string_view text) { return Bytes(text.begin(), text.end()); }

// A bext body: the fixed fields at their offsets, then the coding history.
Bytes BextBody(std::uint16_t version, std::uint64_t timeReference, const Bytes& umid,
               std::initializer_list<std::uint16_t> loudness, std::string_view history, std::size_t cutAt = 0) {
    // 602 zero bytes make the fixed part, and the coding history starts at 602. Every field left
    // unwritten stays zero, and the zeros after a short text end it.
    Bytes b(602, 0);
    const auto put = [&](std::size_t at, std::string_view text) {
        std::copy(text.begin(), text.end(), b.begin() + static_cast<std::ptrdiff_t>(at));
    };
    put(0, "Take one");
    put(256, "Recorder X");
    put(288, "CHREF0001");
    put(320, "2024-05-06");
    put(330, "07:08:09");
    // Eight bytes at 338, lowest first: 96000 (0x17700) is written as 00 77 01 00 00 00 00 00.
    for (int i = 0; i < 8; ++i)
        b[338 + static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(timeReference >> (8 * i));
    // The version is two little-endian bytes at 346, right after the time reference.
    b[346] = static_cast<std::uint8_t>(version);
    b[347] = static_cast<std::uint8_t>(version >> 8);
    // The UMID area runs from 348 to 411; a 32-byte UMID fills 348 to 379 and leaves the rest
    // zero, and an empty one writes nothing.
    std::copy(umid.begin(), umid.end(), b.begin() + 348);
    // Loudness values are 16-bit little-endian from 412; five of them fill 412 to 421, and any not
    // given stay zero.
    std::size_t at = 412;
    for (std::uint16_t value : loudness) {
        b[at++] = static_cast<std::uint8_t>(value);
        b[at++] = static_cast<std::uint8_t>(value >> 8);
    }
    b.insert(b.end(), history.begin(), history.end());
    // A nonzero cutAt truncates the body to make a short chunk, such as 340, which ends inside the
    // time reference at 338 to 345; 0 keeps it whole.
    if (cutAt) b.resize(cutAt);
    return b;
}

Bytes BroadcastFile(const Bytes& bext) {
    // bext comes before fmt, so the sample rate used to turn the time reference into a time has to
    // be found in a later chunk.
    return Riff(Join({Chunk("bext", bext), Fmt(1, 1, 48000, 96000, 2, 16), Data(4)}));
}

TEST(BextChunk, EveryFieldWithTheTimeReferenceAtTheFilesRate) {
    Bytes umid(32);
    for (std::size_t i = 0; i < umid.size(); ++i) umid[i] = static_cast<std::uint8_t>(i + 1);
    // The time reference comes before the fmt chunk, as in broadcast files: the rate is found ahead.
    const TChunkSummary s = SummaryOf(
        BroadcastFile(BextBody(2, 48000ull * 3600 + 24000, umid,
                               {0xF704 /* -23.00 */, 500, 0xFF9C /* -1.00 */, 0x7FFF, 0x7FFF},
                               "A=PCM,F=48000,W=24,M=mono,T=Recorder X\r\nA=PCM,F=48000,W=16,M=mono,T=Editor\r\n")),
        "bext");
    EXPECT_EQ(Value(s, "description"), "Take one");
    EXPECT_EQ(Value(s, "originator"), "Recorder X");
    EXPECT_EQ(Value(s, "originator_reference"), "CHREF0001");
    EXPECT_EQ(Value(s, "origination_date"), "2024-05-06");
    EXPECT_EQ(Value(s, "origination_time"), "07:08:09");
    EXPECT_EQ(Value(s, "time_reference"), "172824000");
    EXPECT_EQ(Value(s, "time_reference_time"), "01:00:00.500");
    EXPECT_EQ(Value(s, "version"), "2");
    // The 32 written bytes show as uppercase hex; the 32 zero bytes after them do not appear.
    EXPECT_EQ(Value(s, "umid"), "0102030405060708090A0B0C0D0E0F101112131415161718191A1B1C1D1E1F20");
    EXPECT_EQ(Value(s, "loudness_value"), "-23.00");
    EXPECT_EQ(Value(s, "loudness_range"), "5.00");
    EXPECT_EQ(Value(s, "max_true_peak_level"), "-1.00");
    EXPECT_EQ(Value(s, "max_momentary_loudness"), "null");
    EXPECT_EQ(Value(s, "max_short_term_loudness"), "null");
    // Each CR LF line of the coding history becomes one item, and the empty text after the final
    // CR LF is not kept.
    EXPECT_EQ(Value(s, "coding_history"), "A=PCM,F=48000,W=24,M=mono,T=Recorder X|A=PCM,F=48000,W=16,M=mono,T=Editor");
    // Rows put thousands separators in sample counts, units after loudness values, and one row for
    // each coding history line.
    for (const char* row : {"originator reference: CHREF0001", "time reference: 172,824,000 samples (01:00:00.500)",
                            "loudness value: -23.00 LUFS", "loudness range: 5.00 LU", "max true peak level: -1.00 dBTP",
                            "max momentary loudness: not set", "coding history: A=PCM,F=48000,W=16,M=mono,T=Editor"})
        EXPECT_TRUE(HasRow(s, row)) << row;
    EXPECT_EQ(
        s.Text,
        "\"Take one\", by \"Recorder X\", 2024-05-06 07:08:09, time reference 172,824,000 (01:00:00.500), version 2");
}

// Every case has the same layout and differs only in version, UMID and cut point. A version 1
// chunk leaves loudness unread although 412 holds 1. A cut at 380 falls inside the UMID, so there
// is no UMID and no loudness, but the version at 346 is still read. A cut at 340 falls inside the
// time reference, so the version is absent too.
TEST(BextChunk, VersionsUmidsAndShortBodies) {
    Bytes extended(64, 0xAB), none(64, 0);
    std::string umidHex;
    // 64 bytes of 0xAB give 128 hex digits, "AB" repeated.
    for (int i = 0; i < 64; ++i) umidHex += "AB";
    const std::string umidRow = "UMID: " + umidHex;
    struct {
        const char* what;
        Bytes body;
        const char* umid;      // the field, or "(absent)"
        const char* umidRow;   // "" for no row
        const char* loudness;  // loudness_value
        const char* version;
    } const cases[] = {
        {"version 1, a 64-byte UMID, loudness not read", BextBody(1, 0, extended, {0x0001}, ""), umidHex.c_str(),
         umidRow.c_str(), "(absent)", "1"},
        {"an all-zero UMID is none", BextBody(2, 0, none, {0x7FFF, 0x7FFF, 0x7FFF, 0x7FFF, 0x7FFF}, ""), "(absent)",
         "UMID: none", "null", "2"},
        {"cut inside the UMID", BextBody(2, 0, extended, {}, "", 380), "(absent)", "", "(absent)", "2"},
        {"cut inside the time reference", BextBody(2, 0, none, {}, "", 340), "(absent)", "", "(absent)", "(absent)"},
        {"only a description", BextBody(2, 0, none, {}, "", 10), "(absent)", "", "(absent)", "(absent)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const TChunkSummary s = SummaryOf(BroadcastFile(c.body), "bext");
        EXPECT_EQ(Value(s, "umid"), c.umid);
        // A row starting with "UMID" must exist exactly when the case names one: "UMID: none" for
        // the zero UMID, and no row for the cut bodies.
        EXPECT_EQ(*c.umidRow != 0, std::any_of(s.Rows.begin(), s.Rows.end(),
                                               [](const std::string& r) { return r.rfind("UMID", 0) == 0; }));
        if (*c.umidRow) {
            EXPECT_TRUE(HasRow(s, c.umidRow));
        }
        EXPECT_EQ(Value(s, "loudness_value"), c.loudness);
        EXPECT_EQ(Value(s, "version"), c.version);
        // substr keeps the whole "Take one" when the body is longer, and cuts it to the body's
        // length otherwise, so a 10-byte body still gives all eight letters.
        EXPECT_EQ(Value(s, "description"), std::string("Take one").substr(0, c.body.size()));
    }
}

TEST(BextChunk, WithoutARateTheTimeReferenceIsSamplesOnly) {
    // No fmt chunk at all, so there is no rate: the time reference stays in samples, with no time
    // field and no time in parentheses in the row.
    const TChunkSummary s = SummaryOf(Riff(Join({Chunk("bext", BextBody(0, 96000, {}, {}, "")), Data(4)})), "bext");
    EXPECT_EQ(Value(s, "time_reference"), "96000");
    EXPECT_EQ(Value(s, "time_reference_time"), "(absent)");
    EXPECT_TRUE(HasRow(s, "time reference: 96,000 samples"));
}

// "ハーバー" in Shift_JIS (code page 932).
const Bytes kShiftJisTitle = {0x83, 0x6E, 0x81, 0x5B, 0x83, 0x6F, 0x81, 0x5B};
// The UTF-8 form of the same four characters that kShiftJisTitle holds.
const std::string kTitle = "\xE3\x83\x8F\xE3\x83\xBC\xE3\x83\x90\xE3\x83\xBC";

// The first 16-bit value is the code page the tests vary; the three after it are the same in every
// case.
Bytes Cset(std::uint16_t codePage) { return Chunk("CSET", TWavBytes().U16(codePage).U16(81).U16(17).U16(0)); }
Bytes Title(const Bytes& text) {
    // An INFO list holding one zero-terminated INAM, which the summary names "title".
    return Chunk("LIST", Join({TWavBytes().Id("INFO"), Chunk("INAM", Join({text, Bytes{0}}))}));
}

// The cases show the order of choice. Pure ASCII is tagged ASCII, and valid UTF-8 wins over a
// CP932 system. A CSET code page wins over the system's wherever the CSET lies, even after the
// LIST or after the data. A CSET of 0 falls back to the system's code page. Bytes that are neither
// UTF-8 nor readable in that code page are tagged "none".
TEST(InfoChunk, TextsDecodedByTheirEncoding) {
    const std::string replacement = "\xEF\xBF\xBD";
    struct {
        const char* what;
        Bytes file;
        const char* legacy;
        std::string decoded;
        const char* encoding;
    } const cases[] = {
        {"ASCII", Riff(Join({Pcm(), Title(Text("Song")), Data(4)})), "CP1252", "Song", "ASCII"},
        {"valid UTF-8", Riff(Join({Pcm(), Title(Text("\xC3\x9Cn\xC3\xAF")), Data(4)})), "CP932", "\xC3\x9Cn\xC3\xAF",
         "UTF-8"},
        {"Shift_JIS, no CSET, a Japanese system", Riff(Join({Pcm(), Title(kShiftJisTitle), Data(4)})), "CP932", kTitle,
         "CP932"},
        {"Shift_JIS named by CSET, a Western system", Riff(Join({Pcm(), Cset(932), Title(kShiftJisTitle), Data(4)})),
         "CP1252", kTitle, "CP932"},
        {"CSET after the LIST still names its code page",
         Riff(Join({Pcm(), Title(kShiftJisTitle), Cset(932), Data(4)})), "CP1252", kTitle, "CP932"},
        {"CSET before a LIST after the data", Riff(Join({Pcm(), Data(4), Cset(932), Title(kShiftJisTitle)})), "CP1252",
         kTitle, "CP932"},
        {"CSET of 0 names none", Riff(Join({Pcm(), Cset(0), Title(kShiftJisTitle), Data(4)})), "CP932", kTitle,
         "CP932"},
        {"Shift_JIS that the legacy code page cannot read", Riff(Join({Pcm(), Title(kShiftJisTitle), Data(4)})),
         "CP1252", replacement + "n" + replacement + "[" + replacement + "o" + replacement + "[", "none"},
        {"invalid UTF-8, read as CP1252", Riff(Join({Pcm(), Title(Text("a\xFF\xFE")), Data(4)})), "CP1252",
         "a\xC3\xBF\xC3\xBE", "CP1252"},
        {"a lone UTF-8 lead byte at the end", Riff(Join({Pcm(), Title(Text("ab\xE3\x83")), Data(4)})), "CP1252",
         "ab\xC3\xA3\xC6\x92", "CP1252"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const TChunkSummary s = SummaryOf(c.file, "INAM", c.legacy);
        EXPECT_EQ(Value(s, "decoded"), c.decoded);
        EXPECT_EQ(Value(s, "encoding"), c.encoding);
        EXPECT_EQ(Value(s, "name"), "title");
        // The encoding is added in parentheses for every case except ASCII: "title: \"Song\"", but
        // "title: \"…\" (CP932)".
        EXPECT_EQ(s.Text, "title: \"" + c.decoded + "\"" +
                              (std::string(c.encoding) == "ASCII" ? "" : " (" + std::string(c.encoding) + ")"));
    }
    // The bytes themselves stay in "text".
    EXPECT_EQ(Value(SummaryOf(Riff(Join({Pcm(), Title(kShiftJisTitle), Data(4)})), "INAM"), "text"),
              std::string(kShiftJisTitle.begin(), kShiftJisTitle.end()));
}

// A 300-character line, then CR LF and a second line, to show that Text is cut while the rows keep
// whole lines.
TEST(InfoChunk, TagsByNameAndLongTextsWholeInRows) {
    std::string longText(300, 'x');
    longText += "\r\nsecond line";
    const Bytes file = Riff(
        Join({Pcm(),
              Chunk("LIST", Join({TWavBytes().Id("INFO"), Chunk("IART", Text("Band")), Chunk("ICMT", Text(longText)),
                                  Chunk("IZZZ", Text("own tag")), Chunk("ISFT", Bytes{})})),
              Data(4)}));
    EXPECT_EQ(SummaryOf(file, "IART").Text, "artist: \"Band\"");
    // IZZZ has no name, so its text is quoted with no label.
    EXPECT_EQ(SummaryOf(file, "IZZZ").Text, "\"own tag\"");
    // An empty INFO body still gives the label with empty quotes.
    EXPECT_EQ(SummaryOf(file, "ISFT").Text, "software: \"\"");
    const TChunkSummary comment = SummaryOf(file, "ICMT");
    // Text keeps the first 256 characters and adds "..."; the line break never reaches it.
    EXPECT_EQ(comment.Text, "comment: \"" + std::string(256, 'x') + "...\"");
    ASSERT_EQ(comment.Rows.size(), 2u);
    // Rows split the text at CR LF and keep each line whole, all 300 characters.
    EXPECT_EQ(comment.Rows[0], "text: " + std::string(300, 'x'));
    EXPECT_EQ(comment.Rows[1], "text: second line");
}

// Only the language before '_' or '.' picks the code page, and ja alone is enough; C, POSIX, an
// empty locale and English all fall back to CP1252.
TEST(TextEncoding, LocalesGiveTheirLanguagesCodePage) {
    const struct {
        const char* locale;
        const char* encoding;
    } cases[] = {
        {"ja_JP.UTF-8", "CP932"},  {"ja", "CP932"},           {"zh_CN.UTF-8", "CP936"}, {"zh_TW.UTF-8", "CP950"},
        {"ko_KR.UTF-8", "CP949"},  {"ru_RU.UTF-8", "CP1251"}, {"pl_PL", "CP1250"},      {"el_GR", "CP1253"},
        {"en_US.UTF-8", "CP1252"}, {"C", "CP1252"},           {"POSIX", "CP1252"},      {"", "CP1252"},
    };
    for (const auto& c : cases) EXPECT_EQ(LegacyEncodingOfLocale(c.locale), c.encoding) << c.locale;
}

TEST(TextEncoding, ConvertsOrSaysItCannot) {
    // ConvertToUtf8 gives something testable as a bool, which is false when it cannot convert;
    // here it succeeds and holds the UTF-8 text.
    EXPECT_EQ(ConvertToUtf8(std::string(kShiftJisTitle.begin(), kShiftJisTitle.end()), "CP932"), kTitle);
    EXPECT_EQ(ConvertToUtf8("caf\xE9", "CP1252"), "caf\xC3\xA9");
    EXPECT_EQ(ConvertToUtf8("", "CP1252"), "");
    // A lone lead byte cannot be converted, so the result is empty rather than a partial text.
    EXPECT_FALSE(ConvertToUtf8("\x83", "CP932"));  // a lead byte without its trail
    EXPECT_FALSE(ConvertToUtf8("abc", "NO-SUCH-ENCODING"));
    // A four-byte sequence is accepted.
    EXPECT_TRUE(IsValidUtf8("\xF0\x9F\x8E\xB5"));
    // Rejected in turn: an overlong form of U+0000, a UTF-16 surrogate, a value past U+10FFFF, a
    // sequence cut short, and a lone continuation byte.
    for (const char* invalid : {"\xC0\x80", "\xED\xA0\x80", "\xF4\x90\x80\x80", "\xE3\x83", "\x80"})
        EXPECT_FALSE(IsValidUtf8(invalid)) << invalid;
}

}  // namespace
}  // namespace sondrel::test

namespace sondrel::test {
namespace {

// One 24-byte cue point: id, position 0, the chunk id "data", chunk start 0, block start 0, and
// the sample offset that the summary shows as the point's place.
Bytes Point(std::uint32_t id, std::uint32_t offset) {
    return TWavBytes().U32(id).U32(0).Id("data").U32(0).U32(0).U32(offset);
}
Bytes Adtl(std::initializer_list<Bytes> chunks) {
    TWavBytes b;
    b.Id("adtl");
    for (const Bytes& c : chunks) b.Raw(c);
    return Chunk("LIST", b);
}
// 48,000 samples per second, so 48,000 samples read as 00:00:01.000.
Bytes Rate48k() { return Fmt(1, 1, 48000, 96000, 2, 16); }

TEST(CueChunk, PointsLabelsNotesAndRegionsJoined) {
    // The count 2 comes first, then two points at 48,000 and 72,000 samples, that is 1 s and 1.5
    // s.
    const Bytes cue = Chunk("cue ", Join({TWavBytes().U32(2), Point(1, 48000), Point(2, 72000)}));
    // labl, note and ltxt each start with a cue point id; id 9 matches no point.
    const Bytes adtl = Adtl({Chunk("labl", Join({TWavBytes().U32(1), Text("Verse"), Bytes{0}})),
                             Chunk("note", Join({TWavBytes().U32(2), Text("check"), Bytes{0}})),
                             Chunk("ltxt", Join({TWavBytes().U32(2).U32(24000).Id("rgn ").U16(0).U16(0).U16(0).U16(0),
                                                 Text("Solo"), Bytes{0}})),
                             Chunk("labl", Join({TWavBytes().U32(9), Text("orphan"), Bytes{0}}))});
    const Bytes file = Riff(Join({Rate48k(), Data(4), cue, adtl}));
    const TChunkSummary points = SummaryOf(file, "cue ");
    EXPECT_EQ(points.Text, "2 cue points");
    EXPECT_EQ(Value(points, "points"), "2 records");
    EXPECT_EQ(points.Rows, (std::vector<std::string>{"cue 1: 48,000 (00:00:01.000) in \"data\"",
                                                     "cue 2: 72,000 (00:00:01.500) in \"data\""}));
    // A label takes its place from the point with the same id, here id 1 at 48,000 samples.
    EXPECT_EQ(SummaryOf(file, "labl").Text, "cue 1 at 48,000 (00:00:01.000), \"Verse\"");
    EXPECT_EQ(SummaryOf(file, "note").Text, "cue 2 at 72,000 (00:00:01.500), \"check\"");
    const TChunkSummary region = SummaryOf(file, "ltxt");
    // The ltxt length of 24,000 samples reads as half a second, after the place of cue 2.
    EXPECT_EQ(region.Text, "cue 2 at 72,000 (00:00:01.500), for 24,000 (00:00:00.500), \"Solo\"");
    EXPECT_EQ(Value(region, "sample_length"), "24000");
    EXPECT_EQ(Value(region, "length_time"), "00:00:00.500");
    EXPECT_EQ(Value(region, "cue_position"), "72000");
    EXPECT_EQ(Value(region, "purpose"), "rgn ");
    // A label whose cue point is not in the cue chunk stands alone.
    const Bytes orphan = Riff(
        Join({Rate48k(), Data(4), Adtl({Chunk("labl", Join({TWavBytes().U32(9), Text("x"), Bytes{0}}))})}));
    // With no matching point there is no place: the text has only the id and the label, and
    // cue_position is absent.
    EXPECT_EQ(SummaryOf(orphan, "labl").Text, "cue 9, \"x\"");
    EXPECT_EQ(Value(SummaryOf(orphan, "labl"), "cue_position"), "(absent)");
}

// The count a chunk claims is only reported: rows are made just for the whole 24-byte points the
// body holds.
TEST(CueChunk, CountsBeyondTheChunkAreBounded) {
    const struct {
        const char* what;
        Bytes body;
        const char* text;
        std::size_t rows;
    } cases[] = {
        {"a count larger than the chunk", Join({TWavBytes().U32(0xFFFFFFFF), Point(1, 10)}),
         "4,294,967,295 cue points, the chunk holds 1", 1},
        {"a point cut short", Join({TWavBytes().U32(1), Bytes(20)}), "1 cue point, the chunk holds 0", 0},
        {"no count", Bytes{1, 2}, "", 0},
        {"none", TWavBytes().U32(0), "0 cue points", 0},
    };
    for (const auto& c : cases) {
        const TChunkSummary s = SummaryOf(Riff(Join({Rate48k(), Chunk("cue ", c.body), Data(4)})), "cue ");
        EXPECT_EQ(s.Text, c.text) << c.what;
        EXPECT_EQ(s.Rows.size(), c.rows) << c.what;
    }
}

TEST(SamplerChunks, NotesLoopsAndTempo) {
    // The header: manufacturer, product, sample period, unity note 61, pitch fraction 0x80000000
    // (half of 2^32, so 50.00 cents), SMPTE format 25, SMPTE offset 0xFF0A0B0C, 2 loops, sampler
    // data 0. Then two loop records: id, type, start, end, fraction, play count.
    const Bytes smpl = Chunk("smpl", Join({TWavBytes()
                                               .U32(0x01000041)
                                               .U32(7)
                                               .U32(20833)
                                               .U32(61)
                                               .U32(0x80000000)
                                               .U32(25)
                                               .U32(0xFF0A0B0C)
                                               .U32(2)
                                               .U32(0),
                                           TWavBytes().U32(0).U32(0).U32(1000).U32(2000).U32(0).U32(0),
                                           TWavBytes().U32(1).U32(1).U32(48000).U32(96000).U32(0).U32(3)}));
    // Unity note 69, fine tune 0xFB (-5 as a signed byte), gain 0xFD (-3), keys 21 to 108,
    // velocities 1 to 127.
    const Bytes inst = Chunk("inst", Bytes{69, 0xFB, 0xFD, 21, 108, 1, 127});
    // Flags 3, root note 57, two 16-bit values not shown in the text, 16 beats, then 4 and 3
    // (shown as 3/4), and the tempo as a 32-bit float.
    const Bytes acid = Chunk(
        "acid", TWavBytes().U32(3).U16(57).U16(0x8000).U32(0).U32(16).U16(4).U16(3).U32(0x42F00000 /* 120.0f */));
    const Bytes file = Riff(Join({Rate48k(), Data(4), smpl, inst, acid}));
    const TChunkSummary sampler = SummaryOf(file, "smpl");
    EXPECT_EQ(sampler.Text, "unity note 61 (C#4), 2 loops");
    EXPECT_EQ(Value(sampler, "unity_note_name"), "C#4");
    EXPECT_EQ(Value(sampler, "pitch_fraction_cents"), "50.00");
    // The offset's top byte 0xFF reads as -1 hours, then 0x0A, 0x0B, 0x0C as 10, 11 and 12.
    EXPECT_EQ(Value(sampler, "smpte_offset"), "-1:10:11:12");
    EXPECT_EQ(Value(sampler, "loop_list"), "2 records");
    EXPECT_TRUE(
        HasRow(sampler, "loop 1: forward 1,000 (00:00:00.020) to 2,000 (00:00:00.041), fraction 0.00, forever"));
    EXPECT_TRUE(
        HasRow(sampler, "loop 2: alternating 48,000 (00:00:01.000) to 96,000 (00:00:02.000), fraction 0.00, 3 times"));
    const TChunkSummary instrument = SummaryOf(file, "inst");
    EXPECT_EQ(instrument.Text, "note 69 (A4), -5 cents, -3 dB");
    EXPECT_TRUE(HasRow(instrument, "keys: 21 (A0) to 108 (C8)"));
    EXPECT_EQ(SummaryOf(file, "acid").Text, "one-shot, root note 57 (A3), 16 beats, 3/4, 120.000 BPM");
    // Short chunks say what they hold, and no more.
    EXPECT_EQ(
        SummaryOf(Riff(Join({Rate48k(), Data(4), Chunk("smpl", Join({Bytes(28), TWavBytes().U32(1)}))})), "smpl").Text,
        "1 loop");
    // Six bytes are one short of the seven inst needs, and 23 bytes are short for acid, so both
    // texts are empty.
    EXPECT_EQ(SummaryOf(Riff(Join({Rate48k(), Data(4), Chunk("inst", Bytes(6))})), "inst").Text, "");
    EXPECT_EQ(SummaryOf(Riff(Join({Rate48k(), Data(4), Chunk("acid", Bytes(23))})), "acid").Text, "");
}

// Note 60 is C4, so the octave is note / 12 - 1: 0 is C-1 and 127 is G9. 128 and above have no
// name.
TEST(SamplerChunks, NoteNames) {
    const struct {
        std::uint32_t note;
        const char* name;
    } cases[] = {{0, "C-1"}, {11, "B-1"}, {12, "C0"}, {59, "B3"},      {60, "C4"},
                 {69, "A4"}, {127, "G9"}, {128, ""},  {0xFFFFFFFF, ""}};
    for (const auto& c : cases) EXPECT_EQ(NoteName(c.note), c.name) << c.note;
}

}  // namespace
}  // namespace sondrel::test

namespace sondrel::test {
namespace {

TEST(IxmlChunk, ReadsTheElementsFieldRecordersWrite) {
    // The XML tests entity and CDATA text, trimming, a comment holding a TAKE, a 64-bit timestamp
    // split in two, an attribute holding '>', numeric references, and a PROJECT nested under
    // another element.
    const TIxml x = ReadIxml(
        "<?xml version=\"1.0\"?><BWFXML><PROJECT>Harbour &amp; Sea</PROJECT><SCENE> 12A </SCENE><TAKE>3</TAKE>"
        "<TAPE>T01</TAPE><NOTE><![CDATA[a <b> & c]]></NOTE><!-- <TAKE>9</TAKE> -->"
        "<SPEED><TIMECODE_RATE>30000/1001</TIMECODE_RATE><TIMECODE_FLAG>DF</TIMECODE_FLAG>"
        "<TIMESTAMP_SAMPLES_SINCE_MIDNIGHT_HI>1</TIMESTAMP_SAMPLES_SINCE_MIDNIGHT_HI>"
        "<TIMESTAMP_SAMPLES_SINCE_MIDNIGHT_LO>2</TIMESTAMP_SAMPLES_SINCE_MIDNIGHT_LO>"
        "<TIMESTAMP_SAMPLE_RATE>96000</TIMESTAMP_SAMPLE_RATE></SPEED>"
        "<TRACK_LIST><TRACK><NAME>Boom</NAME></TRACK><TRACK a='>'><NAME>Lav &#x263A;&#65;</NAME></TRACK></TRACK_LIST>"
        "<OTHER><PROJECT>not this one</PROJECT></OTHER></BWFXML>");
    // &amp; is decoded to '&'.
    EXPECT_EQ(x.Project, "Harbour & Sea");
    // Surrounding spaces are trimmed, so " 12A " gives "12A".
    EXPECT_EQ(x.Scene, "12A");
    // The TAKE inside the XML comment is skipped, so the 3 stays.
    EXPECT_EQ(x.Take, "3");
    EXPECT_EQ(x.Tape, "T01");
    // CDATA is kept as written, markup and '&' included.
    EXPECT_EQ(x.Note, "a <b> & c");
    EXPECT_EQ(x.TimecodeRate, "30000/1001");
    EXPECT_EQ(x.TimecodeFlag, "DF");
    // HI 1 and LO 2 give 1 × 2^32 + 2.
    EXPECT_EQ(x.Timestamp, (std::uint64_t{1} << 32) + 2);
    EXPECT_EQ(x.TimestampRate, 96000u);
    // The attribute a='>' does not end the tag early; &#x263A; and the decimal &#65; both decode
    // to UTF-8, the second to "A".
    EXPECT_EQ(x.Tracks, (std::vector<std::string>{"Boom",
                                                  "Lav \xE2\x98\xBA"
                                                  "A"}));
}

TEST(IxmlChunk, UntrustedInputStaysBounded) {
    // The DOCTYPE declares nested entities and a SYSTEM entity; none of them is expanded.
    std::string laughs =
        "<!DOCTYPE BWFXML [<!ENTITY a \"aaaaaaaaaa\"><!ENTITY b \"&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;\">"
        "<!ENTITY c \"&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;\">]><BWFXML><PROJECT>&c;</PROJECT>"
        "<SCENE><!ENTITY x SYSTEM \"http://example.invalid/\">&x;</SCENE></BWFXML>";
    std::string deep;
    // 100,000 opened elements, so the TAKE after them sits deeper than the reader goes.
    for (int i = 0; i < 100000; ++i) deep += "<A>";
    const struct {
        const char* what;
        std::string xml;
        const char* project;
    } cases[] = {
        {"entities are never defined nor expanded", laughs, "&c;"},
        {"nesting deeper than any iXML stops the reading", "<BWFXML><PROJECT>p</PROJECT>" + deep + "<TAKE>1</TAKE>",
         "p"},
        {"a tag never closed", "<BWFXML><PROJECT>p</PROJECT><SCENE a=\"", "p"},
        {"a long text is cut", "<BWFXML><PROJECT>" + std::string(100000, 'x') + "</PROJECT></BWFXML>", nullptr},
        {"not XML at all", std::string("\0\xFF<<>>&;&#xFFFFFFFFFF;</>", 20), ""},
        {"a reference past Unicode stays as written", "<BWFXML><PROJECT>&#x110000;&#xD800;</PROJECT></BWFXML>",
         "&#x110000;&#xD800;"},
        {"mismatched ends", "<BWFXML><PROJECT>p</SCENE></PROJECT></BWFXML>", "p"},
    };
    for (const auto& c : cases) {
        const TIxml x = ReadIxml(c.xml);
        if (c.project) EXPECT_EQ(x.Project, c.project) << c.what;
        else EXPECT_EQ(x.Project.size(), 4096u) << c.what;
        // No case yields a TAKE: the deep one stops before it, and the others have none.
        EXPECT_TRUE(x.Take.empty()) << c.what;
    }
    // The SYSTEM entity is not fetched or expanded either; the scene keeps "&x;".
    EXPECT_EQ(ReadIxml(laughs).Scene, "&x;");
}

TEST(IxmlChunk, TimestampAsATimeInTheMap) {
    // HI 0 and LO 172,800,000 with no TIMESTAMP_SAMPLE_RATE; at the fmt chunk's 48,000 per second
    // that is 3600 s, 01:00:00.000.
    const std::string xml =
        "<BWFXML><PROJECT>P</PROJECT><SPEED><TIMESTAMP_SAMPLES_SINCE_MIDNIGHT_HI>0</"
        "TIMESTAMP_SAMPLES_SINCE_MIDNIGHT_HI>"
        "<TIMESTAMP_SAMPLES_SINCE_MIDNIGHT_LO>172800000</TIMESTAMP_SAMPLES_SINCE_MIDNIGHT_LO></SPEED>"
        "<TRACK_LIST><TRACK><NAME>Boom</NAME></TRACK></TRACK_LIST></BWFXML>";
    const TChunkSummary s = SummaryOf(Riff(Join({Rate48k(), Chunk("iXML", Text(xml)), Data(4)})), "iXML");
    EXPECT_EQ(s.Text, "project \"P\", timestamp 01:00:00.000, 1 track");
    EXPECT_EQ(Value(s, "timestamp_time"), "01:00:00.000");
    EXPECT_EQ(Value(s, "tracks"), "Boom");
    EXPECT_TRUE(HasRow(s, "timestamp: 172,800,000 samples (01:00:00.000) since midnight"));
}

}  // namespace
}  // namespace sondrel::test

namespace sondrel::test {
namespace {

// An ID3v2 tag: its header, then the frames as given (their headers built here).
struct TFrame {
    std::string Id;
    Bytes Body;
    std::uint16_t Flags = 0;
};
// Seven bits per byte with each byte's top bit clear: 200 is 128 + 72, giving 0x48 low and 0x01
// above, so 0x0148. Only the low 28 bits of n are kept.
std::uint32_t SyncSafe(std::size_t n) {
    return static_cast<std::uint32_t>((n & 0x7F) | (n >> 7 & 0x7F) << 8 | (n >> 14 & 0x7F) << 16 |
                                      (n >> 21 & 0x7F) << 24);
}
// The n low bytes of v, most significant first.
Bytes BigEndian(std::uint32_t v, int n) {
    Bytes b;
    for (int i = n - 1; i >= 0; --i) b.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
    return b;
}
// v2.2 frames take a 3-byte size, v2.3 a plain 4-byte size and v2.4 a sync-safe one; only v2.3 and
// later get the two flag bytes. With unsynchronise, a zero goes after each 0xFF in the whole frame
// area after the frame sizes are set, and the tag's size counts those zeros. The tag's own flags,
// such as 0x80, come from the caller.
Bytes Id3(int major, std::uint8_t flags, const std::vector<TFrame>& frames, bool unsynchronise = false) {
    Bytes body;
    for (const TFrame& f : frames) {
        body.insert(body.end(), f.Id.begin(), f.Id.end());
        const Bytes size = major == 2   ? BigEndian(static_cast<std::uint32_t>(f.Body.size()), 3)
                           : major == 3 ? BigEndian(static_cast<std::uint32_t>(f.Body.size()), 4)
                                        : BigEndian(SyncSafe(f.Body.size()), 4);
        body.insert(body.end(), size.begin(), size.end());
        if (major > 2) {
            body.push_back(static_cast<std::uint8_t>(f.Flags >> 8));
            body.push_back(static_cast<std::uint8_t>(f.Flags));
        }
        body.insert(body.end(), f.Body.begin(), f.Body.end());
    }
    if (unsynchronise) {
        Bytes out;
        for (std::uint8_t b : body) {
            out.push_back(b);
            if (b == 0xFF) out.push_back(0);
        }
        body = out;
    }
    // "ID3", the major version, revision 0 and the flags, then the sync-safe size of the body.
    Bytes tag = {'I', 'D', '3', static_cast<std::uint8_t>(major), 0, flags};
    const Bytes size = BigEndian(SyncSafe(body.size()), 4);
    tag.insert(tag.end(), size.begin(), size.end());
    tag.insert(tag.end(), body.begin(), body.end());
    return tag;
}

// The first body byte picks the encoding: 0 ISO-8859-1, 1 UTF-16 with a byte order mark, 2
// UTF-16BE, 3 UTF-8.
TEST(Id3Chunk, TextFramesInEveryEncoding) {
    const struct {
        const char* what;
        Bytes tag;
        const char* id;
        const char* text;
        const char* encoding;
    } cases[] = {
        {"ISO-8859-1", Id3(3, 0, {{"TIT2", Join({Bytes{0}, Text("Caf\xE9")})}}), "TIT2", "Caf\xC3\xA9", "ISO-8859-1"},
        {"UTF-16 with a little-endian BOM",
         Id3(3, 0, {{"TPE1", {1, 0xFF, 0xFE, 0xDC, 0x00, 'n', 0, 0x3C, 0xD8, 0xB5, 0xDF}}}), "TPE1",
         "\xC3\x9Cn\xF0\x9F\x8E\xB5", "UTF-16"},
        {"UTF-16 with a big-endian BOM", Id3(3, 0, {{"TALB", {1, 0xFE, 0xFF, 0x00, 'A', 0x00, 'b'}}}), "TALB", "Ab",
         "UTF-16"},
        {"UTF-16BE", Id3(4, 0, {{"TALB", {2, 0x30, 0xCF, 0x30, 0xFC}}}), "TALB", "\xE3\x83\x8F\xE3\x83\xBC",
         "UTF-16BE"},
        {"UTF-8, two values", Id3(4, 0, {{"TRCK", Join({Bytes{3}, Text("3/12"), Bytes{0}, Text("x"), Bytes{0}})}}),
         "TRCK", "3/12 / x", "UTF-8"},
        {"v2.4's recording time as the year", Id3(4, 0, {{"TDRC", Join({Bytes{0}, Text("2024-05-06")})}}), "TDRC",
         "2024-05-06", "ISO-8859-1"},
        {"a comment, past its language and description",
         Id3(3, 0, {{"COMM", Join({Bytes{0}, Text("engdesc"), Bytes{0}, Text("hello")})}}), "COMM", "hello",
         "ISO-8859-1"},
        {"a UTF-16 comment", Id3(3, 0, {{"COMM", {1, 'e', 'n', 'g', 0xFF, 0xFE, 0, 0, 0xFF, 0xFE, 'h', 0, 'i', 0}}}),
         "COMM", "hi", "UTF-16"},
        {"v2.2's three-letter frames", Id3(2, 0, {{"TT2", Join({Bytes{0}, Text("Old")})}}), "TT2", "Old", "ISO-8859-1"},
        {"a v2.3 tag unsynchronised", Id3(3, 0x80, {{"TIT2", {0, 0xFF, 'y'}}}, true), "TIT2", "\xC3\xBFy",
         "ISO-8859-1"},
        {"a v2.4 frame unsynchronised", Id3(4, 0, {{"TIT2", {0, 0xFF, 0x00, 'y'}, 0x0002}}), "TIT2", "\xC3\xBFy",
         "ISO-8859-1"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const TId3Tag tag = ReadId3(c.tag);
        ASSERT_TRUE(tag.Valid);
        ASSERT_EQ(tag.Frames.size(), 1u);
        EXPECT_EQ(tag.Frames[0].Id, c.id);
        EXPECT_EQ(tag.Frames[0].Text, c.text);
        EXPECT_EQ(tag.Frames[0].Encoding, c.encoding);
        EXPECT_EQ(tag.Problem, "");
    }
}

// A frame that is not read still leaves the rest readable: after the compressed TIT2, TPE1 is
// read, so one frame and one problem.
TEST(Id3Chunk, WhatIsNotReadIsSaid) {
    const struct {
        const char* what;
        Bytes tag;
        std::size_t frames;
        const char* problem;
    } cases[] = {
        {"a compressed frame", Id3(3, 0, {{"TIT2", {0, 1, 2, 3}, 0x0080}, {"TPE1", {0, 'a'}}}), 1,
         "the frame \"TIT2\" is compressed: not read"},
        {"an encrypted frame", Id3(4, 0, {{"TIT2", {0, 1}, 0x0004}}), 0, "the frame \"TIT2\" is encrypted: not read"},
        {"a frame past the tag's end", Cut(Id3(3, 0, {{"TPE1", {0, 'a'}}, {"TIT2", Bytes(40, 'x')}}), 40), 1,
         "the frame \"TIT2\" runs past the tag's end"},
        {"a compressed v2.2 tag", Id3(2, 0x40, {{"TT2", {0, 'a'}}}), 0,
         "the tag is compressed, which ID3v2.2 never defined: not read"},
        {"an unknown version", Id3(5, 0, {{"TIT2", {0, 'a'}}}), 0, "ID3v2.5 is not read"},
        {"frames not shown are passed over", Id3(3, 0, {{"APIC", Bytes(30)}, {"TIT2", {0, 'a'}}}), 1, ""},
    };
    for (const auto& c : cases) {
        const TId3Tag tag = ReadId3(c.tag);
        EXPECT_EQ(tag.Frames.size(), c.frames) << c.what;
        EXPECT_EQ(tag.Problem, c.problem) << c.what;
    }
    const TChunkSummary none = SummaryOf(Riff(Join({Pcm(), Data(4), Chunk("id3 ", Text("not a tag"))})), "id3 ");
    // A body that does not start with an ID3v2 header gives this text.
    EXPECT_EQ(none.Text, "no ID3v2 header");
}

// TYER and TDRC both hold a year; the year field takes TYER's value, and TDRC shows only as a row
// with its id and encoding.
TEST(Id3Chunk, TheTagInTheMap) {
    const Bytes tag = Id3(3, 0,
                          {{"TIT2", Join({Bytes{0}, Text("Song")})},
                           {"TPE1", Join({Bytes{0}, Text("Band")})},
                           {"TYER", Join({Bytes{0}, Text("2024")})},
                           {"TDRC", Join({Bytes{0}, Text("1999")})}});
    const TChunkSummary s = SummaryOf(Riff(Join({Pcm(), Data(4), Chunk("id3 ", tag)})), "id3 ");
    // The version appears as 2.3.0 from the major version and revision 0, followed by the title
    // and the artist.
    EXPECT_EQ(s.Text, "ID3v2.3.0, title \"Song\", artist \"Band\"");
    EXPECT_EQ(Value(s, "title"), "Song");
    EXPECT_EQ(Value(s, "year"), "2024");
    EXPECT_EQ(Value(s, "frames"), "4 records");
    EXPECT_TRUE(HasRow(s, "year: 1999 (TDRC, ISO-8859-1)"));
}

}  // namespace
}  // namespace sondrel::test

namespace sondrel::test {
namespace {

// Zero-padded to width, and a longer text is cut to width.
Bytes Fixed(std::string_view text, std::size_t width) {
    Bytes b(text.begin(), text.end());
    b.resize(width, 0);
    return b;
}

TEST(BroadcastChunks, CartPeakLevlAndAdm) {
    // A 4-byte version, seven 64-byte texts, two dates and two times, 536 bytes skipped, then a
    // 1024-byte field read as the URL.
    const Bytes cart = Join({Fixed("0101", 4), Fixed("Morning news", 64), Fixed("Desk", 64), Fixed("CUT42", 64),
                             Fixed("Client", 64), Fixed("NEWS", 64), Fixed("", 64), Fixed("and that was the news", 64),
                             Fixed("2024-05-06", 10), Fixed("07:00:00", 8), Fixed("2024-05-07", 10),
                             Fixed("07:00:00", 8), Bytes(536, 0), Fixed("http://example.invalid/cut42", 1024)});
    // Version 1 and a timestamp of 0, then for each channel a float peak and its sample position.
    const Bytes peak =
        TWavBytes().U32(1).U32(0).U32(0x3F000000 /* 0.5 */).U32(48000).U32(0x3F800000 /* 1.0 */).U32(96000);
    // Eight 32-bit values, then a 28-byte timestamp and 68 zero bytes; 2 channels, 1,000 peak
    // frames and 256 samples per frame show in the text.
    const Bytes levl = Join({TWavBytes().U32(1).U32(2).U32(2).U32(256).U32(2).U32(1000).U32(1234).U32(128),
                             Fixed("2024:05:06:07:00:00:00", 28), Bytes(68, 0)});
    // Two 16-bit counts: 2 tracks and 3 track UIDs.
    const Bytes chna = TWavBytes().U16(2).U16(3);
    const Bytes file = Riff(Join({Rate48k(), Chunk("cart", cart), Chunk("PEAK", peak), Chunk("levl", levl),
                                  Chunk("axml", Text("<ebuCoreMain/>")), Chunk("chna", chna), Data(4)}));
    const TChunkSummary c = SummaryOf(file, "cart");
    EXPECT_EQ(c.Text, "\"Morning news\", cut \"CUT42\"");
    EXPECT_EQ(Value(c, "out_cue"), "and that was the news");
    EXPECT_EQ(Value(c, "end_date"), "2024-05-07");
    EXPECT_EQ(Value(c, "url"), "http://example.invalid/cut42");
    EXPECT_TRUE(HasRow(c, "client: Client"));
    const TChunkSummary p = SummaryOf(file, "PEAK");
    EXPECT_EQ(p.Text, "2 channels' peaks");
    // 0.5 is 20·log10(0.5) ≈ -6.02 dBFS; 1.0 is 0.00; 96,000 samples at 48,000 per second is 2 s.
    EXPECT_EQ(p.Rows, (std::vector<std::string>{"channel 1: 0.500000 (-6.02 dBFS) at 48,000 (00:00:01.000)",
                                                "channel 2: 1.000000 (0.00 dBFS) at 96,000 (00:00:02.000)"}));
    EXPECT_EQ(SummaryOf(file, "levl").Text, "16-bit, 2 channels, 1,000 peak frames of 256 samples");
    EXPECT_EQ(Value(SummaryOf(file, "levl"), "timestamp"), "2024:05:06:07:00:00:00");
    // "<ebuCoreMain/>" is 14 characters, so the text gives the size and not the XML.
    EXPECT_EQ(SummaryOf(file, "axml").Text, "14 bytes of ADM XML");
    EXPECT_EQ(SummaryOf(file, "chna").Text, "2 tracks, 3 track UIDs");
    // Cut short, each says what it holds.
    EXPECT_EQ(SummaryOf(Riff(Join({Rate48k(), Chunk("cart", Fixed("0101Tit", 8)), Data(4)})), "cart").Text, "\"Tit\"");
    // 12 bytes hold the 8-byte header and less than one 8-byte channel record, so there are 0
    // channels.
    EXPECT_EQ(SummaryOf(Riff(Join({Rate48k(), Chunk("PEAK", Bytes(12)), Data(4)})), "PEAK").Text, "0 channels' peaks");
}

// 55 bytes is the longest input whose padding fits in one 64-byte block, and 64 bytes needs a
// second block only for the padding.
TEST(Md5, KnownDigests) {
    const struct {
        std::string input;
        const char* digest;
    } cases[] = {
        {"", "D41D8CD98F00B204E9800998ECF8427E"},
        {"abc", "900150983CD24FB0D6963F7D28E17F72"},
        {"12345678901234567890123456789012345678901234567890123456789012345678901234567890",
         "57EDF4A22BE3C955AC49DA2E2107B67A"},
        {std::string(55, 'a'), "EF1772B6DFF9A122358552954AD0DF65"},
        {std::string(64, 'a'), "014842D480B571495A4A0363793F7367"},
    };
    for (const auto& c : cases) {
        TMd5 md5;
        md5.Update(reinterpret_cast<const std::uint8_t*>(c.input.data()), c.input.size());
        const auto digest = md5.Finish();
        // HexString gives uppercase digits, as in the digests listed.
        EXPECT_EQ(HexString(digest.data(), digest.size()), c.digest) << c.input.size();
    }
}

// Every finding code in order, each followed by a space; the sink only has to exist for the walk.
std::string FindingCodes(const Bytes& file, bool verify) {
    TBytesStream stream(file);
    TSummaryOf sink("MD5 ");
    TChunkOptions options;
    options.VerifyMd5 = verify;
    std::string codes;
    // Findings come from the walk's result, not from the sink.
    for (const TFinding& f : AnalyzeChunks(stream, sink, {}, options).Findings) codes += f.Code + " ";
    return codes;
}

TEST(Md5, TheDigestCheckedOnlyWhenAsked) {
    const Bytes audio(4, 0x11);  // Data(4)'s bytes
    TMd5 md5;
    // The digest of the four audio bytes alone, which is what a right MD5 chunk holds.
    md5.Update(audio.data(), audio.size());
    const auto right = md5.Finish();
    const Bytes good(right.begin(), right.end()), bad(16, 0);
    // With the MD5 chunk after the data, the walk also reports chunks-after-data, before the
    // match.
    EXPECT_EQ(FindingCodes(Riff(Join({Pcm(), Data(4), Chunk("MD5 ", good)})), true), "chunks-after-data md5-match ");
    EXPECT_EQ(FindingCodes(Riff(Join({Pcm(), Chunk("MD5 ", bad), Data(4)})), true), "md5-mismatch ");
    // Without VerifyMd5 even a wrong digest gives no finding.
    EXPECT_EQ(FindingCodes(Riff(Join({Pcm(), Chunk("MD5 ", bad), Data(4)})), false), "");
    // Asked to verify a file with no MD5 chunk gives md5-missing.
    EXPECT_EQ(FindingCodes(Riff(Join({Pcm(), Data(4)})), true), "md5-missing ");
    // The summary shows the stored digest whether or not it is checked.
    EXPECT_EQ(SummaryOf(Riff(Join({Pcm(), Chunk("MD5 ", good), Data(4)})), "MD5 ").Text,
              "MD5 " + HexString(right.data(), 16));
}

}  // namespace
}  // namespace sondrel::test

namespace sondrel::test {
namespace {

// Only codes starting with "ebu-" or "fadgi-" are kept, so other findings, such as chunks after
// the data, leave the rule cases alone.
std::string RuleCodes(const Bytes& file, TRuleSet rules) {
    TBytesStream stream(file);
    TSummaryOf sink("bext");
    TChunkOptions options;
    options.Rules = rules;
    std::string codes;
    for (const TFinding& f : AnalyzeChunks(stream, sink, {}, options).Findings)
        if (f.Code.rfind("ebu-", 0) == 0 || f.Code.rfind("fadgi-", 0) == 0) codes += f.Code + " ";
    return codes;
}

// A bext body that keeps every rule, with one field changed by the case.
Bytes GoodBext(std::string_view reference = "GBAAA0123456789AB123456123456789", std::string_view date = "2024-05-06",
               std::string_view time = "07:08:09", std::uint16_t version = 2,
               std::string_view history = "A=PCM,F=48000,W=24,M=mono,T=Rec\r\n", std::uint16_t loudness = 0x7FFF) {
    // The time reference is 48,000 samples, which an iXML timestamp of 48,000 agrees with. All
    // five loudness values are 0x7FFF, not set, unless the case gives one.
    Bytes b = BextBody(version, 48000, {}, {loudness, loudness, loudness, loudness, loudness}, history);
    // The 32-byte reference field is cleared first, so a shorter reference leaves zeros behind it
    // instead of the old text.
    std::fill(b.begin() + 288, b.begin() + 320, std::uint8_t{0});
    std::copy(reference.begin(), reference.end(), b.begin() + 288);
    std::copy(date.begin(), date.end(), b.begin() + 320);
    std::copy(time.begin(), time.end(), b.begin() + 330);
    // Below version 2 the loudness bytes 412 to 421 must be zero, so they are cleared here.
    if (version < 2) std::fill(b.begin() + 412, b.begin() + 422, std::uint8_t{0});
    return b;
}

Bytes Info(std::initializer_list<std::pair<const char*, const char*>> tags) {
    TWavBytes b;
    b.Id("INFO");
    // Each tag is zero-terminated.
    for (const auto& [id, text] : tags) b.Raw(Chunk(id, Join({Text(text), Bytes{0}})));
    return Chunk("LIST", b);
}

Bytes Ixml(std::uint64_t timestamp) {
    // HI is always 0, so the timestamp is just LO.
    return Chunk("iXML",
                 Text("<BWFXML><SPEED><TIMESTAMP_SAMPLES_SINCE_MIDNIGHT_HI>0</TIMESTAMP_SAMPLES_SINCE_MIDNIGHT_HI>"
                      "<TIMESTAMP_SAMPLES_SINCE_MIDNIGHT_LO>" +
                      std::to_string(timestamp) + "</TIMESTAMP_SAMPLES_SINCE_MIDNIGHT_LO></SPEED></BWFXML>"));
}

TEST(BroadcastRules, EachRuleHasItsCode) {
    // One file per case, each keeping every rule but one, so each case should give just its own
    // codes.
    const Bytes good = Chunk("bext", GoodBext());
    const Bytes fadgiInfo = Info({{"IARL", "Recorder X"}, {"ICRD", "2024-05-06"}});
    const struct {
        const char* what;
        TRuleSet rules;
        Bytes file;
        const char* codes;
    } cases[] = {
        {"EBU: a file that keeps every rule", TRuleSet::Ebu, Riff(Join({Rate48k(), good, Ixml(48000), Data(4)})), ""},
        {"FADGI: a file that keeps every rule", TRuleSet::Fadgi, Riff(Join({Rate48k(), good, fadgiInfo, Data(4)})), ""},
        {"no rules asked for", TRuleSet::None, Riff(Join({Rate48k(), Data(4)})), ""},
        {"EBU: no bext", TRuleSet::Ebu, Riff(Join({Rate48k(), Data(4)})), "ebu-no-bext "},
        {"EBU: a bext too short", TRuleSet::Ebu, Riff(Join({Rate48k(), Chunk("bext", Bytes(400)), Data(4)})),
         "ebu-bext-short "},
        {"EBU: the date's form", TRuleSet::Ebu,
         Riff(Join({Rate48k(), Chunk("bext", GoodBext("GBAAA0123456789AB123456123456789", "06/05/2024")), Data(4)})),
         "ebu-date-form "},
        {"EBU: the time's form", TRuleSet::Ebu,
         Riff(Join(
             {Rate48k(), Chunk("bext", GoodBext("GBAAA0123456789AB123456123456789", "2024-05-06", "7:08")), Data(4)})),
         "ebu-time-form "},
        {"EBU: a version past 2", TRuleSet::Ebu,
         Riff(Join({Rate48k(), Chunk("bext", GoodBext("GBAAA0123456789AB123456123456789", "2024-05-06", "07:08:09", 3)),
                    Data(4)})),
         "ebu-version "},
        {"EBU: loudness in a version 1 chunk", TRuleSet::Ebu,
         [] {
             // Version 1 with one byte set where version 2 would keep loudness, which that version
             // leaves reserved.
             Bytes b = GoodBext("GBAAA0123456789AB123456123456789", "2024-05-06", "07:08:09", 1);
             b[412] = 1;
             return Riff(Join({Rate48k(), Chunk("bext", b), Data(4)}));
         }(),
         "ebu-reserved-not-zero "},
        {"EBU: loudness left 0", TRuleSet::Ebu,
         Riff(Join(
             {Rate48k(),
              Chunk("bext", GoodBext("GBAAA0123456789AB123456123456789", "2024-05-06", "07:08:09", 2, "A=PCM\r\n", 0)),
              Data(4)})),
         "ebu-loudness-zero "},
        {"EBU: a history row without CR LF", TRuleSet::Ebu,
         Riff(Join({Rate48k(),
                    Chunk("bext", GoodBext("GBAAA0123456789AB123456123456789", "2024-05-06", "07:08:09", 2, "A=PCM\n")),
                    Data(4)})),
         "ebu-coding-history "},
        {"EBU: a history parameter out of the grammar", TRuleSet::Ebu,
         Riff(Join(
             {Rate48k(),
              Chunk("bext", GoodBext("GBAAA0123456789AB123456123456789", "2024-05-06", "07:08:09", 2, "A=PCM,X=1\r\n")),
              Data(4)})),
         "ebu-coding-history "},
        {"EBU: a reference not in R99's form", TRuleSet::Ebu,
         Riff(Join({Rate48k(), Chunk("bext", GoodBext("REF0001")), Data(4)})), "ebu-originator-reference "},
        {"EBU: bext and iXML disagree", TRuleSet::Ebu, Riff(Join({Rate48k(), good, Ixml(96000), Data(4)})),
         "ebu-time-reference-ixml "},
        {"EBU: a comment on two lines", TRuleSet::Ebu,
         Riff(Join({Rate48k(), good, Info({{"ICMT", "a\r\nb"}}), Data(4)})), "ebu-icmt-line-break "},
        {"FADGI: no bext", TRuleSet::Fadgi, Riff(Join({Rate48k(), fadgiInfo, Data(4)})), "fadgi-no-bext "},
        {"FADGI: empty description, reference and originator", TRuleSet::Fadgi,
         Riff(Join({Rate48k(), Chunk("bext", Bytes(602)), Info({{"IARL", ""}}), Data(4)})),
         "fadgi-no-description fadgi-no-originator-reference fadgi-originator-form "},
        {"FADGI: IARL missing", TRuleSet::Fadgi, Riff(Join({Rate48k(), good, Info({{"ICRD", "2024"}}), Data(4)})),
         "fadgi-iarl-missing "},
        {"FADGI: IARL not the originator", TRuleSet::Fadgi,
         Riff(Join({Rate48k(), good, Info({{"IARL", "Elsewhere"}}), Data(4)})), "fadgi-iarl-originator "},
        {"FADGI: ICRD not ISO 8601", TRuleSet::Fadgi,
         Riff(Join({Rate48k(), good, Info({{"IARL", "Recorder X"}, {"ICRD", "May 2024"}}), Data(4)})),
         "fadgi-icrd-date "},
        {"FADGI: bext and iXML disagree, a comment on two lines", TRuleSet::Fadgi,
         Riff(Join({Rate48k(), good, Info({{"IARL", "Recorder X"}, {"ICMT", "a\nb"}}), Ixml(1), Data(4)})),
         "fadgi-time-reference-ixml fadgi-icmt-line-break "},
    };
    for (const auto& c : cases) EXPECT_EQ(RuleCodes(c.file, c.rules), c.codes) << c.what;
}

TEST(BroadcastRules, FormsOfDatesTimesAndReferences) {
    // Four-digit year, two-digit month and day, and any one of - : _ space or . between them.
    for (const char* date : {"2024-05-06", "2024:05:06", "2024_05_06", "2024 05 06", "2024.05.06"})
        EXPECT_TRUE(IsEbuDate(date)) << date;
    // Rejected: one-digit parts, month 13 or 00, a slash, a two-digit year, and a trailing space.
    for (const char* date : {"", "2024-5-6", "2024-13-01", "2024-00-10", "2024/05/06", "24-05-06", "2024-05-06 "})
        EXPECT_FALSE(IsEbuDate(date)) << date;
    // Two digits each, hours 00 to 23 and minutes below 60, with ':' or '-' between them.
    for (const char* time : {"07:08:09", "23:59:59", "07-08-09"}) EXPECT_TRUE(IsEbuTime(time)) << time;
    for (const char* time : {"24:00:00", "07:60:00", "7:08:09", "07:08"}) EXPECT_FALSE(IsEbuTime(time)) << time;
    // The year alone, year and month, the full date, and a date with a time all pass.
    for (const char* date : {"2024", "2024-05", "2024-05-06", "2024-05-06T07:08:09Z"})
        EXPECT_TRUE(IsIso8601Date(date)) << date;
    for (const char* date : {"", "24", "2024-5", "2024-13", "2024/05/06", "May 2024"})
        EXPECT_FALSE(IsIso8601Date(date)) << date;
    // This 32-character form passes; lowercase letters at the start, 31 characters, or letters
    // where digits stand all fail.
    EXPECT_TRUE(IsR99Reference("GBAAA0123456789AB123456123456789"));
    for (const char* reference :
         {"gbAAA0123456789AB123456123456789", "GBAAA0123456789AB12345612345678", "GBAAA0123456789ABxx3456123456789"})
        EXPECT_FALSE(IsR99Reference(reference)) << reference;
    // An empty history has no fault.
    EXPECT_EQ(CodingHistoryFault(""), "");
    EXPECT_EQ(CodingHistoryFault("A=PCM,F=48000\r\nA=PCM,F=44100,W=16\r\n"), "");
    // Rows are counted from 1, and the last row must also end with CR LF.
    EXPECT_EQ(CodingHistoryFault("A=PCM\r\nA=PCM"), "row 2 does not end with CR LF");
    // An empty parameter between two commas is named as "" in the message.
    EXPECT_EQ(CodingHistoryFault("A=PCM,,F=1\r\n"), "row 1 holds \"\", not one of A=, F=, B=, W=, M=, T=");
    TRuleSet rules{};
    EXPECT_TRUE(ParseRuleSet("fadgi", rules));
    EXPECT_EQ(rules, TRuleSet::Fadgi);
    // Names are matched in lowercase only, so "EBU" is refused.
    EXPECT_FALSE(ParseRuleSet("EBU", rules));
}

}  // namespace
}  // namespace sondrel::test
