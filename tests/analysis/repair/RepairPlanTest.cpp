// The repair's plan: bytes in, the changes and the copy's bytes out; the refusals.
#include <gtest/gtest.h>

#include <algorithm>

#include "analysis/common/NumberText.h"
#include "analysis/map/ChunkMap.h"
#include "analysis/repair/CopyJudge.h"
#include "analysis/repair/RepairPlan.h"
#include "analysis/report/Report.h"
#include "core/Stream.h"
#include "tests/support/ChunkBytes.h"
#include "tests/support/CountingStream.h"
#include "tests/support/SparseStream.h"

namespace sondrel::test {
namespace {

TRepairPlan Plan(const Bytes& file) {
    TBytesStream stream(file);
    return PlanRepair(stream);
}

// The copy as the plan lays it out.
Bytes CopyOf(const Bytes& original, const TRepairPlan& plan) {
    Bytes copy;
    for (const TCopyPiece& piece : plan.Pieces) {
        if (piece.Own()) copy.insert(copy.end(), piece.Bytes.begin(), piece.Bytes.end());
        else
            copy.insert(copy.end(), original.begin() + static_cast<std::ptrdiff_t>(piece.From),
                        original.begin() + static_cast<std::ptrdiff_t>(piece.From + piece.Length));
    }
    return copy;
}

// A value's number, as JSON gives it, says what its text says; a text that is no number
// ("none", "RIFF", "ds64 (...)") has none.
void ExpectSameValue(const std::optional<std::uint64_t>& value, const std::string& text) {
    const bool number = !text.empty() && text[0] >= '0' && text[0] <= '9';
    EXPECT_EQ(value.has_value(), number) << text;
    if (!value || !number) return;
    const bool said = text.rfind(Grouped(*value), 0) == 0 || (*value == 0xFFFFFFFF && text.rfind("0xFFFFFFFF", 0) == 0);
    EXPECT_TRUE(said) << *value << " for " << text;
}

// The changes' lines; in English each is made of the parts that JSON gives, so a script
// reads the same change in both.
std::string Changes(const TRepairPlan& plan) {
    std::string text;
    for (const TRepairChange& c : plan.Changes) {
        EXPECT_EQ(c.Text(),
                  c.Field + " at " + Grouped(c.Offset) + ": " + c.Before + " -> " + c.After + " (" + c.Reason + ")");
        ExpectSameValue(c.BeforeValue, c.Before);
        ExpectSameValue(c.AfterValue, c.After);
        text += c.Text() + "\n";
    }
    return text;
}

const Bytes kAudio(400, 0x11);  // 100 frames of 2 ch x 16 bit

Bytes Stream(std::uint32_t riff, std::uint32_t data, const Bytes& audio = kAudio) {
    return TWavBytes().Id("RIFF").U32(riff).Id("WAVE").Raw(Pcm()).Id("data").U32(data).Raw(audio);
}

TEST(RepairPlan, BrokenFilesGetTheSizesTheirBytesProve) {
    const Bytes tags = Join({InfoList(), Chunk("id3 ", TWavBytes().Id("ID3\x03").Fill(6))});
    const Bytes mono8 = Fmt(1, 1, 8000, 8000, 1, 8);
    const Bytes ds64Zeros = Chunk("ds64", Bytes(28, 0));
    const struct {
        const char* name;
        Bytes file;
        const char* changes;
        Bytes copy;
    } cases[] = {
        {"streamed-sizes-0xffffffff", Stream(0xFFFFFFFF, 0xFFFFFFFF),
         "data size at 40: 4,294,967,295 (0xFFFFFFFF) -> 400 (the audio runs to the end of the file)\n"
         "RIFF size at 4: 4,294,967,295 (0xFFFFFFFF) -> 436 (the copy ends at 444)\n",
         Riff(Join({Pcm(), Chunk("data", kAudio)}))},
        {"stopped-riff-size-8-data-0", Stream(8, 0),
         "data size at 40: 0 -> 400 (the audio runs to the end of the file)\n"
         "RIFF size at 4: 8 -> 436 (the copy ends at 444)\n",
         Riff(Join({Pcm(), Chunk("data", kAudio)}))},
        {"stopped-riff-size-36-data-0", Stream(36, 0),
         "data size at 40: 0 -> 400 (the audio runs to the end of the file)\n"
         "RIFF size at 4: 36 -> 436 (the copy ends at 444)\n",
         Riff(Join({Pcm(), Chunk("data", kAudio)}))},
        {"riff-size-8-too-many", Riff(Join({Pcm(), Chunk("data", kAudio)}), "WAVE", 8),
         "RIFF size at 4: 444 -> 436 (the copy ends at 444)\n", Riff(Join({Pcm(), Chunk("data", kAudio)}))},
        {"stopped-then-tags-appended", Join({Stream(0xFFFFFFFF, 0xFFFFFFFF), tags}),
         "data size at 40: 4,294,967,295 (0xFFFFFFFF) -> 400 (the audio runs to the chunks appended at 444)\n"
         "RIFF size at 4: 4,294,967,295 (0xFFFFFFFF) -> 494 (the copy ends at 502)\n",
         Riff(Join({Pcm(), Chunk("data", kAudio), tags}))},
        {"cut-mid-frame", Cut(Riff(Join({Pcm(), Chunk("data", kAudio)})), 44 + 202),
         "data size at 40: 400 -> 200 (the audio runs to the end of the file; the 2 bytes of a part frame at "
         "the cut are left out)\n"
         "RIFF size at 4: 436 -> 236 (the copy ends at 244)\n",
         Riff(Join({Pcm(), Chunk("data", Bytes(200, 0x11))}))},
        // A pad byte missing at the end harms no reader: the RIFF size that counts it is the
        // file's fault, and the copy gains no pad byte, streamed or not.
        {"riff-size-counts-a-missing-pad-byte", Cut(Riff(Join({mono8, Data(3)})), 47),
         "RIFF size at 4: 40 -> 39 (the copy ends at 47)\n", Cut(Riff(Join({mono8, Data(3)}), "WAVE", -1), 47)},
        {"streamed-odd-size", TWavBytes().Id("RIFF").U32(0).Id("WAVE").Raw(mono8).Id("data").U32(0).Fill(3, 0x11),
         "data size at 40: 0 -> 3 (the audio runs to the end of the file)\n"
         "RIFF size at 4: 0 -> 39 (the copy ends at 47)\n",
         Cut(Riff(Join({mono8, Data(3)}), "WAVE", -1), 47)},
        {"rf64-ds64-left-0",
         TWavBytes()
             .Id("RF64")
             .U32(0xFFFFFFFF)
             .Id("WAVE")
             .Raw(ds64Zeros)
             .Raw(Pcm())
             .Id("data")
             .U32(0xFFFFFFFF)
             .Raw(kAudio),
         "ds64 data size at 28: 0 -> 400 (the audio runs to the end of the file)\n"
         "ds64 RIFF size at 20: 0 -> 472 (the copy ends at 480)\n",
         TWavBytes()
             .Id("RF64")
             .U32(0xFFFFFFFF)
             .Id("WAVE")
             .Raw(Chunk("ds64", TWavBytes().U32(472).U32(0).U32(400).U32(0).U32(0).U32(0).U32(0)))
             .Raw(Pcm())
             .Id("data")
             .U32(0xFFFFFFFF)
             .Raw(kAudio)},
    };
    for (const auto& c : cases) {
        const TRepairPlan plan = Plan(c.file);
        EXPECT_EQ(Changes(plan), c.changes) << c.name;
        const Bytes copy = CopyOf(c.file, plan);
        EXPECT_EQ(copy, c.copy) << c.name;
        EXPECT_EQ(plan.CopySize, copy.size()) << c.name;
        // The copy has nothing left to repair, and its map no fault.
        TBytesStream again(copy);
        EXPECT_THROW(PlanRepair(again), ERepairRefused) << c.name;
        EXPECT_FALSE(HasErrorFinding(Map(copy).Findings)) << c.name << ": " << Codes(Map(copy));
    }
}

// Planned from a walk made already (the window's map), the plan is the one it makes walking
// the file itself, and reads none of the headers again: only the audio's end and what follows.
TEST(RepairPlan, APlanFromTheWalkReadsNoHeaderAgain) {
    const Bytes sound = Riff(Join({Pcm(), Chunk("data", kAudio)}));
    const Bytes ds64Zeros = Chunk("ds64", Bytes(28, 0));
    const struct {
        const char* name;
        Bytes file;
        TTailChoice tail;
        std::uint64_t audio;  // where the audio starts, no read before it; 0: nothing read at all
    } cases[] = {
        {"RIFF size wrong", Riff(Join({Pcm(), Chunk("data", kAudio)}), "WAVE", 8), TTailChoice::Ask, 0},
        {"nothing to repair", sound, TTailChoice::Ask, 0},
        {"chunks appended after the RIFF chunk", Join({sound, InfoList()}), TTailChoice::Ask, 44},
        {"sizes never filled in", Stream(0xFFFFFFFF, 0xFFFFFFFF), TTailChoice::Ask, 44},
        {"tags appended", Join({Stream(0, 0), InfoList()}), TTailChoice::Ask, 44},
        {"RF64 with ds64 left 0",
         TWavBytes()
             .Id("RF64")
             .U32(0xFFFFFFFF)
             .Id("WAVE")
             .Raw(ds64Zeros)
             .Raw(Pcm())
             .Id("data")
             .U32(0xFFFFFFFF)
             .Raw(kAudio),
         TTailChoice::Ask, 80},
        {"a tail asked about", Join({sound, Bytes(40, 0)}), TTailChoice::Ask, 44},
        {"a tail dropped", Join({sound, Bytes(40, 0)}), TTailChoice::Drop, 44},
        {"a tail taken as audio", Join({sound, Bytes(40, 0)}), TTailChoice::ExtendData, 44},
    };
    const auto outcome = [](TStream& stream, const TWalkedOriginal* walked, TTailChoice tail) {
        try {
            return Changes(walked ? PlanRepair(stream, *walked, {tail}) : PlanRepair(stream, {tail}));
        } catch (const ERepairRefused& refused) {
            return refused.Kind() + ": " + refused.Reason();
        }
    };
    for (const auto& c : cases) {
        TBytesStream walkedStream(c.file), alone(c.file);
        TWalkedOriginal walked;
        TChunkAnalysis analysis = AnalyzeChunks(walkedStream, walked);
        walked.Walked(analysis.Walk, std::move(analysis.Findings));

        TStreamUse use;
        std::uint64_t lowest = c.file.size();
        use.BeforeRead = [&](std::int64_t offset, std::int32_t) {
            lowest = std::min(lowest, static_cast<std::uint64_t>(offset));
        };
        TCountingStream counted(std::make_unique<TBytesStream>(c.file), use);
        EXPECT_EQ(outcome(counted, &walked, c.tail), outcome(alone, nullptr, c.tail)) << c.name;
        if (c.audio == 0) EXPECT_EQ(use.BytesRead, 0) << c.name;
        else EXPECT_GE(lowest, c.audio) << c.name;
    }
}

TEST(RepairPlan, AppendedChunksAreFoundWhereverTheAudioEnds) {
    // The search reads the end of the file a block of 64 KiB at a time: the chain's first id
    // at the last place the first block holds whole, at the next places (which only the
    // next block holds whole) and past them; a LIST inside the audio that chains to nothing
    // is audio. Mono 16 bit, so that the audio may end on any even byte.
    const Bytes mono16 = Fmt(1, 1, 8000, 16000, 2, 16);
    const Bytes tags = Join({InfoList(), Chunk("id3 ", TWavBytes().Id("ID3\x03").Fill(6))});
    for (const std::size_t audioLength : {65530u, 65532u, 65534u, 65536u, 65538u, 200000u}) {
        SCOPED_TRACE(audioLength);
        Bytes audio(audioLength, 0x11);
        const Bytes decoy = TWavBytes().Id("LIST").U32(0);
        std::copy(decoy.begin(), decoy.end(), audio.end() - 12);
        const Bytes file = Join(
            {TWavBytes().Id("RIFF").U32(0xFFFFFFFF).Id("WAVE").Raw(mono16).Id("data").U32(0).Raw(audio), tags});
        const TRepairPlan plan = Plan(file);
        EXPECT_EQ(CopyOf(file, plan), Riff(Join({mono16, Chunk("data", audio), tags})));
        EXPECT_NE(Changes(plan).find("the audio runs to the chunks appended at " + Grouped(44 + audioLength)),
                  std::string::npos)
            << Changes(plan);
    }
}

TEST(RepairPlan, CompressedStreamsKeepWholeBlocksAndTheirFactCount) {
    // IMA ADPCM, 505 samples in each 256-byte block; sox leaves a fact it never filled in.
    const Bytes ima = Chunk("fmt ", TWavBytes().U16(0x11).U16(1).U32(8000).U32(4055).U16(256).U16(4).U16(2).U16(505));
    const Bytes file = Join({TWavBytes().Id("RIFF").U32(0x7FFFF034).Id("WAVE"), ima,
                             Chunk("fact", TWavBytes().U32(0xFC7FE070)),
                             TWavBytes().Id("data").U32(0x7FFFF000).Fill(600, 0x22)});
    const TRepairPlan plan = Plan(file);
    EXPECT_EQ(Changes(plan),
              "data size at 56: 2,147,479,552 (0x7FFFF000) -> 512 (the audio runs to the end of the file; the 88 "
              "bytes of a part frame at the cut are left out)\n"
              "RIFF size at 4: 2,147,479,604 (0x7FFFF034) -> 564 (the copy ends at 572)\n"
              "fact sample count at 48: 4,236,238,960 (0xFC7FE070) -> 1,010 (the copy's data holds 1,010 frames)\n");
    EXPECT_EQ(plan.FramesDropped, 88u);
}

// The copy of a sparse original whose only bytes are its header, as the plan lays it out.
TSparseStream SparseCopy(const Bytes& header, const TRepairPlan& plan) {
    TSparseStream copy(static_cast<std::int64_t>(plan.CopySize));
    std::uint64_t at = 0;
    for (const TCopyPiece& piece : plan.Pieces) {
        if (piece.Own()) {
            copy.Put(static_cast<std::int64_t>(at), piece.Bytes);
        } else if (piece.From < header.size()) {
            const auto from = header.begin() + static_cast<std::ptrdiff_t>(piece.From);
            const auto to = header.begin() + static_cast<std::ptrdiff_t>(
                                                 std::min<std::uint64_t>(header.size(), piece.From + piece.Length));
            copy.Put(static_cast<std::int64_t>(at), Bytes(from, to));
        }
        at += piece.Length;
    }
    return copy;
}

// Long files: the copy reads back at the original's true length, its sizes in RF64's ds64
// past 4 GiB, whether the 32-bit sizes wrapped or were never filled in.
TEST(RepairPlan, LongFilesGetCopiesThatReadAtTheirTrueLength) {
    constexpr std::int64_t kGiB = std::int64_t{1} << 30;
    constexpr std::uint32_t kSox = 0x7FFFF000;
    const auto plain = [](std::uint32_t riff, bool junk, std::uint32_t data) {
        TWavBytes b;
        b.Id("RIFF").U32(riff).Id("WAVE");
        if (junk) b.Raw(Chunk("JUNK", Bytes(28, 0)));
        return b.Raw(Pcm()).Id("data").U32(data);
    };
    const std::int64_t wrapped = 4 * kGiB + 1000;
    const struct {
        const char* name;
        std::int64_t size;
        Bytes head;
        const char* changes;  // the first lines, in the copy's order
    } cases[] = {
        {"wrapped-with-junk", wrapped, plain(static_cast<std::uint32_t>(wrapped - 8), true, 920),
         "data size at 76: 920 -> 0xFFFFFFFF (in ds64: 4,294,968,216) (its true size needs more than 32 bits)\n"
         "form at 0: RIFF -> RF64 (the copy's sizes need more than 32 bits: the copy ends at 4,294,968,296)\n"
         "RIFF size at 4: 992 -> 0xFFFFFFFF (in ds64: 4,294,968,288) (the copy ends at 4,294,968,296)\n"
         "ds64 chunk at 12: JUNK -> ds64 (RIFF size 4,294,968,288, data size 4,294,968,216) (the writer reserved the "
         "JUNK chunk for it; the copy ends at 4,294,968,296)\n"},
        {"wrapped-without-junk", wrapped, plain(static_cast<std::uint32_t>(wrapped - 8), false, 956),
         "data size at 40: 956 -> 0xFFFFFFFF (in ds64: 4,294,968,252) (its true size needs more than 32 bits)\n"
         "form at 0: RIFF -> RF64 (the copy's sizes need more than 32 bits: the copy ends at 4,294,968,332)\n"
         "RIFF size at 4: 992 -> 0xFFFFFFFF (in ds64: 4,294,968,324) (the copy ends at 4,294,968,332)\n"
         "ds64 chunk at 12: none -> ds64 (RIFF size 4,294,968,324, data size 4,294,968,252), inserted (no JUNK chunk "
         "at 12 holds room for it; the copy ends at 4,294,968,332)\n"},
        {"ffmpeg-stream-past-4gib", 5 * kGiB + 44, plain(0xFFFFFFFF, false, 0xFFFFFFFF), nullptr},
        {"sox-killed-past-4gib", 5 * kGiB + 44, plain(kSox + 36, false, kSox), nullptr},
        {"sox-killed-past-2gib", 2450000000 + 44, plain(kSox + 36, false, kSox),
         "data size at 40: 2,147,479,552 (0x7FFFF000) -> 2,450,000,000 (the audio runs to the end of the file)\n"
         "RIFF size at 4: 2,147,479,588 (0x7FFFF024) -> 2,450,000,036 (the copy ends at 2,450,000,044)\n"},
        {"rf64-ds64-left-0-past-4gib", 5 * kGiB + 80,
         TWavBytes()
             .Id("RF64")
             .U32(0xFFFFFFFF)
             .Id("WAVE")
             .Raw(Chunk("ds64", Bytes(28, 0)))
             .Raw(Pcm())
             .Id("data")
             .U32(0xFFFFFFFF),
         "ds64 data size at 28: 0 -> 5,368,709,120 (the audio runs to the end of the file)\n"
         "ds64 RIFF size at 20: 0 -> 5,368,709,192 (the copy ends at 5,368,709,200)\n"},
    };
    for (const auto& c : cases) {
        TSparseStream stream(c.size);
        stream.Put(0, c.head);
        const TRepairPlan plan = PlanRepair(stream);
        const std::string text = Changes(plan);
        if (c.changes) {
            EXPECT_EQ(text.substr(0, std::string(c.changes).size()), c.changes) << c.name;
        }
        const std::uint64_t dataAt = c.head.size();
        EXPECT_EQ(plan.DataSize, static_cast<std::uint64_t>(c.size) - dataAt) << c.name;

        TSparseStream copy = SparseCopy(c.head, plan);
        const TChunkMap map = MapChunks(copy);
        for (const TFinding& f : map.Findings)
            EXPECT_TRUE(f.Code == "fmt-not-at-12" || f.Code == "chunks-after-data") << c.name << ": " << f.Message;
        EXPECT_EQ(TopChunk(map, "data").Held, plan.DataSize) << c.name << "\n" << text;
        EXPECT_EQ(TopChunk(map, "data").Size, plan.DataSize) << c.name;
    }
}

// The repair's judge reads the copy back: a copy whose bytes are as planned but whose sizes
// readers would take wrongly does not pass.
TEST(CopyJudge, ACopyThatReadsShortOrWithAWrongSizeFails) {
    constexpr std::int64_t kSize = (std::int64_t{4} << 30) + 1000;
    const Bytes head = TWavBytes().Id("RIFF").U32(992).Id("WAVE").Raw(Pcm()).Id("data").U32(956);
    TSparseStream original(kSize);
    original.Put(0, head);
    const TRepairPlan plan = PlanRepair(original);
    const struct {
        const char* name;
        std::uint64_t pieceAt;  // in the copy, an own piece given these bytes instead
        Bytes bytes;
        std::uint64_t plannedMore;
        const char* fails;  // null: it passes
    } cases[] = {
        {"as planned", 0, {}, 0, nullptr},
        {"data size left wrapped", 76, TWavBytes().U32(956), 0, "ds64-size-unused: "},
        {"ds64 data size 4 short", 12,
         TWavBytes().Id("ds64").U32(28).U32(1028).U32(1).U32(952).U32(1).U32(1073742062).U32(0).U32(0), 0,
         "unwalked-bytes: "},
        {"the data reads short of the plan",
         0,
         {},
         4,
         "its data chunk reads as 4,294,968,252 bytes, not the "
         "4,294,968,256 bytes of audio it was given"},
    };
    for (const auto& c : cases) {
        TRepairResult result;
        result.Plan = plan;
        std::uint64_t at = 0;
        for (TCopyPiece& piece : result.Plan.Pieces) {
            if (piece.Own() && at == c.pieceAt && !c.bytes.empty()) {
                ASSERT_EQ(piece.Bytes.size(), c.bytes.size()) << c.name;
                piece.Bytes = c.bytes;
            }
            at += piece.Length;
        }
        TSparseStream copy = SparseCopy(head, result.Plan);
        result.Plan.DataSize += c.plannedMore;
        const TChunkMap map = MapChunks(copy);
        try {
            JudgeCopy(result, map, nullptr, "copy.wav");
            EXPECT_EQ(c.fails, nullptr) << c.name << ": passed";
        } catch (const ERepairFailed& failed) {
            ASSERT_NE(c.fails, nullptr) << c.name << ": " << failed.Reason();
            EXPECT_NE(failed.Reason().find(c.fails), std::string::npos) << c.name << ": " << failed.Reason();
            EXPECT_EQ(failed.FileName(), "copy.wav");
        }
    }
}

TEST(RepairPlan, RefusesWhatTheBytesCannotAnswer) {
    const struct {
        const char* kind;
        Bytes file;
        const char* says = "";  // where the reason names a place in the file
    } cases[] = {
        {"nothing-to-repair", Riff(Join({Pcm(), Data(4)}))},
        {"rifx", TWavBytes().Id("RIFX").U32(0x1C000000).Id("WAVE").Fill(28)},
        {"not-wave", TWavBytes().Id("OggS").Fill(40)},
        {"unwalked", Riff(Join({Pcm(), Data(4), Bytes(20)})),
         "the walk stops at 48, short of the end of the file: 20 bytes from here"},
        {"no-fmt", Riff(Data(4))},
        {"no-data", Riff(Pcm())},
        {"zero-format", Riff(Join({Fmt(1, 2, 0, 0, 4, 16), Data(4)}))},
        {"cut", Cut(Riff(Join({Pcm(), Data(4), InfoList()})), 70), "the file was cut short at 48, where"},
        // Python's wave: an odd data size and no pad byte, the RIFF size not counting one.
        {"nothing-to-repair", Cut(Riff(Join({Fmt(1, 1, 8000, 8000, 1, 8), Data(3)}), "WAVE", -1), 47)},
        // 6 bytes a frame, say the fmt chunk's block align, but 2 x 16 bits take 4: the cut
        // falls in a frame by one and not by the other.
        {"block-align",
         TWavBytes().Id("RIFF").U32(0).Id("WAVE").Raw(Fmt(1, 2, 8000, 48000, 6, 16)).Id("data").U32(0).Fill(402)},
        {"block-align",
         TWavBytes().Id("RIFF").U32(0).Id("WAVE").Raw(Fmt(1, 2, 8000, 48000, 6, 16)).Id("data").U32(0).Fill(400)},
        {"wave64", TWavBytes().Id("riff").U16(0x912E).U16(0x11CF).U16(0xD6A5).U16(0xDB28).U16(0xC104).U16(0).Fill(60)},
    };
    for (const auto& c : cases) {
        try {
            Plan(c.file);
            ADD_FAILURE() << c.kind << ": planned";
        } catch (const ERepairRefused& refused) {
            EXPECT_EQ(refused.Kind(), c.kind) << refused.Reason();
            EXPECT_FALSE(refused.Reason().empty());
            EXPECT_EQ(refused.Reason().rfind(c.says, 0), 0u) << refused.Reason();
        }
    }
}

TEST(RepairPlan, BytesAfterASoundRiffChunkAreTheUsersToName) {
    const Bytes sound = Riff(Join({Pcm(), Chunk("data", kAudio)}));
    // Samples that go on from the last ones: a ramp across the join, 2 ch x 16 bit.
    TWavBytes ramp, more;
    for (int i = 0; i < 100; ++i) ramp.U16(static_cast<std::uint16_t>(i * 10)).U16(static_cast<std::uint16_t>(i * 10));
    for (int i = 100; i < 150; ++i)
        more.U16(static_cast<std::uint16_t>(i * 10)).U16(static_cast<std::uint16_t>(i * 10));
    const Bytes rampFile = Riff(Join({Pcm(), Chunk("data", ramp)}));
    const Bytes noise = {0x93, 0x07, 0xF1, 0x3C, 0x00, 0xB8, 0x61, 0xFE, 0x2A};
    const struct {
        const char* name;
        Bytes riff;
        Bytes tail;
        const char* look;
    } cases[] = {
        {"text", sound, TWavBytes().Id("sent by a mailer\r\n"), "text"},
        {"UTF-8 text", sound, TWavBytes().Id("envoy\xC3\xA9 par courriel\n"), "text"},
        {"bytes from 0x80 up, as 8-bit audio has, are no text", sound, Bytes(40, 0x85), ""},
        {"zeros", sound, Bytes(64, 0), "zeros"},
        {"another RIFF file", sound, sound, "another RIFF file"},
        {"samples that go on, and a part frame", rampFile, Join({more, Bytes{1, 2}}),
         "samples that continue the last ones"},
        {"none of them", sound, noise, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const Bytes file = Join({c.riff, c.tail});
        try {
            Plan(file);
            ADD_FAILURE() << "planned without asking";
        } catch (const ERepairTail& asked) {
            EXPECT_EQ(asked.Kind(), "tail");
            const TTailFacts& facts = asked.Facts();
            EXPECT_EQ(facts.Offset, c.riff.size());
            EXPECT_EQ(facts.Length, c.tail.size());
            EXPECT_EQ(facts.First,
                      Bytes(c.tail.begin(), c.tail.begin() + std::min<std::ptrdiff_t>(16, std::ssize(c.tail))));
            EXPECT_EQ(facts.Look, c.look);
            EXPECT_TRUE(facts.CanExtend);
            EXPECT_NE(asked.Reason().find(ByteCount(c.tail.size()) + " follow the RIFF chunk, which ends at " +
                                          Grouped(c.riff.size())),
                      std::string::npos)
                << asked.Reason();
        }
        TBytesStream stream(file);
        const TRepairPlan dropped = PlanRepair(stream, {TTailChoice::Drop});
        EXPECT_EQ(Changes(dropped), "bytes after the RIFF chunk at " + Grouped(c.riff.size()) + ": " +
                                        Grouped(c.tail.size()) +
                                        " -> none (the copy ends where the RIFF chunk ends)\n");
        EXPECT_EQ(CopyOf(file, dropped), c.riff);
        // As audio: whole frames to the end of the file, the part frame left out.
        const TRepairPlan extended = PlanRepair(stream, {TTailChoice::ExtendData});
        const std::size_t audio = c.riff.size() - 44 + c.tail.size(), whole = audio / 4 * 4;
        const Bytes copy = CopyOf(file, extended);
        EXPECT_EQ(copy, Riff(Join({Pcm(), Chunk("data", Bytes(file.begin() + 44, file.begin() + 44 + whole))})));
        EXPECT_EQ(extended.FramesDropped, audio - whole);
        EXPECT_EQ(extended.CopySize, copy.size());
    }

    // The data chunk is not the RIFF chunk's last: the tail cannot be its audio.
    const Bytes tagged = Join({Riff(Join({Pcm(), Chunk("data", kAudio), InfoList()})), noise});
    try {
        Plan(tagged);
        ADD_FAILURE() << "planned without asking";
    } catch (const ERepairTail& asked) {
        EXPECT_FALSE(asked.Facts().CanExtend);
    }
    TBytesStream stream(tagged);
    EXPECT_THROW(PlanRepair(stream, {TTailChoice::ExtendData}), ERepairRefused);
    EXPECT_EQ(CopyOf(tagged, PlanRepair(stream, {TTailChoice::Drop})), Cut(tagged, tagged.size() - noise.size()));

    // What is no tail: the pad byte just past the RIFF chunk, and chunks that writers append,
    // which the RIFF size is repaired to hold as ever.
    const Bytes padOutside = Riff(Join({Fmt(1, 1, 8000, 8000, 1, 8), Data(3)}), "WAVE", -1);
    EXPECT_EQ(Changes(Plan(padOutside)), "RIFF size at 4: 39 -> 40 (the copy ends at 48)\n");
    const Bytes appended = Join({sound, InfoList()});
    EXPECT_EQ(CopyOf(appended, Plan(appended)), Riff(Join({Pcm(), Chunk("data", kAudio), InfoList()})));
}

}  // namespace
}  // namespace sondrel::test
