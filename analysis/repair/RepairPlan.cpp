#include "analysis/repair/RepairPlan.h"

#include <algorithm>
#include <bitset>
#include <cstring>
#include <optional>

#include "analysis/common/FindingCodes.h"
#include "analysis/common/LittleEndian.h"
#include "analysis/common/NumberText.h"
#include "analysis/map/ChunkAnalysis.h"
#include "analysis/repair/TailLook.h"
#include "analysis/walk/ChunkReader.h"
#include "analysis/walk/FormatChunk.h"
#include "analysis/walk/RiffSizeFindings.h"
#include "analysis/walk/WaveChecks.h"
#include "core/Translation.h"

namespace sondrel {

namespace {

constexpr std::uint64_t kMax32 = 0xFFFFFFFF;
constexpr std::uint64_t kDs64Size = 28;  // RIFF size, data size, sample count, table length
// Chunks appended after the audio are looked for this far before the end of the file:
// metadata, pictures in an id3 tag included, is far smaller.
constexpr std::uint64_t kChainSearch = 16 * 1024 * 1024;
constexpr std::size_t kMaxChain = 1024;

// The ids of chunks that writers append after the audio, and nothing else: four printable
// bytes inside audio are no chunk.
constexpr const char* kAppendedIds[] = {"LIST", "id3 ", "ID3 ", "iXML", "bext", "cue ", "smpl", "inst", "acid",
                                        "_PMX", "JUNK", "junk", "PAD ", "FLLR", "axml", "cart", "umid", "minf",
                                        "elm1", "regn", "DISP", "PEAK", "afsp", "SyLp", "labl", "note", "ltxt"};

bool Appended(const std::uint8_t* id) {
    return std::any_of(std::begin(kAppendedIds), std::end(kAppendedIds),
                       [&](const char* known) { return std::memcmp(id, known, 4) == 0; });
}

std::size_t TwoBytes(const std::uint8_t* at) { return at[0] | std::size_t{at[1]} << 8; }

std::vector<std::uint8_t> U32(std::uint64_t value) {
    return {static_cast<std::uint8_t>(value), static_cast<std::uint8_t>(value >> 8),
            static_cast<std::uint8_t>(value >> 16), static_cast<std::uint8_t>(value >> 24)};
}

std::vector<std::uint8_t> U64(std::uint64_t value) {
    std::vector<std::uint8_t> bytes = U32(value & kMax32);
    const std::vector<std::uint8_t> high = U32(value >> 32);
    bytes.insert(bytes.end(), high.begin(), high.end());
    return bytes;
}

// The first top-level chunk of an id.
const TChunkHeaderView* First(const std::vector<TChunkHeaderView>& top, const char* id) {
    for (const TChunkHeaderView& chunk : top)
        if (IdIs(chunk.Id, id)) return &chunk;
    return nullptr;
}

[[noreturn]] void Refuse(const char* kind, const std::string& why) { throw ERepairRefused(kind, why); }

// A part of a change, from one pattern: in English for machine output, and in the user's
// language for its line.
struct TSaid {
    std::string English, Shown;
};
using TValues = std::initializer_list<std::pair<std::string_view, std::string_view>>;
TSaid Said(const char* pattern, TValues values) { return {Fill(pattern, values), Fill(Tr(pattern), values)}; }
TSaid Said(const char* singular, const char* plural, std::uint64_t count, TValues values) {
    return {Fill(count == 1 ? singular : plural, values), Fill(TrPlural(singular, plural, count), values)};
}
// A number or a form's bytes, the same in every language.
TSaid Plain(const std::string& text) { return {text, text}; }
TSaid None() { return Said(N_("none"), {}); }

class TPlanner {
public:
    TPlanner(TStream& original, const TWalkedOriginal& walked, TRepairOptions options)
        : Reader_(original), Walked_(walked), Options_(options) {}

    TRepairPlan Run() {
        FileSize_ = Walked_.Walk.FileSize;
        Check();
        Format_ = TheFormat();
        Rf64_ = Walked_.Walk.Form != "RIFF";
        ReadHeader();
        if (TailStart_) Tail();
        Lay();
        if (Plan_.Changes.empty()) Refuse(kNothingToRepair, Tr("nothing to repair: the sizes agree with the file"));
        for (const TCopyPiece& piece : Plan_.Pieces) Plan_.CopySize += piece.Length;
        return std::move(Plan_);
    }

private:
    // The files whose repair the bytes cannot answer.
    void Check() {
        const TWalkResult& walk = Walked_.Walk;
        if (walk.Form == "RIFX")
            Refuse("rifx", Tr("the file is RIFX, the big-endian form of RIFF, which is not repaired"));
        if (walk.Form == "Wave64") Refuse("wave64", Tr("Wave64 files are not repaired"));
        if (!walk.Walked || !walk.Wave) Refuse("not-wave", Tr("the file is not a RIFF WAVE file"));
        Data_ = First(Walked_.Top, "data");
        const TChunkHeaderView* fmt = First(Walked_.Top, "fmt ");
        FindTail(walk);
        for (const TFinding& f : Walked_.Findings) {
            if (f.Code == finding::BlockAlignMismatch.Code) AlignContradicted_ = f.Message;
            // What the walk says of the bytes after a sound RIFF chunk is the user's to answer.
            if (TailStart_ && f.Offset >= *TailStart_) continue;
            if (f.Code == finding::UnwalkedBytes.Code)
                Refuse("unwalked", Fill(Tr("the walk stops at {offset}, short of the end of the file: {finding}"),
                                        {{"offset", Grouped(f.Offset)}, {"finding", f.Message}}));
            if (f.Code == finding::Ds64Missing.Code) Refuse("no-ds64", f.Message);
            // Only a cut in the data is answered by the bytes; a cut elsewhere took what no one knows.
            if (f.Code == finding::ChunkTruncated.Code && (!Data_ || f.Offset != Data_->Offset))
                Refuse("cut", Fill(Tr("the file was cut short at {offset}, where no repair can tell what is missing: "
                                      "{finding}"),
                                   {{"offset", Grouped(f.Offset)}, {"finding", f.Message}}));
        }
        if (!fmt) Refuse("no-fmt", Tr("no fmt chunk: nothing says how the samples are stored"));
        if (!Data_) Refuse("no-data", Tr("no data chunk"));
        if (fmt->Offset > Data_->Offset) Refuse("data-before-fmt", Tr("the data chunk comes before the fmt chunk"));
        Fmt_ = fmt;
    }

    // Bytes after a RIFF chunk whose sizes are right for what they cover, its audio whole, that
    // are no chain of the chunks that writers append (their RIFF size is repaired as ever),
    // nor the pad byte of its last chunk.
    void FindTail(const TWalkResult& walk) {
        const std::uint64_t end = walk.RiffEnd;
        if (!Data_ || Data_->Placeholder || Data_->Held < Data_->Size || Data_->BodyEnd > end || end >= FileSize_)
            return;
        const TChunkHeaderView* last = nullptr;
        for (const TChunkHeaderView& chunk : Walked_.Top) {
            if (chunk.Offset < end && chunk.BodyEnd > end) return;  // a chunk across the RIFF chunk's end
            if (chunk.Offset < end) last = &chunk;
        }
        if (last && last->Size % 2 == 1 && last->BodyEnd == end && end + 1 == FileSize_) return;
        if (ChainToEnd(end)) return;
        TailStart_ = end;
        DataIsLast_ = last && last->Offset == Data_->Offset;
    }

    // The user's answer about the tail, or the question.
    void Tail() {
        const std::uint64_t start = *TailStart_;
        TTailFacts facts;
        facts.Offset = start;
        facts.Length = FileSize_ - start;
        facts.CanExtend = DataIsLast_;
        const std::string count = ByteCount(facts.Length), at = Grouped(start);
        if (Options_.Tail == TTailChoice::Ask) {
            // Only the question shows the bytes: an answer is planned without reading them again.
            facts.First.resize(static_cast<std::size_t>(std::min<std::uint64_t>(16, facts.Length)));
            facts.First.resize(Reader_.ReadAt(start, facts.First.data(), facts.First.size()));
            facts.Look = TailLook(Reader_, Format_, Data_->Offset + Data_->HeaderSize, Data_->BodyEnd, start,
                                  FileSize_);
            const std::string first = HexBytes(facts.First.data(), facts.First.size());
            const char* text =
                facts.Look.empty()
                    ? Tr("{bytes} follow the RIFF chunk, which ends at {end} with its sizes right for what they "
                         "cover (the first are {first}): audio recorded after the header was last written, or bytes "
                         "appended to the file, which only you can tell")
                    : Tr("{bytes} follow the RIFF chunk, which ends at {end} with its sizes right for what they "
                         "cover (the first are {first}, and they look like {look}): audio recorded after the header "
                         "was last written, or bytes appended to the file, which only you can tell");
            std::string reason = Fill(text, {{"bytes", count}, {"end", at}, {"first", first}, {"look", facts.Look}});
            throw ERepairTail(std::move(reason), std::move(facts));
        }
        if (Options_.Tail == TTailChoice::ExtendData) {
            if (!DataIsLast_)
                Refuse("tail", Fill(Tr("the data chunk is not the RIFF chunk's last, so the {bytes} after the RIFF "
                                       "chunk cannot be its audio"),
                                    {{"bytes", count}}));
            Extend_ = true;
            return;
        }
        FileSize_ = start;
        Change(start, "bytes after the RIFF chunk", Plain(Grouped(facts.Length)), None(),
               Said(N_("the copy ends where the RIFF chunk ends"), {}),
               N_("bytes after the RIFF chunk at {offset}: {before} -> {after} ({reason})"));
        Values(facts.Length, std::nullopt);
    }

    // The fmt chunk as the walk read it.
    TFormat TheFormat() const {
        const TFormat f = Walked_.Format.value_or(TFormat{});
        if (!f.HasBasic) Refuse("zero-format", Tr("the fmt chunk is too short to read"));
        if (f.SampleRate == 0 || f.BlockAlign == 0)
            Refuse("zero-format", Tr("the fmt chunk gives a sampling rate or a block align of 0"));
        return f;
    }

    // From the bytes the walk kept; a RIFF chunk too short to hold them leaves them to be read.
    void ReadHeader() {
        std::uint8_t bytes[TWalkedOriginal::kHeadBytes]{};
        const std::vector<std::uint8_t>& kept = Walked_.Head;
        if (kept.size() == sizeof bytes || kept.size() == FileSize_) std::copy(kept.begin(), kept.end(), bytes);
        else Reader_.ReadAt(0, bytes, sizeof bytes);
        const std::uint8_t* head = bytes;
        RiffDeclared_ = ReadUInt32LE(head + 4);
        if (!Rf64_) return;
        const std::uint8_t* ds64 = bytes + 12;
        Ds64Riff_ = ReadUInt64LE(ds64 + 8);
        Ds64Data_ = ReadUInt64LE(ds64 + 16);
        Ds64Samples_ = ReadUInt64LE(ds64 + 24);
    }

    // Where chunks that writers append begin, when a chain of them runs exactly to the end
    // of the file: the audio of a data size never filled in ends there.
    std::optional<std::uint64_t> AppendedChain(std::uint64_t from) {
        const std::uint64_t start = std::max(from, FileSize_ > kChainSearch ? FileSize_ - kChainSearch : 0);
        // Read a block at a time, each overlapping the one before by an id less a byte, and
        // let most places go on their first two bytes alone: the search takes its bytes from
        // the end of an audio stream, where almost no place begins a known id.
        static const auto starts = [] {
            std::bitset<1 << 16> table;
            for (const char* id : kAppendedIds) table.set(TwoBytes(reinterpret_cast<const std::uint8_t*>(id)));
            return table;
        }();
        constexpr std::size_t kBlock = 64 * 1024;
        std::vector<std::uint8_t> block(kBlock);
        for (std::uint64_t at = start; at + 8 <= FileSize_; at += kBlock - 3) {
            const std::size_t got = Reader_.ReadAt(at, block.data(), kBlock);
            if (got < 4) break;
            // Places whose id the block holds whole, and whose header the file does.
            const auto places = static_cast<std::size_t>(std::min<std::uint64_t>(got - 3, FileSize_ - 7 - at));
            for (std::size_t i = 0; i < places; ++i)
                if (starts[TwoBytes(&block[i])] && Appended(&block[i]) && ChainToEnd(at + i)) return at + i;
            if (got < kBlock) break;
        }
        return std::nullopt;
    }

    bool ChainToEnd(std::uint64_t at) {
        for (std::size_t n = 0; n < kMaxChain; ++n) {
            std::uint8_t header[8];
            if (Reader_.ReadAt(at, header, 8) < 8 || !Appended(header)) return false;
            const std::uint64_t end = at + 8 + ReadUInt32LE(header + 4);
            if (end == FileSize_ || (end % 2 == 1 && end + 1 == FileSize_)) return true;
            at = end + end % 2;
            if (at + 8 > FileSize_) return false;
        }
        return false;
    }

    // A change's English parts, for machine output, and its whole line in the user's language,
    // filled from the same parts: line names the field, {offset}, {before}, {after} and {reason}.
    void Change(std::uint64_t offset, std::string field, const TSaid& before, const TSaid& after, const TSaid& reason,
                const char* line) {
        TRepairChange change;
        change.Offset = offset;
        change.Field = std::move(field);
        change.Before = before.English;
        change.After = after.English;
        change.Reason = reason.English;
        change.Line = Fill(
            Tr(line),
            {{"offset", Grouped(offset)}, {"before", before.Shown}, {"after", after.Shown}, {"reason", reason.Shown}});
        Plan_.Changes.push_back(std::move(change));
    }

    // The last change's values as numbers.
    void Values(std::optional<std::uint64_t> before, std::optional<std::uint64_t> after) {
        Plan_.Changes.back().BeforeValue = before;
        Plan_.Changes.back().AfterValue = after;
    }

    void Source(std::uint64_t from, std::uint64_t length) {
        if (length > 0) Plan_.Pieces.push_back({from, length, {}});
    }
    void Own(std::vector<std::uint8_t> bytes) {
        const auto length = bytes.size();
        Plan_.Pieces.push_back({0, length, std::move(bytes)});
    }

    // Puts bytes over the original's at offset, inside a piece of the original.
    void Patch(std::uint64_t offset, const std::vector<std::uint8_t>& bytes) {
        for (std::size_t i = 0; i < Plan_.Pieces.size(); ++i) {
            TCopyPiece piece = Plan_.Pieces[i];
            if (piece.Own() || offset < piece.From || offset + bytes.size() > piece.From + piece.Length) continue;
            std::vector<TCopyPiece> split;
            if (offset > piece.From) split.push_back({piece.From, offset - piece.From, {}});
            split.push_back({0, bytes.size(), bytes});
            const std::uint64_t after = offset + bytes.size();
            if (after < piece.From + piece.Length) split.push_back({after, piece.From + piece.Length - after, {}});
            Plan_.Pieces.erase(Plan_.Pieces.begin() + static_cast<std::ptrdiff_t>(i));
            Plan_.Pieces.insert(Plan_.Pieces.begin() + static_cast<std::ptrdiff_t>(i), split.begin(), split.end());
            return;
        }
    }

    std::uint64_t Frames(std::uint64_t bytes) const {
        if (Format_.Unit() == TFormat::TUnit::Frame) return bytes / Format_.BlockAlign;
        return bytes / Format_.BlockAlign * Format_.BlockSamples();
    }

    void Lay() {
        const TChunkHeaderView& data = *Data_;
        const std::uint64_t dataStart = data.Offset + data.HeaderSize;
        const bool runsToEnd = data.Placeholder || data.Held < data.Size || Extend_;
        std::uint64_t audioEnd = dataStart + data.Size, tailStart = audioEnd;
        std::uint64_t newData = data.Size;
        if (runsToEnd) {
            audioEnd = Extend_ ? FileSize_ : AppendedChain(dataStart).value_or(FileSize_);
            tailStart = audioEnd;
            const std::uint64_t held = audioEnd - dataStart;
            WholeFrames(held);
            // A part frame at the cut is no audio; a stream format has no frames to keep whole.
            newData = Format_.Unit() == TFormat::TUnit::Stream ? held : held / Format_.BlockAlign * Format_.BlockAlign;
            Plan_.FramesDropped = held - newData;
        }
        // A plain RIFF of 4 GiB and more needs RF64's sizes; a JUNK chunk reserved at 12 makes room.
        const TChunkHeaderView* junk = Walked_.Top.empty() ? nullptr : &Walked_.Top.front();
        const bool toRf64 = !Rf64_ && EstimatedSize(dataStart, newData, tailStart) - 8 > kMax32;
        const bool junkAt12 = toRf64 && junk && junk->Offset == 12 && IdIs(junk->Id, "JUNK") && junk->Size >= kDs64Size;
        const bool insertDs64 = toRf64 && !junkAt12;

        Source(0, insertDs64 ? 12 : dataStart);
        if (insertDs64) {
            Own(std::vector<std::uint8_t>(8 + kDs64Size, 0));  // filled in once the copy's size is known
            Source(12, dataStart - 12);
        }
        Source(dataStart, newData);
        Plan_.DataSize = newData;
        // A pad byte goes between the data and the chunks after it; one missing at the end of
        // the file harms no reader, and is not added.
        if (runsToEnd && newData % 2 == 1 && audioEnd < FileSize_) {
            Own({0});
            Change(dataStart + newData, "pad byte", None(), Plain("0"), Said(N_("the data's new size is odd"), {}),
                   N_("pad byte at {offset}: {before} -> {after} ({reason})"));
            Values(std::nullopt, 0);
        }
        const std::uint64_t tailEnd = FileSize_;
        if (!runsToEnd) tailStart = data.BodyEnd;
        Source(tailStart, tailEnd - std::min(tailStart, tailEnd));

        std::uint64_t copySize = 0;
        for (const TCopyPiece& piece : Plan_.Pieces) copySize += piece.Length;
        const std::uint64_t riffSize = copySize - 8;
        const std::string end = Grouped(copySize);

        if (insertDs64) Plan_.Pieces[1].Bytes = Ds64Chunk(riffSize, newData);  // laid out second, after bytes 0-11
        if (runsToEnd) {
            DataSize(data, newData, DataWhy(audioEnd), toRf64);
        } else if (toRf64) {
            // A size that wrapped past 4 GiB is the true one less 4 GiB: RF64 readers would take it.
            DataSize(data, newData, Said(N_("its true size needs more than 32 bits"), {}), true);
        }
        RiffSize(riffSize, end, toRf64);
        if (toRf64) Ds64(junkAt12, riffSize, newData, end);
        Fact(newData, runsToEnd);
    }

    // The copy's size before any ds64 is inserted.
    std::uint64_t EstimatedSize(std::uint64_t dataStart, std::uint64_t newData, std::uint64_t tailStart) const {
        const std::uint64_t tail = Data_->Placeholder || Data_->Held < Data_->Size
                                       ? FileSize_ - tailStart
                                       : FileSize_ - std::min(Data_->BodyEnd, FileSize_);
        return dataStart + newData + newData % 2 + tail;
    }

    // A cut is made by whole frames of the fmt chunk's block align: never by one that the
    // channels and bits contradict, as readers then disagree on what a frame is.
    void WholeFrames(std::uint64_t held) const {
        if (AlignContradicted_.empty() || Format_.Unit() != TFormat::TUnit::Frame) return;
        const std::uint64_t needed = std::uint64_t{Format_.Channels} * ((Format_.Bits + 7u) / 8u);
        if (held % Format_.BlockAlign == 0 && needed > 0 && held % needed == 0) return;
        Refuse("block-align", Fill(Tr("{finding}, so where the last whole frame ends cannot be told"),
                                   {{"finding", AlignContradicted_}}));
    }

    // Why the data's size changes: where the audio ends, and the part frame left out at the cut.
    TSaid DataWhy(std::uint64_t audioEnd) const {
        const std::uint64_t part = Plan_.FramesDropped;
        const std::string end = Grouped(audioEnd), count = Grouped(part);
        if (audioEnd < FileSize_) {
            if (part == 0) return Said(N_("the audio runs to the chunks appended at {end}"), {{"end", end}});
            return Said(NP_("the audio runs to the chunks appended at {end}; the {count} byte of a part frame at "
                            "the cut are left out",
                            "the audio runs to the chunks appended at {end}; the {count} bytes of a part frame at "
                            "the cut are left out"),
                        part, {{"end", end}, {"count", count}});
        }
        if (part == 0) return Said(N_("the audio runs to the end of the file"), {});
        return Said(NP_("the audio runs to the end of the file; the {count} byte of a part frame at the cut are "
                        "left out",
                        "the audio runs to the end of the file; the {count} bytes of a part frame at the cut are "
                        "left out"),
                    part, {{"count", count}});
    }

    // A 32-bit size that stands for ds64's.
    static TSaid InDs64(std::uint64_t size) {
        return Said(N_("0xFFFFFFFF (in ds64: {size})"), {{"size", Grouped(size)}});
    }

    void DataSize(const TChunkHeaderView& data, std::uint64_t newData, const TSaid& why, bool toRf64) {
        if (Rf64_ && data.DeclaredSize == kMax32) {
            if (Ds64Data_ != newData) {
                Patch(28, U64(newData));
                Change(28, "ds64 data size", Plain(SizeValueText(Ds64Data_)), Plain(Grouped(newData)), why,
                       N_("ds64 data size at {offset}: {before} -> {after} ({reason})"));
                Values(Ds64Data_, newData);
            }
            return;
        }
        const std::uint64_t field = toRf64 ? kMax32 : newData;
        if (data.DeclaredSize == field && !toRf64) return;
        Patch(data.Offset + 4, U32(field));
        Change(data.Offset + 4, "data size", Plain(SizeValueText(data.DeclaredSize)),
               toRf64 ? InDs64(newData) : Plain(Grouped(newData)), why,
               N_("data size at {offset}: {before} -> {after} ({reason})"));
        Values(data.DeclaredSize, field);
    }

    void RiffSize(std::uint64_t riffSize, const std::string& end, bool toRf64) {
        const TSaid ends = Said(N_("the copy ends at {end}"), {{"end", end}});
        if (Rf64_ && RiffDeclared_ == kMax32) {
            if (Ds64Riff_ != riffSize) {
                Patch(20, U64(riffSize));
                Change(20, "ds64 RIFF size", Plain(SizeValueText(Ds64Riff_)), Plain(Grouped(riffSize)), ends,
                       N_("ds64 RIFF size at {offset}: {before} -> {after} ({reason})"));
                Values(Ds64Riff_, riffSize);
            }
            return;
        }
        if (toRf64) {
            Patch(0, {'R', 'F', '6', '4'});
            Change(0, "form", Plain("RIFF"), Plain("RF64"),
                   Said(N_("the copy's sizes need more than 32 bits: the copy ends at {end}"), {{"end", end}}),
                   N_("form at {offset}: {before} -> {after} ({reason})"));
            Patch(4, U32(kMax32));
            Change(4, "RIFF size", Plain(SizeValueText(RiffDeclared_)), InDs64(riffSize), ends,
                   N_("RIFF size at {offset}: {before} -> {after} ({reason})"));
            Values(RiffDeclared_, kMax32);
            return;
        }
        if (RiffDeclared_ == riffSize) return;
        Patch(4, U32(riffSize));
        Change(4, "RIFF size", Plain(SizeValueText(RiffDeclared_)), Plain(Grouped(riffSize)), ends,
               N_("RIFF size at {offset}: {before} -> {after} ({reason})"));
        Values(RiffDeclared_, riffSize);
    }

    std::vector<std::uint8_t> Ds64Body(std::uint64_t riffSize, std::uint64_t newData) const {
        std::vector<std::uint8_t> body = U64(riffSize);
        for (const std::vector<std::uint8_t>& part : {U64(newData), U64(Frames(newData)), U32(0)})
            body.insert(body.end(), part.begin(), part.end());
        return body;
    }

    std::vector<std::uint8_t> Ds64Chunk(std::uint64_t riffSize, std::uint64_t newData) const {
        std::vector<std::uint8_t> chunk = {'d', 's', '6', '4'};
        const std::vector<std::uint8_t> size = U32(kDs64Size), body = Ds64Body(riffSize, newData);
        chunk.insert(chunk.end(), size.begin(), size.end());
        chunk.insert(chunk.end(), body.begin(), body.end());
        return chunk;
    }

    void Ds64(bool overJunk, std::uint64_t riffSize, std::uint64_t newData, const std::string& end) {
        const std::string riff = Grouped(riffSize), size = Grouped(newData);
        const char* line = N_("ds64 chunk at {offset}: {before} -> {after} ({reason})");
        if (overJunk) {
            Patch(12, {'d', 's', '6', '4'});
            Patch(20, Ds64Body(riffSize, newData));
            Change(12, "ds64 chunk", Plain("JUNK"),
                   Said(N_("ds64 (RIFF size {riff}, data size {data})"), {{"riff", riff}, {"data", size}}),
                   Said(N_("the writer reserved the JUNK chunk for it; the copy ends at {end}"), {{"end", end}}), line);
            return;
        }
        Change(12, "ds64 chunk", None(),
               Said(N_("ds64 (RIFF size {riff}, data size {data}), inserted"), {{"riff", riff}, {"data", size}}),
               Said(N_("no JUNK chunk at 12 holds room for it; the copy ends at {end}"), {{"end", end}}), line);
    }

    // The fact chunk counts the samples the data holds: where the data size was never filled
    // in or the file was cut, the count written for the whole recording is not the copy's.
    void Fact(std::uint64_t newData, bool runsToEnd) {
        const TChunkHeaderView* fact = First(Walked_.Top, "fact");
        if (!runsToEnd || !fact || fact->Held < 4 || fact->Offset > Data_->Offset || !AlignContradicted_.empty())
            return;
        if (Format_.Unit() == TFormat::TUnit::Stream) return;
        if (Format_.Unit() == TFormat::TUnit::Block && Format_.BlockSamples() == 0) return;
        const std::uint64_t declared = ReadUInt32LE(Walked_.FactCount.data()), frames = Frames(newData);
        if (declared == frames || frames > kMax32) return;
        Patch(fact->Offset + 8, U32(frames));
        Change(fact->Offset + 8, "fact sample count", Plain(SizeValueText(declared)), Plain(Grouped(frames)),
               Said(NP_("the copy's data holds {count} frame", "the copy's data holds {count} frames"), frames,
                    {{"count", Grouped(frames)}}),
               N_("fact sample count at {offset}: {before} -> {after} ({reason})"));
        Values(declared, frames);
    }

    TChunkReader Reader_;
    const TWalkedOriginal& Walked_;
    TRepairOptions Options_;
    TRepairPlan Plan_;
    std::uint64_t FileSize_ = 0;
    const TChunkHeaderView* Data_ = nullptr;
    const TChunkHeaderView* Fmt_ = nullptr;
    TFormat Format_;
    bool Rf64_ = false;
    std::optional<std::uint64_t> TailStart_;  // where bytes after a sound RIFF chunk begin
    bool DataIsLast_ = false;                 // ... and the data chunk is the RIFF chunk's last
    bool Extend_ = false;                     // the user said they are audio
    std::string AlignContradicted_;           // the finding that says the block align is wrong
    std::uint64_t RiffDeclared_ = 0, Ds64Riff_ = 0, Ds64Data_ = 0, Ds64Samples_ = 0;
};

}  // namespace

void TWalkedOriginal::Chunk(const TChunkHeaderView& chunk, const TChunkSummary&) {
    if (TWaveChecks::IsTopLevel(chunk)) Top.push_back(chunk);
}

void TWalkedOriginal::ChunkBytes(const TChunkHeaderView& chunk, TChunkBody& body) {
    if (chunk.Depth == 0 && chunk.Offset == 0) Head = body.FromHeader(chunk.HeaderSize, kHeadBytes);
    if (!TWaveChecks::IsTopLevel(chunk)) return;
    if (IdIs(chunk.Id, "fmt ") && !Format) Format = ReadFormat(body, chunk.Size);
    if (IdIs(chunk.Id, "fact") && !FactSeen_) FactCount = body.Bytes(0, 4);
    if (IdIs(chunk.Id, "fact")) FactSeen_ = true;
}

void TWalkedOriginal::Walked(const TWalkResult& walk, std::vector<TFinding> findings) {
    Walk = walk;
    Findings = std::move(findings);
}

TRepairPlan PlanRepair(TStream& original, const TRepairOptions& options) {
    TWalkedOriginal walked;
    TChunkAnalysis analysis = AnalyzeChunks(original, walked);
    walked.Walked(analysis.Walk, std::move(analysis.Findings));
    return PlanRepair(original, walked, options);
}

TRepairPlan PlanRepair(TStream& original, const TWalkedOriginal& walked, const TRepairOptions& options) {
    TRepairPlan plan = TPlanner(original, walked, options).Run();
    plan.Tail = options.Tail;
    return plan;
}

}  // namespace sondrel
