/*
 * Checks the chunk map built from a file's bytes: that every finding's code and severity come from
 * the one list of codes, that each fault is reported at the byte it concerns, and how the map
 * nests lists, takes RF64 sizes from ds64, steps over pad bytes, stops on garbage and renders as
 * escaped text. Codes gives the findings as "code@offset " in order, which several tests compare
 * whole.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <initializer_list>
#include <iterator>

#include "analysis/common/FindingCodes.h"
#include "analysis/common/TerminalEscape.h"
#include "analysis/map/ChunkMap.h"
#include "analysis/metadata/BroadcastRules.h"
#include "core/Stream.h"
#include "tests/support/ChunkBytes.h"
#include "tests/support/Fixtures.h"

namespace sondrel::test {
namespace {

// Each " odd" chunk is an 8-byte header with size 0, starting at 48 after the 4-byte data chunk;
// the "more-findings" case expects 48 + 8 * 100, the offset of the 101st of them.
Bytes ManyOddIds(int count) {
    TWavBytes chunks;
    chunks.Raw(Pcm()).Raw(Data(4));
    for (int i = 0; i < count; ++i) chunks.Id(" odd").U32(0);
    return Riff(chunks);
}

// What the walk and the rules find, over every fixture, is in the one list of codes, with the
// severity the list gives it: scripts read the codes by that list.
TEST(ChunkMap, EveryFindingIsInTheListOfCodes) {
    int findings = 0;
    for (const auto& [name, file] : AllFixtures()) {
        const TChunkMap map = Map(file);
        // The same map is checked under no rules and under each rule set, since the rules add
        // findings of their own.
        for (const TRuleSet rules : {TRuleSet::None, TRuleSet::Ebu, TRuleSet::Fadgi}) {
            for (const TFinding& f : WithRuleFindings(map.Findings, map.Metadata.get(), rules)) {
                ++findings;
                const auto kind = std::find_if(std::begin(finding::kAll), std::end(finding::kAll),
                                               [&](const TFindingKind* k) { return f.Code == k->Code; });
                ASSERT_NE(kind, std::end(finding::kAll)) << name << ": " << f.Code;
                EXPECT_EQ(f.Severity, (*kind)->Severity) << name << ": " << f.Code;
            }
        }
    }
    // Guards against a loop that passes only because it saw no findings.
    EXPECT_GT(findings, 50) << "the fixtures gave findings to look at";
}

TEST(ChunkMap, CanonicalFileHasNoFindings) {
    const TChunkMap map = Map(CanonicalWav());
    EXPECT_EQ(map.Form, "RIFF");
    EXPECT_TRUE(map.Findings.empty()) << Codes(map);
    ASSERT_EQ(map.Chunks.size(), 1u);
    const TChunkNode& riff = map.Chunks[0];
    EXPECT_EQ(riff.ListType, "WAVE");
    ASSERT_EQ(riff.Children.size(), 2u);
    EXPECT_EQ(riff.Children[0].Summary, "PCM, 2 ch, 16 bit, 44,100 Hz, 176,400 B/s");
    EXPECT_EQ(riff.Children[1].Offset, 36u);
    // 441,000 frames at 44,100 Hz give the 10 seconds.
    EXPECT_EQ(riff.Children[1].Summary, "441,000 frames, 10.000 s");
}

// One file per code: the finding is there, with its severity, at the byte it concerns.
TEST(ChunkMap, EachFaultGivesItsCodeSeverityAndOffset) {
    using S = TSeverity;
    // The fmt body starts at 20, so a field's offset shows in the cases: channels at 22, rate at
    // 24, byte rate at 28, block align at 32, bits at 34, and in the extensible part valid bits at
    // 38 and the channel mask at 40.
    struct {
        const char* code;
        S severity;
        std::uint64_t offset;
        Bytes file;
    } const cases[] = {
        {"not-riff", S::Error, 0, TWavBytes().Id("OggS").Fill(40)},
        {"rifx-not-walked", S::Warning, 0, TWavBytes().Id("RIFX").U32(0x1C000000).Id("WAVE").Fill(28)},
        {"not-wave", S::Error, 8, Riff(Join({Pcm(), Data(4)}), "AVI ")},
        {"riff-size-larger", S::Error, 4, Riff(Join({Pcm(), Data(4)}), "WAVE", 1200)},
        {"riff-size-smaller", S::Warning, 48, Join({Riff(Join({Pcm(), Data(4)})), Chunk("JUNK", {})})},
        {"chunk-truncated", S::Error, 36, Join({Riff(Join({Pcm(), TWavBytes().Id("data").U32(100)})), Bytes(10)})},
        {"chunk-outside-riff", S::Warning, 48, Riff(Join({Pcm(), Data(4), InfoList()}), "WAVE", -6)},
        {"missing-pad-byte", S::Warning, 47, Riff(Join({Pcm(), Chunk("abcd", {1, 2, 3}, false), Data(4)}))},
        {"bad-chunk-id", S::Warning, 36, Riff(Join({Pcm(), Chunk(" abc", {}), Data(4)}))},
        {"bad-chunk-id", S::Warning, 36, Riff(Join({Pcm(), Chunk("ab\xE9z", {}), Data(4)}))},
        {"unwalked-bytes", S::Warning, 48, Riff(Join({Pcm(), Data(4), Bytes(20)}))},
        {"no-fmt", S::Error, 12, Riff(Data(4))},
        {"fmt-too-short", S::Error, 12,
         Riff(Join({Chunk("fmt ", TWavBytes().U16(1).U16(1).U32(8000).U32(8000).U16(1)), Data(4)}))},
        {"fmt-too-short", S::Error, 12,
         Riff(Join(
             {Chunk("fmt ", TWavBytes().U16(0xFFFE).U16(2).U32(48000).U32(192000).U16(4).U16(16).U16(0)), Data(4)}))},
        {"no-data", S::Error, 36, Riff(Pcm())},
        {"data-before-fmt", S::Warning, 12, Riff(Join({Data(4), Pcm()}))},
        {"data-not-searched", S::Warning, 12, Riff(Join({Data(4), Pcm()}))},
        {"duplicate-chunk", S::Warning, 36, Riff(Join({Pcm(), Pcm(), Data(4)}))},
        {"ds64-missing", S::Error, 12, TWavBytes().Id("RF64").U32(40).Id("WAVE").Raw(Pcm()).Raw(Data(4))},
        {"zero-channels", S::Error, 22, Riff(Join({Fmt(1, 0, 44100, 176400, 4, 16), Data(4)}))},
        {"zero-rate", S::Error, 24, Riff(Join({Fmt(1, 2, 0, 0, 4, 16), Data(4)}))},
        {"zero-block-align", S::Error, 32, Riff(Join({Fmt(1, 2, 44100, 0, 0, 16), Data(4)}))},
        {"block-align-mismatch", S::Warning, 32, Riff(Join({Fmt(1, 2, 44100, 264600, 6, 16), Data(6)}))},
        {"byte-rate-mismatch", S::Warning, 28, Riff(Join({Fmt(1, 2, 44100, 1000, 4, 16), Data(4)}))},
        {"bits-invalid", S::Warning, 34, Riff(Join({Fmt(1, 2, 44100, 176400, 4, 0), Data(4)}))},
        {"bits-invalid", S::Warning, 34, Riff(Join({Fmt(3, 1, 44100, 176400, 4, 64), Data(4)}))},
        {"extensible-mismatch", S::Warning, 38, Riff(Join({Extensible(24, 3), Data(4)}))},
        {"extensible-mismatch", S::Warning, 40, Riff(Join({Extensible(16, 7), Data(4)}))},
        {"partial-frame", S::Warning, 36, Riff(Join({Pcm(), Data(6)}))},
        {"no-fact", S::Warning, 12, Riff(Join({Fmt(2, 1, 8000, 4096, 256, 4), Data(256)}))},
        {"fmt-not-at-12", S::Warning, 20, Riff(Join({Chunk("JUNK", {}), Pcm(), Data(4)}))},
        {"search-hit-elsewhere", S::Warning, 56, ListChunkHoldingDataText()},
        {"chunks-after-data", S::Info, 48, Riff(Join({Pcm(), Data(4), InfoList()}))},
        {"data-pad-byte", S::Info, 47, Riff(Join({Fmt(1, 1, 8000, 8000, 1, 8), Data(3)}))},
        {"more-findings", S::Info, 48 + 8 * 100, ManyOddIds(105)},
    };
    // Only the first finding with the case's code is checked; the file may give others too.
    for (const auto& c : cases) {
        const TChunkMap map = Map(c.file);
        const auto found = std::find_if(map.Findings.begin(), map.Findings.end(),
                                        [&](const TFinding& f) { return f.Code == c.code; });
        // Asserted, not expected, so found is never dereferenced at the end.
        ASSERT_NE(found, map.Findings.end()) << c.code << ": " << Codes(map);
        EXPECT_EQ(found->Severity, c.severity) << c.code;
        EXPECT_EQ(found->Offset, c.offset) << c.code << ": " << found->Message;
        EXPECT_FALSE(found->Message.empty());
    }
}

// The RIFF size 1,248 plus its 8-byte header claims 1,256 bytes; the file has 12 + 24 + 8 + 12 =
// 56, so 1,200 are missing, and the data chunk at 36 holds 12 of its 1,212.
TEST(ChunkMap, MessagesGiveTheNumbersGrouped) {
    // The RIFF and data sizes of a file of 1,256 bytes; 1,200 of them are not there.
    const TChunkMap cut = Map(TWavBytes().Id("RIFF").U32(1248).Id("WAVE").Raw(Pcm()).Id("data").U32(1212).Fill(12));
    ASSERT_EQ(cut.Findings.size(), 2u) << Codes(cut);
    EXPECT_EQ(cut.Findings[0].Message,
              "the RIFF size says the file is 1,256 bytes long, but it is 56: 1,200 bytes are "
              "missing, so it was cut short");
    EXPECT_EQ(cut.Findings[1].Message,
              "the file ends 1,200 bytes before the \"data\" chunk at 36 does: it holds 12 of its "
              "1,212 bytes, so it was cut short");
}

TEST(ChunkMap, ListsNestWithTheirTypesAndInfoTexts) {
    const Bytes inner = Chunk("LIST", Join({TWavBytes().Id("adtl"), Chunk("labl", TWavBytes().U32(1).Id("Cue"))}));
    const TChunkMap map = Map(
        Riff(Join({Pcm(), Chunk("LIST", Join({TWavBytes().Id("INFO"), Chunk("INAM", TWavBytes().Id("Song")), inner})),
                   Data(4)})));
    EXPECT_TRUE(map.Findings.empty()) << Codes(map);
    const TChunkNode& list = map.Chunks.at(0).Children.at(1);
    EXPECT_EQ(list.ListType, "INFO");
    ASSERT_EQ(list.Children.size(), 2u);
    EXPECT_EQ(list.Children[0].Id, "INAM");
    EXPECT_EQ(list.Children[0].Summary, "title: \"Song\"");
    EXPECT_EQ(list.Children[1].ListType, "adtl");
    ASSERT_EQ(list.Children[1].Children.size(), 1u);
    // The labl chunk's offset: LIST at 36, its header and "INFO" to 48, INAM with 4 bytes to 60,
    // the inner LIST's header and "adtl" to 72.
    EXPECT_EQ(list.Children[1].Children[0].Offset, 36u + 12 + 12 + 12);
    EXPECT_EQ(map.Chunks.at(0).Children.at(2).Id, "data");
}

TEST(ChunkMap, Rf64SizesComeFromDs64) {
    const std::uint64_t dataSize = 0x100000004;  // above 4 GiB: only ds64 can say so
    // Pairs of 32-bit words, low then high: RIFF size 0 + 1 × 2^32, data size 4 + 1 × 2^32, sample
    // count 1, then no table entries.
    const Bytes ds64 = Chunk("ds64", TWavBytes().U32(0).U32(1).U32(4).U32(1).U32(1).U32(0).U32(0));
    const Bytes file =
        TWavBytes().Id("RF64").U32(0xFFFFFFFF).Id("WAVE").Raw(ds64).Raw(Pcm()).Id("data").U32(0xFFFFFFFF).Fill(4);
    const TChunkMap map = Map(file);
    EXPECT_EQ(map.Form, "RF64");
    const TChunkNode& riff = map.Chunks.at(0);
    EXPECT_EQ(riff.Size, 0x100000000u);
    ASSERT_EQ(riff.Children.size(), 3u);
    EXPECT_EQ(riff.Children[0].Summary, "RIFF size 4,294,967,296, data size 4,294,967,300, 1 sample, 0 table entries");
    EXPECT_EQ(riff.Children[2].Size, dataSize);
    // Cut short by most of its 4 GiB, and said so; the sizes are not taken as 0xFFFFFFFF.
    EXPECT_EQ(Codes(map), "riff-size-larger@4 fmt-not-at-12@48 chunk-truncated@72 ");
}

TEST(ChunkMap, FixturesForTheWalkAreSound) {
    EXPECT_EQ(Codes(Map(Rf64WithDs64())), "fmt-not-at-12@48 ");  // the report reads ds64 there
    const TChunkMap nested = Map(NestedListsAfterData());
    EXPECT_EQ(Codes(nested), "chunks-after-data@48 ");
    EXPECT_EQ(ChunkMapText(nested).at(6), "    68      INAM      5  title: \"Song\"");
    EXPECT_EQ(ChunkMapText(nested).at(7), "    82      LIST     16  adtl");
}

TEST(ChunkMap, PadBytesAreSteppedOverAndTheirAbsenceNoticed) {
    const TChunkMap padded = Map(Riff(Join({Pcm(), Chunk("abcd", {1, 2, 3}), Data(4)})));
    EXPECT_TRUE(padded.Findings.empty()) << Codes(padded);
    EXPECT_TRUE(padded.Chunks[0].Children[1].PadByte);
    // 36 + 8 + 3 bytes + the pad byte puts data at 48; without it data starts at 47.
    EXPECT_EQ(padded.Chunks[0].Children[2].Offset, 48u);

    const TChunkMap unpadded = Map(Riff(Join({Pcm(), Chunk("abcd", {1, 2, 3}, false), Data(4)})));
    EXPECT_FALSE(unpadded.Chunks[0].Children[1].PadByte);
    EXPECT_EQ(unpadded.Chunks[0].Children[2].Offset, 47u);
    // An odd last chunk whose pad byte the file lacks (readers differ on it), said once.
    Bytes lastWithoutPad = Riff(Join({Fmt(1, 1, 8000, 8000, 1, 8), Data(3)}), "WAVE", -1);
    lastWithoutPad.pop_back();
    // The data chunk at 36 ends at 36 + 8 + 3 = 47, where its pad byte is missing; whether or not
    // the RIFF size counts it, one finding is given.
    EXPECT_EQ(Codes(Map(lastWithoutPad)), "missing-pad-byte@47 ");
    Bytes countedButMissing = Riff(Join({Fmt(1, 1, 8000, 8000, 1, 8), Data(3)}));
    countedButMissing.pop_back();
    EXPECT_EQ(Codes(Map(countedButMissing)), "missing-pad-byte@47 ");
}

TEST(ChunkMap, WalkStopsOnGarbageAndGoesOnAfterTheRiffEnd) {
    // Text where a chunk should be, inside the RIFF chunk, then a chunk after its end.
    const Bytes file = Join({Riff(Join({Pcm(), Data(4), TWavBytes().Id("\x01\x02zz").U32(3).Fill(4)})), InfoList()});
    const TChunkMap map = Map(file);
    // The 12 bytes of garbage from 48 end the RIFF chunk at 60; the LIST after it is outside the
    // RIFF and after the data, and becomes a second top-level chunk.
    EXPECT_EQ(Codes(map), "unwalked-bytes@48 riff-size-smaller@60 chunks-after-data@60 ");
    EXPECT_EQ(map.Findings[0].Message,
              "12 bytes from here to the end of the RIFF chunk hold no plausible chunk header "
              "(the next bytes are 01 02 7A 7A): not walked");
    ASSERT_EQ(map.Chunks.size(), 2u);
    EXPECT_EQ(map.Chunks[0].Children.size(), 2u);
    EXPECT_TRUE(map.Chunks[1].OutsideRiff);
    EXPECT_EQ(map.Chunks[1].Children.size(), 2u);

    // A size that points past the end of everything is no chunk either, unless writers use its id.
    EXPECT_EQ(Codes(Map(Riff(Join({Pcm(), Data(4), TWavBytes().Id("Junq").U32(1000)})))), "unwalked-bytes@48 ");
}

TEST(ChunkMap, TextShowsTheMapAndWhyTheDataCheckSaysNG) {
    const TChunkMap map = Map(Riff(Join({Pcm(), Data(4), InfoList()})));
    // RIFF 80 is 4 + 24 (fmt) + 12 (data and its 4 bytes) + 40 (the LIST and its 32 bytes);
    // finding texts go on under an 8-space indent.
    const std::vector<std::string> expected = {
        "offset  id         size  summary",
        "     0  RIFF         80  WAVE",
        "    12    fmt        16  PCM, 2 ch, 16 bit, 44,100 Hz, 176,400 B/s",
        "    36    data        4  1 frame, 0.000 s",
        "    48    LIST       32  INFO",
        "    60      INAM      4  title: \"Song\"",
        "    72      ICMT      7  comment: \"take 2\"",
        "",
        "info    chunks-after-data at 48: 1 chunk follows the data chunk (\"LIST\" at 48):",
        "        the report's data check counts its 40 bytes as bytes after the data and",
        "        says NG; the file itself is sound",
    };
    EXPECT_EQ(ChunkMapText(map), expected);
    EXPECT_EQ(ChunkMapText(Map(CanonicalWav())).back(), "no findings: the chunks are in order");
    EXPECT_EQ(ChunkMapText(Map(TWavBytes().Id("OggS").Fill(4))),
              (std::vector<std::string>{"error   not-riff at 0: the file begins with \"OggS\", not RIFF, RF64, BW64 or",
                                        "        Wave64"}));
}

TEST(ChunkMap, TextEscapesIdsAndTexts) {
    const TChunkMap map = Map(Riff(Join(
        {Pcm(), Chunk("LIST", Join({TWavBytes().Id("INFO"), Chunk("INAM", TWavBytes().Id("a\x1b[2").Id("J\\\n"))})),
         Data(4)})));
    const std::vector<std::string> text = ChunkMapText(map);
    // The 7 bytes of INAM show the escape character as \x1B, the backslash doubled and the newline
    // as \n, inside the quotes the summary adds.
    EXPECT_EQ(text.at(4), "    48      INAM      7  title: \"a\\x1B[2J\\\\\\n\"");
}

TEST(TerminalEscape, ControlBytesAndBackslashBecomeCEscapes) {
    EXPECT_EQ(EscapeForTerminal("fmt "), "fmt ");
    // Control bytes below space and 0x7F become \x escapes with two upper-case hex digits.
    EXPECT_EQ(EscapeForTerminal(std::string("\0\x01\x1f\x7f", 4)), "\\x00\\x01\\x1F\\x7F");
    EXPECT_EQ(EscapeForTerminal("\n\t\r\\"), "\\n\\t\\r\\\\");
    EXPECT_EQ(EscapeForTerminal("\x80\xE9\xFF"), "\x80\xE9\xFF");  // the locale's to show
}

}  // namespace
}  // namespace sondrel::test
