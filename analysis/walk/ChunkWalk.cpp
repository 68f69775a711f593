#include "analysis/walk/ChunkWalk.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <optional>
#include <utility>
#include <vector>

#include "analysis/common/LittleEndian.h"
#include "analysis/common/NumberText.h"
#include "analysis/walk/RiffSizeFindings.h"
#include "analysis/walk/Wave64Guids.h"
#include "core/Translation.h"

namespace sondrel {

namespace {

constexpr std::uint64_t kUnknownSize = 0xFFFFFFFF;  // RF64/BW64: "see ds64"
constexpr std::uint64_t k4GiB = std::uint64_t{1} << 32;
// LISTs nested deeper are shown as plain chunks: no writer nests so deep, and the walk's
// memory stays flat whatever the file holds.
constexpr int kMaxDepth = 32;
// The ds64 table entries kept for sizes of chunks other than data.
constexpr std::size_t kMaxTable = 64;

std::uint64_t SaturatingAdd(std::uint64_t a, std::uint64_t b) {
    return a > std::numeric_limits<std::uint64_t>::max() - b ? std::numeric_limits<std::uint64_t>::max() : a + b;
}

struct TDs64 {
    bool Present = false;
    std::uint64_t Riff = 0, Data = 0;
    std::vector<std::pair<TChunkId, std::uint64_t>> Table;
};

// A chunk as the findings name it: its quoted id and its offset, each a placeholder of the
// finding's sentence.
struct TChunkName {
    std::string Id;      // "\"data\""
    std::string Offset;  // "1,234"
};

// IdOddity's two oddities, each said in a sentence of its own; bytes past ASCII are looked for
// first, as there.
const char* OddIdText(const TChunkId& id) {
    if (std::any_of(id.begin(), id.end(), [](std::uint8_t b) { return b >= 0x80; }))
        return Tr("the id of the {id} chunk at {offset} holds bytes outside printable ASCII");
    return Tr("the id of the {id} chunk at {offset} holds a space before a printable byte");
}

struct THeader {
    TChunkId Id{};
    TIdTrust Trust = TIdTrust::None;
    std::uint32_t Declared = 0;
    std::uint64_t Declared64 = 0;  // Wave64's 64-bit size, its header counted
    std::uint64_t Size = 0;
    std::uint64_t BodyEnd = 0;
    bool FromDs64 = false;
    bool Wrapped = false;
};

class TWalk {
public:
    TWalk(TChunkReader& reader, TChunkVisitor& visitor, TFindingList& findings)
        : Reader_(reader), Visitor_(visitor), Findings_(findings), FileSize_(reader.FileSize()) {}

    TWalkResult Run() {
        Result_.FileSize = FileSize_;
        std::uint8_t head[40]{};
        const std::size_t n = Reader_.ReadAt(0, head, sizeof head);
        Result_.Form.assign(reinterpret_cast<const char*>(head), std::min<std::size_t>(n, 4));
        const TChunkId form = ReadId(head);
        Wave64_ = n >= 16 && IsWave64Riff(head);
        const bool riff = n >= 4 && (IdIs(form, "RIFF") || IdIs(form, "RF64") || IdIs(form, "BW64"));
        if (n >= 4 && IdIs(form, "RIFX")) {
            Findings_.Add(finding::RifxNotWalked, 0,
                          Tr("the file is RIFX, the big-endian form of RIFF, which is not walked"));
            return Result_;
        }
        if (!riff && !Wave64_) {
            Findings_.Add(finding::NotRiff, 0,
                          n < 4 ? Fill(Tr("the file is {bytes} long, too short to begin with RIFF"),
                                       {{"bytes", ByteCount(n)}})
                                : Fill(Tr("the file begins with \"{form}\", not RIFF, RF64, BW64 or Wave64"),
                                       {{"form", Result_.Form}}));
            return Result_;
        }
        if (Wave64_) Result_.Form = "Wave64";
        const std::size_t formHeader = Wave64_ ? 40 : 12;
        if (n < formHeader) {
            Findings_.Add(finding::ChunkTruncated, 0,
                          Fill(Tr("the file ends after {bytes}, inside the {form} header, which takes {header}"),
                               {{"bytes", ByteCount(n)}, {"form", Result_.Form}, {"header", Grouped(formHeader)}}));
            Result_.Cut = true;
            return Result_;
        }
        Rf64_ = riff && !IdIs(form, "RIFF");
        if (Rf64_) ReadDs64();

        TChunkHeaderView riffView = RiffView(head);
        Riff_.Form = Result_.Form;
        Riff_.Declared = Wave64_ ? ReadUInt64LE(head + 16) : riffView.DeclaredSize;
        Riff_.Size = riffView.Size;
        Riff_.DeclaredEnd = riffView.BodyEnd;
        Riff_.FileSize = FileSize_;
        // A size the writer never filled in says nothing of where the RIFF chunk ends: the
        // walk goes on to the end of the file.
        const bool never = riffView.Size == 0 ||
                           (Wave64_ ? Riff_.Declared >= kWave64PlaceholderFrom
                                    : !Riff_.FromDs64 && !Riff_.Wrapped && riffView.DeclaredSize >= kPlaceholderFrom);
        Riff_.Placeholder = never && riffView.BodyEnd != FileSize_;
        const std::uint64_t walkEnd = Riff_.Placeholder ? std::max(FileSize_, riffView.BodyEnd) : riffView.BodyEnd;
        Result_.Walked = true;
        Result_.Wave = Wave64_ ? IsWave64Wave(head + 24) : IdIs(riffView.ListType, "WAVE");
        Result_.RiffEnd = riffView.BodyEnd;
        if (!Result_.Wave)
            Findings_.Add(finding::NotWave, 8,
                          Fill(Wave64_ ? Tr("the form type is {type} (a GUID), not Wave64's \"wave\"")
                                       : Tr("the form type is {type}, not \"WAVE\""),
                               {{"type", QuotedId(riffView.ListType)}}));

        riffView.Held = std::min(walkEnd, FileSize_) - riffView.HeaderSize;
        TChunkBody body(Reader_, riffView.HeaderSize, riffView.Held);
        Visitor_.Chunk(riffView, body);
        Levels_.push_back({TLevel::Riff, walkEnd, 1, riffView.ListType, riffView, 0});
        Walk(formHeader);
        AddRiffSizeFindings(Riff_, Findings_);
        return Result_;
    }

private:
    struct TLevel {
        enum TKind { Riff, Outside, List } Kind;
        std::uint64_t End;  // where the walk takes the container to end
        int Depth;          // of the chunks in it
        TChunkId Type;
        TChunkHeaderView Header;  // of the RIFF or LIST chunk
        std::uint64_t Resume;     // where the walk goes on after a LIST
    };

    std::uint64_t HeaderSize() const { return Wave64_ ? kWave64Header : 8; }

    TChunkHeaderView RiffView(const std::uint8_t* head) {
        TChunkHeaderView view;
        view.Id = ReadId(head);
        view.IsList = true;
        view.HeaderSize = static_cast<std::uint32_t>(HeaderSize());
        view.Wave64 = Wave64_;
        if (Wave64_) {
            const std::uint64_t declared = ReadUInt64LE(head + 16);
            bool known = false;
            view.ListType = Wave64Id(head + 24, known);
            view.DeclaredSize = static_cast<std::uint32_t>(declared);
            view.Declared64 = declared;
            view.Size = declared > kWave64Header ? declared - kWave64Header : 0;
        } else {
            view.ListType = ReadId(head + 8);
            view.DeclaredSize = ReadUInt32LE(head + 4);
            view.Size = view.DeclaredSize;
            if (Rf64_ && view.DeclaredSize == kUnknownSize && Ds64_.Present) {
                view.Size = Ds64_.Riff;
                Riff_.FromDs64 = true;
            } else if (!Rf64_ && FileSize_ >= k4GiB + 8 && (FileSize_ - 8) % k4GiB == view.DeclaredSize) {
                // A writer that went on past 4 GiB and let the size wrap.
                view.Size = FileSize_ - 8;
                view.Wrapped = Riff_.Wrapped = true;
            }
        }
        view.BodyEnd = SaturatingAdd(view.HeaderSize, view.Size);
        return view;
    }

    void ReadDs64() {
        std::uint8_t header[8];
        if (Reader_.ReadAt(12, header, sizeof header) < sizeof header || !IdIs(ReadId(header), "ds64")) {
            Findings_.Add(
                finding::Ds64Missing, 12,
                Tr("the file is RF64 or BW64, but its first chunk is not ds64, which holds its 64-bit sizes"));
            return;
        }
        const std::uint64_t size = ReadUInt32LE(header + 4);
        std::vector<std::uint8_t> body(static_cast<std::size_t>(std::min<std::uint64_t>(size, 28 + 12 * kMaxTable)));
        body.resize(Reader_.ReadAt(20, body.data(), body.size()));
        if (body.size() < 24) return;  // too short to hold the sizes: they stay unknown
        Ds64_.Present = true;
        Ds64_.Riff = ReadUInt64LE(&body[0]);
        Ds64_.Data = ReadUInt64LE(&body[8]);
        if (body.size() < 28) return;
        const std::size_t entries = std::min<std::size_t>(
            {ReadUInt32LE(&body[24]), (body.size() - 28) / 12, kMaxTable});
        for (std::size_t i = 0; i < entries; ++i)
            Ds64_.Table.emplace_back(ReadId(&body[28 + 12 * i]), ReadUInt64LE(&body[32 + 12 * i]));
    }

    // The size of a chunk other than the RIFF chunk, as the walk takes it.
    void Resolve(THeader& h, std::uint64_t pos) const {
        h.Size = h.Declared;
        if (Rf64_ && h.Declared == kUnknownSize && Ds64_.Present) {
            if (IdIs(h.Id, "data")) {
                h.Size = Ds64_.Data;
                h.FromDs64 = true;
                return;
            }
            for (const auto& [tableId, size] : Ds64_.Table)
                if (tableId == h.Id) {
                    h.Size = size;
                    h.FromDs64 = true;
                    return;
                }
            return;
        }
        // A plain RIFF's data chunk that runs to the end of a file past 4 GiB, its size the
        // remainder modulo 4 GiB: the size wrapped, and the true one is the file's.
        if (!Rf64_ && IdIs(h.Id, "data") && FileSize_ >= k4GiB && FileSize_ - pos - 8 > h.Declared &&
            (FileSize_ - pos - 8) % k4GiB == h.Declared) {
            h.Size = FileSize_ - pos - 8;
            h.Wrapped = true;
        }
    }

    // The chunk header at pos, when it is a plausible one in level: an id without control
    // bytes, and a body that ends inside its LIST, or inside the RIFF chunk or the file. A
    // data chunk may claim more than the file holds, and so may a chunk whose id writers use:
    // that is the file cut short, or a recorder that never wrote its size, and both are worth
    // showing.
    std::optional<THeader> Header(std::uint64_t pos, const TLevel& level) const {
        std::uint8_t bytes[kWave64Header];
        const std::uint64_t headerSize = HeaderSize();
        if (Reader_.ReadAt(pos, bytes, headerSize) < headerSize) return std::nullopt;
        THeader h;
        if (Wave64_) {
            bool known = false;
            h.Id = Wave64Id(bytes, known);
            h.Trust = known ? TIdTrust::Known : TIdTrust::Odd;
            const std::uint64_t declared = ReadUInt64LE(bytes + 16);
            // It counts its own header; a streamed data chunk may say less (0, or 23), never filled in.
            if (declared < kWave64Header && !IdIs(h.Id, "data")) return std::nullopt;
            h.Declared = static_cast<std::uint32_t>(declared);
            h.Declared64 = declared;
            h.Size = declared > kWave64Header ? declared - kWave64Header : 0;
        } else {
            h.Id = ReadId(bytes);
            h.Trust = IdTrust(h.Id);
            h.Declared = ReadUInt32LE(bytes + 4);
            Resolve(h, pos);
        }
        if (h.Trust == TIdTrust::None) return std::nullopt;
        h.BodyEnd = SaturatingAdd(pos + headerSize, h.Size);
        const bool fits = level.Kind == TLevel::List ? h.BodyEnd <= level.End
                                                     : h.BodyEnd <= std::max(level.End, FileSize_) ||
                                                           IdIs(h.Id, "data") || h.Trust == TIdTrust::Known;
        if (!fits) return std::nullopt;
        return h;
    }

    // Whether a chunk a writer would write starts at pos, at the level of the RIFF form.
    bool ChunkFollows(std::uint64_t pos) const {
        const TLevel file{TLevel::Outside, FileSize_, 0, TChunkId{}, {}, 0};
        const std::optional<THeader> h = Header(pos, file);
        return h && h->Trust >= TIdTrust::Written;
    }

    // The container whose end a finding counts to: the file, the RIFF chunk or a LIST, each
    // said in a sentence of its own.
    enum class TWhere { File, Riff, List };
    TWhere Where(const TLevel& level) const {
        if (level.End > FileSize_ || level.Kind == TLevel::Outside) return TWhere::File;
        return level.Kind == TLevel::Riff ? TWhere::Riff : TWhere::List;
    }

    void Walk(std::uint64_t pos) {
        while (!Levels_.empty()) {
            TLevel& level = Levels_.back();
            const std::uint64_t stop = std::min(level.End, FileSize_);
            if (pos >= stop) {
                pos = Close(pos);
                continue;
            }
            if (stop - pos < HeaderSize()) {
                // The RIFF chunk's declared end falls inside a chunk header the file holds
                // (a writer stopped before it went back to the header): walk on to the end.
                if (level.Kind == TLevel::Riff && level.End < FileSize_ && ChunkFollows(pos)) {
                    Riff_.EndInHeader = pos;
                    level.End = FileSize_;
                    continue;
                }
                ShortRest(pos, stop, level);
                pos = stop;
                continue;
            }
            const std::optional<THeader> header = Header(pos, level);
            if (!header) {
                std::uint8_t id[4]{};
                Reader_.ReadAt(pos, id, sizeof id);
                const TWhere where = Where(level);
                const char* text =
                    where == TWhere::File
                        ? Tr("{bytes} from here to the end of the file hold no plausible chunk header (the next "
                             "bytes are {next}): not walked")
                    : where == TWhere::Riff
                        ? Tr("{bytes} from here to the end of the RIFF chunk hold no plausible chunk header (the "
                             "next bytes are {next}): not walked")
                        : Tr("{bytes} from here to the end of the LIST chunk at {list} hold no plausible chunk "
                             "header (the next bytes are {next}): not walked");
                Findings_.Add(finding::UnwalkedBytes, pos,
                              Fill(text, {{"bytes", ByteCount(stop - pos)},
                                          {"next", HexBytes(id, sizeof id)},
                                          {"list", Grouped(level.Header.Offset)}}));
                pos = stop;
                continue;
            }
            pos = Visit(pos, *header, level);
        }
    }

    // Fewer bytes than a header before the end of a level.
    void ShortRest(std::uint64_t pos, std::uint64_t stop, const TLevel& level) {
        std::uint8_t id[4]{};
        const std::size_t n = Reader_.ReadAt(pos, id, std::min<std::uint64_t>(sizeof id, stop - pos));
        // The header of a chunk that writers write, cut by the end of the file, is a cut
        // whatever the RIFF size says.
        const bool known = !Wave64_ && n == sizeof id && IdTrust(ReadId(id)) == TIdTrust::Known;
        if (level.End > FileSize_ || (known && stop == FileSize_)) {
            const char* text = known ? Tr("the file ends {bytes} into the {id} chunk's header, which takes {header}: "
                                          "it was cut short")
                                     : Tr("the file ends {bytes} into a chunk header, which takes {header}: it was "
                                          "cut short");
            Findings_.Add(finding::ChunkTruncated, pos,
                          Fill(text, {{"bytes", ByteCount(stop - pos)},
                                      {"id", QuotedId(ReadId(id))},
                                      {"header", Grouped(HeaderSize())}}));
            Result_.Cut = true;
            return;
        }
        const std::uint64_t rest = stop - pos;
        const TWhere where = Where(level);
        const char* text =
            where == TWhere::File
                ? TrPlural("{bytes} before the end of the file is too few for a chunk header: not walked",
                           "{bytes} before the end of the file are too few for a chunk header: not walked", rest)
            : where == TWhere::Riff
                ? TrPlural("{bytes} before the end of the RIFF chunk is too few for a chunk header: not walked",
                           "{bytes} before the end of the RIFF chunk are too few for a chunk header: not walked", rest)
                : TrPlural(
                      "{bytes} before the end of the LIST chunk at {list} is too few for a chunk header: not "
                      "walked",
                      "{bytes} before the end of the LIST chunk at {list} are too few for a chunk header: not "
                      "walked",
                      rest);
        Findings_.Add(finding::UnwalkedBytes, pos,
                      Fill(text, {{"bytes", ByteCount(rest)}, {"list", Grouped(level.Header.Offset)}}));
    }

    // Ends the innermost level; returns where the walk goes on.
    std::uint64_t Close(std::uint64_t pos) {
        const TLevel level = Levels_.back();
        Levels_.pop_back();
        if (level.Kind != TLevel::Outside) Visitor_.ListEnd(level.Header);
        if (level.Kind == TLevel::List) return level.Resume;
        if (level.Kind == TLevel::Riff) {
            pos = std::max(pos, level.End);
            if (pos < FileSize_) Levels_.push_back({TLevel::Outside, FileSize_, 0, TChunkId{}, {}, 0});
        }
        return pos;
    }

    // A data size that a writer never filled in: 0 (or ds64's 0) where the audio follows, or
    // 0x7FFF0000 and more. Both leave the audio running to the end. A stream past 2 or 4 GiB
    // holds more than such a size says: the size stands only where a chunk follows it, or
    // where a RIFF size that is no placeholder ends with it.
    bool DataPlaceholder(std::uint64_t pos, const THeader& h, const TLevel& level) const {
        if (level.Kind == TLevel::List || !IdIs(h.Id, "data") || h.Wrapped) return false;
        if (h.Size == 0) return pos + HeaderSize() < FileSize_ && !ChunkFollows(pos + HeaderSize());
        const bool never = Wave64_ ? h.Declared64 >= kWave64PlaceholderFrom
                                   : !h.FromDs64 && h.Declared >= kPlaceholderFrom;
        if (!never || h.BodyEnd == FileSize_) return false;
        if (h.BodyEnd > FileSize_) return true;
        const std::uint64_t padded = SaturatingAdd(h.BodyEnd, Wave64_ ? (8 - h.BodyEnd % 8) % 8 : h.Size % 2);
        if (padded >= FileSize_) return false;  // only its pad byte follows: the size holds
        const bool riffEndsHere = !Riff_.Placeholder && (Riff_.DeclaredEnd == h.BodyEnd || Riff_.DeclaredEnd == padded);
        return !riffEndsHere && !ChunkFollows(h.BodyEnd) && !ChunkFollows(padded);
    }

    std::uint64_t Visit(std::uint64_t pos, const THeader& h, const TLevel& level) {
        TChunkHeaderView view;
        view.Offset = pos;
        view.HeaderSize = static_cast<std::uint32_t>(HeaderSize());
        view.Id = h.Id;
        view.DeclaredSize = h.Declared;
        view.Declared64 = h.Declared64;
        view.Wave64 = Wave64_;
        view.FromDs64 = h.FromDs64;
        view.Size = h.Size;
        view.BodyEnd = h.BodyEnd;
        view.Wrapped = h.Wrapped;
        view.Depth = level.Depth;
        view.ParentType = level.Type;
        view.OutsideRiff = level.Kind == TLevel::Outside;
        const TChunkName name{QuotedId(h.Id), Grouped(pos)};
        if (!Wave64_ && IdOddity(h.Id))
            Findings_.Add(finding::BadChunkId, pos, Fill(OddIdText(h.Id), {{"id", name.Id}, {"offset", name.Offset}}));
        const std::uint64_t bodyStart = pos + view.HeaderSize;
        view.Placeholder = DataPlaceholder(pos, h, level);
        std::uint64_t next = 0;
        if (view.Placeholder) {
            Riff_.DataPlaceholder = true;
            Riff_.DataBodyStart = bodyStart;
            view.Held = FileSize_ - bodyStart;
            next = FileSize_;
        } else {
            view.Held = std::min(h.BodyEnd, FileSize_) - bodyStart;
            next = Checked(view, level, name);
        }
        if (IdIs(h.Id, "data") && level.Kind != TLevel::List) DataSizes(view, h, name);

        TChunkBody body(Reader_, bodyStart, view.Held);
        if (!Wave64_ && IdIs(h.Id, "LIST") && view.Held >= 4 && level.Depth < kMaxDepth) {
            std::uint8_t type[4];
            body.Read(0, type, sizeof type);
            view.IsList = true;
            view.ListType = ReadId(type);
        }
        view.PadByte = !Wave64_ && h.Size % 2 == 1 && next == h.BodyEnd + 1;
        Visitor_.Chunk(view, body);
        if (!view.IsList) return next;
        Levels_.push_back({TLevel::List, h.BodyEnd, level.Depth + 1, view.ListType, view, next});
        return bodyStart + 4;
    }

    // The findings of a chunk whose size is taken as it stands; returns where the next starts.
    std::uint64_t Checked(const TChunkHeaderView& view, const TLevel& level, const TChunkName& name) {
        if (view.BodyEnd > FileSize_) {
            Findings_.Add(finding::ChunkTruncated, view.Offset,
                          Fill(Tr("the file ends {missing} before the {id} chunk at {offset} does: it holds {held} of "
                                  "its {size}, so it was cut short"),
                               {{"missing", ByteCount(view.BodyEnd - FileSize_)},
                                {"id", name.Id},
                                {"offset", name.Offset},
                                {"held", Grouped(view.Held)},
                                {"size", ByteCount(view.Size)}}));
            Result_.Cut = true;
            return FileSize_;
        }
        if (level.Kind == TLevel::Riff && view.BodyEnd > level.End)
            Findings_.Add(
                finding::ChunkOutsideRiff, view.Offset,
                Fill(Tr("the {id} chunk at {offset} ends {bytes} past the RIFF chunk's declared end at {end}"),
                     {{"id", name.Id},
                      {"offset", name.Offset},
                      {"bytes", ByteCount(view.BodyEnd - level.End)},
                      {"end", Grouped(level.End)}}));
        return Next(view, level, name);
    }

    // The data chunk's sizes where the walk did not take them as they stand.
    void DataSizes(const TChunkHeaderView& view, const THeader& h, const TChunkName& name) {
        if (view.Wrapped) {
            Riff_.DataWrapped = true;
            Riff_.DataOffset = view.Offset;
            Riff_.DataDeclared = view.DeclaredSize;
            Riff_.DataSize = view.Size;
        }
        // RF64 takes ds64's data size only where the chunk's own says 0xFFFFFFFF.
        if (Rf64_ && Ds64_.Present && !h.FromDs64 && Ds64_.Data != h.Declared)
            Findings_.Add(finding::Ds64SizeUnused, view.Offset,
                          Fill(Tr("the {id} chunk at {offset} gives its size, {size}, not 0xFFFFFFFF: that size is "
                                  "taken, not ds64's data size, {ds64}"),
                               {{"id", name.Id},
                                {"offset", name.Offset},
                                {"size", Grouped(h.Declared)},
                                {"ds64", Grouped(Ds64_.Data)}}));
    }

    // Where the chunk after view starts: after its pad byte when its size is odd, unless the
    // next header plainly starts at once, without one; Wave64 aligns every chunk to 8 bytes.
    std::uint64_t Next(const TChunkHeaderView& view, const TLevel& level, const TChunkName& name) {
        const std::uint64_t end = view.BodyEnd;
        if (Wave64_) return std::min(SaturatingAdd(end, 7) & ~std::uint64_t{7}, std::max(end, FileSize_));
        if (view.Size % 2 == 0) return end;
        const std::uint64_t stop = std::min(level.End, FileSize_);
        if (end >= stop) return LastOddChunk(view, level, name);
        // The surer of the two places for the next header is taken.
        const std::optional<THeader> padded = Header(end + 1, level), unpadded = Header(end, level);
        const TIdTrust withPad = padded ? padded->Trust : TIdTrust::None;
        const TIdTrust without = unpadded ? unpadded->Trust : TIdTrust::None;
        if (without <= withPad || without < TIdTrust::Written) return end + 1;
        Findings_.Add(finding::MissingPadByte, end,
                      Fill(Tr("the {id} chunk at {offset} has an odd size, {size}, but the next chunk follows at "
                              "once, with no pad byte"),
                           {{"id", name.Id}, {"offset", name.Offset}, {"size", Grouped(view.Size)}}));
        return end;
    }

    // An odd chunk that ends its level: its pad byte may be missing at the end of the file, or
    // lie just past the RIFF chunk's declared end.
    std::uint64_t LastOddChunk(const TChunkHeaderView& view, const TLevel& level, const TChunkName& name) {
        const std::uint64_t end = view.BodyEnd;
        if (level.Kind == TLevel::List) return end;
        if (end == FileSize_) {
            Riff_.PadMissingAtEnd = true;
            Findings_.Add(finding::MissingPadByte, end,
                          Fill(Tr("the {id} chunk at {offset} has an odd size, {size}, but the file ends without the "
                                  "pad byte that should follow it"),
                               {{"id", name.Id}, {"offset", name.Offset}, {"size", Grouped(view.Size)}}));
            return end;
        }
        if (level.Kind == TLevel::Riff && end + 1 == FileSize_) {
            Riff_.PadAfterEnd = true;
            // A noun phrase, for the RIFF size's finding to name the chunk in its own sentence.
            Riff_.PadChunk = Fill(Tr("{id} chunk at {offset}"), {{"id", name.Id}, {"offset", name.Offset}});
            return end + 1;
        }
        return end;
    }

    TChunkReader& Reader_;
    TChunkVisitor& Visitor_;
    TFindingList& Findings_;
    const std::uint64_t FileSize_;
    TWalkResult Result_;
    TRiffFacts Riff_;
    bool Rf64_ = false;
    bool Wave64_ = false;
    TDs64 Ds64_;
    std::vector<TLevel> Levels_;
};

}  // namespace

TWalkResult WalkChunks(TChunkReader& reader, TChunkVisitor& visitor, TFindingList& findings) {
    return TWalk(reader, visitor, findings).Run();
}

}  // namespace sondrel
