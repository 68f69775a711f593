/*
 * Walks the chunk tree of a RIFF, RF64 or BW64 file in file order. It calls the visitor for each
 * chunk with a bounded view of its body, and it reports problems to a finding list instead of
 * stopping. Run checks the 12-byte form header, reads the ds64 sizes for the 64-bit forms, then
 * visits the RIFF chunk as the outermost list. Walk keeps an explicit stack of levels (RIFF,
 * nested LISTs and the bytes past RIFF's declared end), so nesting never deepens the call stack.
 * Each container gets a ListEnd when it closes.
 */
#include "analysis/ChunkWalk.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <optional>
#include <utility>
#include <vector>

#include "analysis/LittleEndian.h"
#include "analysis/NumberText.h"

namespace sondrel {

namespace {

// Every chunk header is a 4-byte id and a 4-byte little-endian size.
constexpr std::uint64_t kHeader = 8;
constexpr std::uint64_t kUnknownSize = 0xFFFFFFFF;  // RF64/BW64: "see ds64"
// LISTs nested deeper are shown as plain chunks: no writer nests so deep, and the walk's
// memory stays flat whatever the file holds.
constexpr int kMaxDepth = 32;
// The ds64 table entries kept for sizes of chunks other than data.
constexpr std::size_t kMaxTable = 64;

// Sizes come from the file, so pos+8+size could wrap; saturating keeps such an end far past the
// file instead of small.
std::uint64_t SaturatingAdd(std::uint64_t a, std::uint64_t b) {
    return a > std::numeric_limits<std::uint64_t>::max() - b ? std::numeric_limits<std::uint64_t>::max() : a + b;
}

// Control bytes never stand in a chunk id: where one does, the walk has lost the chunks.
bool IdPlausible(const TChunkId& id) {
    return std::none_of(id.begin(), id.end(), [](std::uint8_t b) { return b < 0x20 || b == 0x7F; });
}

// For ids that are plausible but unusual: high bytes, or a space followed by a non-space. Trailing
// spaces, as in "fmt ", pass.
const char* IdOddity(const TChunkId& id) {
    if (std::any_of(id.begin(), id.end(), [](std::uint8_t b) { return b >= 0x80; }))
        return "holds bytes outside printable ASCII";
    for (std::size_t i = 0; i + 1 < id.size(); ++i)
        if (id[i] == ' ' && id[i + 1] != ' ') return "holds a space before a printable byte";
    return nullptr;
}

std::string Quoted(const TChunkId& id) { return "\"" + IdBytes(id) + "\""; }

// ds64's RIFF and data sizes and its table of other chunks' sizes; Present stays false when the
// body is too short for the two sizes.
struct TDs64 {
    bool Present = false;
    std::uint64_t Riff = 0, Data = 0;
    std::vector<std::pair<TChunkId, std::uint64_t>> Table;
};

// Declared is the raw 32-bit field, Size that value or its ds64 replacement, and BodyEnd the
// saturated end of the body.
struct THeader {
    TChunkId Id{};
    std::uint32_t Declared = 0;
    std::uint64_t Size = 0;
    std::uint64_t BodyEnd = 0;
};

class TWalk {
public:
    TWalk(TChunkReader& reader, TChunkVisitor& visitor, TFindingList& findings)
        : Reader_(reader), Visitor_(visitor), Findings_(findings), FileSize_(reader.FileSize()) {}

    TWalkResult Run() {
        TWalkResult result;
        result.FileSize = FileSize_;
        // Zeroed, so a short read leaves zeros in the bytes it did not fill.
        std::uint8_t head[12]{};
        const std::size_t n = Reader_.ReadAt(0, head, sizeof head);
        // Form holds only the bytes actually read, up to 4.
        result.Form.assign(reinterpret_cast<const char*>(head), std::min<std::size_t>(n, 4));
        const TChunkId form = ReadId(head);
        const bool riff = n >= 4 && (IdIs(form, "RIFF") || IdIs(form, "RF64") || IdIs(form, "BW64"));
        if (n >= 4 && IdIs(form, "RIFX")) {
            Findings_.Add(finding::RifxNotWalked, 0,
                          "the file is RIFX, the big-endian form of RIFF, which is not walked");
            return result;
        }
        if (!riff) {
            Findings_.Add(finding::NotRiff, 0,
                          n < 4 ? "the file is " + ByteCount(n) + " long, too short to begin with RIFF"
                                : "the file begins with \"" + result.Form + "\", not RIFF, RF64 or BW64");
            return result;
        }
        // A RIFF form needs all 12 bytes, the 8-byte header plus the 4-byte form type.
        if (n < 12) {
            Findings_.Add(finding::ChunkTruncated, 0,
                          "the file ends after " + ByteCount(n) + ", inside the RIFF header, which takes 12");
            return result;
        }
        // Any accepted form other than RIFF is RF64 or BW64.
        Rf64_ = !IdIs(form, "RIFF");
        // ds64 must be read before the RIFF size is resolved, since that size may come from it.
        if (Rf64_) ReadDs64();

        TChunkHeaderView riffView;
        riffView.Id = form;
        riffView.DeclaredSize = ReadUInt32LE(head + 4);
        riffView.Size = Resolve(form, riffView.DeclaredSize);
        riffView.BodyEnd = SaturatingAdd(kHeader, riffView.Size);
        riffView.IsList = true;
        riffView.ListType = ReadId(head + 8);
        RiffEnd_ = riffView.BodyEnd;
        result.Walked = true;
        result.Wave = IdIs(riffView.ListType, "WAVE");
        result.RiffEnd = RiffEnd_;
        FrameFindings(result.Form, riffView.ListType);

        // The RIFF body's view stops at the file's end when the declared end lies beyond it; the
        // file is at least 12 bytes, so this never goes below zero.
        TChunkBody body(Reader_, kHeader, std::min(RiffEnd_, FileSize_) - kHeader);
        Visitor_.Chunk(riffView, body);
        // Chunks in the RIFF body are at depth 1; Resume is not used for this level, since Close
        // continues from the RIFF end.
        Levels_.push_back({TLevel::Riff, RiffEnd_, 1, riffView.ListType, riffView, 0});
        // 12 skips the RIFF header and its form type.
        Walk(12);
        return result;
    }

private:
    struct TLevel {
        enum TKind { Riff, Outside, List } Kind;
        std::uint64_t End;  // the container's declared end
        int Depth;          // of the chunks in it
        TChunkId Type;
        TChunkHeaderView Header;  // of the RIFF or LIST chunk
        std::uint64_t Resume;  // where the walk goes on after a LIST
    };

    void ReadDs64() {
        std::uint8_t header[8];
        // ds64 must be the first chunk, at 12, just after the form header; its body starts at 20.
        if (Reader_.ReadAt(12, header, sizeof header) < sizeof header || !IdIs(ReadId(header), "ds64")) {
            Findings_.Add(finding::Ds64Missing, 12,
                          "the file is RF64 or BW64, but its first chunk is not ds64, which holds its 64-bit sizes");
            return;
        }
        const std::uint64_t size = ReadUInt32LE(header + 4);
        // At most 28 bytes of sizes and count plus 64 entries of 12, which is 796 bytes.
        std::vector<std::uint8_t> body(static_cast<std::size_t>(std::min<std::uint64_t>(size, 28 + 12 * kMaxTable)));
        body.resize(Reader_.ReadAt(20, body.data(), body.size()));
        if (body.size() < 24) return;  // too short to hold the sizes: they stay unknown
        Ds64_.Present = true;
        Ds64_.Riff = ReadUInt64LE(&body[0]);
        Ds64_.Data = ReadUInt64LE(&body[8]);
        if (body.size() < 28) return;
        // The smallest of the declared count, the whole entries actually read, and 64, so the loop
        // reads only entries inside the buffer.
        const std::size_t entries = std::min<std::size_t>({ReadUInt32LE(&body[24]), (body.size() - 28) / 12, kMaxTable});
        for (std::size_t i = 0; i < entries; ++i)
            Ds64_.Table.emplace_back(ReadId(&body[28 + 12 * i]), ReadUInt64LE(&body[32 + 12 * i]));
    }

    std::uint64_t Resolve(const TChunkId& id, std::uint32_t declared) const {
        // Only a size of kUnknownSize in a 64-bit form with a readable ds64 is replaced; an id
        // missing from the table keeps kUnknownSize.
        if (!Rf64_ || declared != kUnknownSize || !Ds64_.Present) return declared;
        if (IdIs(id, "RF64") || IdIs(id, "BW64")) return Ds64_.Riff;
        if (IdIs(id, "data")) return Ds64_.Data;
        for (const auto& [tableId, size] : Ds64_.Table)
            if (tableId == id) return size;
        return declared;
    }

    void FrameFindings(const std::string& form, const TChunkId& formType) {
        if (RiffEnd_ > FileSize_) {
            Findings_.Add(finding::RiffSizeLarger, 4,
                          "the " + form + " size says the file is " + ByteCount(RiffEnd_) + " long, but it is " +
                              Grouped(FileSize_) + ": " + ByteCount(RiffEnd_ - FileSize_) +
                              " are missing, so it was cut short");
        } else if (RiffEnd_ < FileSize_) {
            // Reported at the declared end, where the trailing bytes begin.
            Findings_.Add(finding::RiffSizeSmaller, RiffEnd_,
                          ByteCount(FileSize_ - RiffEnd_) + " follow the " + form + " chunk's declared end at " +
                              Grouped(RiffEnd_) + "; the walk goes on through them");
        }
        // A form type other than WAVE is reported, but the file is still walked.
        if (!IdIs(formType, "WAVE"))
            Findings_.Add(finding::NotWave, 8, "the form type is " + Quoted(formType) + ", not \"WAVE\"");
    }

    // The chunk header at pos, when it is a plausible one in level: an id without control
    // bytes, and a body that ends inside its LIST, or inside the RIFF chunk or the file. A
    // data chunk may claim more than the file holds: that is the file cut short, or a
    // recorder that never wrote its size, and both are worth showing.
    std::optional<THeader> Header(std::uint64_t pos, const TLevel& level) {
        std::uint8_t bytes[kHeader];
        // Fewer than 8 bytes means no header.
        if (Reader_.ReadAt(pos, bytes, kHeader) < kHeader) return std::nullopt;
        THeader h;
        h.Id = ReadId(bytes);
        if (!IdPlausible(h.Id)) return std::nullopt;
        h.Declared = ReadUInt32LE(bytes + 4);
        h.Size = Resolve(h.Id, h.Declared);
        h.BodyEnd = SaturatingAdd(pos + kHeader, h.Size);
        // Inside a LIST, a body must end by the LIST's end. At the RIFF and outside levels it may
        // run to the larger of the level's end and the file size, and data has no limit. With RIFF
        // ending at 100 in a 200-byte file, a chunk ending at 150 fits.
        const bool fits = level.Kind == TLevel::List
                              ? h.BodyEnd <= level.End
                              : h.BodyEnd <= std::max(level.End, FileSize_) || IdIs(h.Id, "data");
        if (!fits) return std::nullopt;
        return h;
    }

    std::string Where(const TLevel& level) const {
        // A container that claims more than the file holds is named as the file, since the walk
        // stops at the file's end.
        if (level.End > FileSize_ || level.Kind == TLevel::Outside) return "the file";
        if (level.Kind == TLevel::Riff) return "the RIFF chunk";
        return "the LIST chunk at " + Grouped(level.Header.Offset);
    }

    void Walk(std::uint64_t pos) {
        while (!Levels_.empty()) {
            const TLevel& level = Levels_.back();
            // The walk stops at whichever comes first, the container's end or the file's.
            const std::uint64_t stop = std::min(level.End, FileSize_);
            if (pos >= stop) {
                pos = Close(pos);
                continue;
            }
            // With fewer than 8 bytes left, the header is cut off if the container runs past the
            // file; otherwise the bytes are stray ones at its end. Either way the rest of the
            // level is skipped.
            if (stop - pos < kHeader) {
                if (level.End > FileSize_)
                    Findings_.Add(finding::ChunkTruncated, pos,
                                  "the file ends " + ByteCount(stop - pos) + " into a chunk header, which takes 8");
                else
                    Findings_.Add(finding::UnwalkedBytes, pos,
                                  ByteCount(stop - pos) + " before the end of " + Where(level) +
                                      " are too few for a chunk header: not walked");
                pos = stop;
                continue;
            }
            const std::optional<THeader> header = Header(pos, level);
            if (!header) {
                // Read only to name the id in the finding; a short read leaves zeros.
                std::uint8_t id[4]{};
                Reader_.ReadAt(pos, id, sizeof id);
                Findings_.Add(finding::UnwalkedBytes, pos,
                              ByteCount(stop - pos) + " from here to the end of " + Where(level) +
                                  " hold no plausible chunk header (the next would be " + Quoted(ReadId(id)) +
                                  "): not walked");
                // An implausible header gives up on the rest of this level, and the walk closes it
                // next.
                pos = stop;
                continue;
            }
            pos = Visit(pos, *header, level);
        }
    }

    // Ends the innermost level; returns where the walk goes on.
    std::uint64_t Close(std::uint64_t pos) {
        const TLevel level = Levels_.back();
        Levels_.pop_back();
        // An outside level has no header, so it gets no ListEnd.
        if (level.Kind != TLevel::Outside) Visitor_.ListEnd(level.Header);
        // After a LIST, the walk goes on where Visit computed when it opened it, past any pad
        // byte.
        if (level.Kind == TLevel::List) return level.Resume;
        if (level.Kind == TLevel::Riff) {
            // After RIFF, the walk goes on from its declared end, or further if a chunk overran
            // it. Any remaining bytes become an outside level at depth 0 that runs to the file's
            // end.
            pos = std::max(pos, RiffEnd_);
            if (pos < FileSize_) Levels_.push_back({TLevel::Outside, FileSize_, 0, TChunkId{}, {}, 0});
        }
        return pos;
    }

    std::uint64_t Visit(std::uint64_t pos, const THeader& h, const TLevel& level) {
        TChunkHeaderView view;
        view.Offset = pos;
        view.Id = h.Id;
        view.DeclaredSize = h.Declared;
        view.Size = h.Size;
        view.BodyEnd = h.BodyEnd;
        view.Depth = level.Depth;
        view.ParentType = level.Type;
        view.OutsideRiff = level.Kind == TLevel::Outside;
        const std::string name = Quoted(h.Id) + " chunk at " + Grouped(pos);
        // An odd but plausible id is reported, and the chunk is still visited.
        if (const char* oddity = IdOddity(h.Id))
            Findings_.Add(finding::BadChunkId, pos, "the id of the " + name + " " + oddity);
        // A cut-off chunk is reported as cut off; only otherwise is overrunning the RIFF end
        // reported.
        const bool truncated = h.BodyEnd > FileSize_;
        if (truncated) {
            Findings_.Add(finding::ChunkTruncated, pos,
                          "the file ends " + ByteCount(h.BodyEnd - FileSize_) + " before the " + name +
                              " does: it was cut short");
        } else if (level.Kind == TLevel::Riff && h.BodyEnd > RiffEnd_) {
            Findings_.Add(finding::ChunkOutsideRiff, pos,
                          "the " + name + " ends " + ByteCount(h.BodyEnd - RiffEnd_) +
                              " past the RIFF chunk's declared end at " + Grouped(RiffEnd_));
        }
        // A cut-off chunk sends the walk to the file's end, which then closes its level.
        const std::uint64_t next = truncated ? FileSize_ : Next(view, level, name);
        // Set only when the size is odd and Next skipped a byte. For example, size 5 at 12 gives
        // BodyEnd 25 and next 26.
        view.PadByte = h.Size % 2 == 1 && next == h.BodyEnd + 1;

        const std::uint64_t bodyStart = pos + kHeader;
        // Bodies are clipped to the file, so a cut-off chunk's view holds only the bytes that
        // exist.
        const std::uint64_t available = std::min(h.BodyEnd, FileSize_) - bodyStart;
        TChunkBody body(Reader_, bodyStart, available);
        // A LIST needs 4 bytes for its type. At depth 32 or deeper it is visited as a plain chunk,
        // so its children are not walked.
        if (IdIs(h.Id, "LIST") && available >= 4 && level.Depth < kMaxDepth) {
            std::uint8_t type[4];
            body.Read(0, type, sizeof type);
            view.IsList = true;
            view.ListType = ReadId(type);
        }
        Visitor_.Chunk(view, body);
        if (!view.IsList) return next;
        // The new level ends at the LIST's body end, and next is kept as Resume.
        Levels_.push_back({TLevel::List, h.BodyEnd, level.Depth + 1, view.ListType, view, next});
        // Its children start after the 4-byte list type.
        return bodyStart + 4;
    }

    // Where the chunk after view starts: after its pad byte when its size is odd, unless the
    // next header plainly starts at once, without one.
    std::uint64_t Next(const TChunkHeaderView& view, const TLevel& level, const std::string& name) {
        const std::uint64_t end = view.BodyEnd;
        // An even size, or an odd chunk that ends at its level's stop, needs no pad.
        if (view.Size % 2 == 0 || end >= std::min(level.End, FileSize_)) return end;
        // Skips the pad when a header plausibly starts after it, or when none starts without it;
        // only a header at end with none at end+1 means the pad is missing.
        if (Header(end + 1, level) || !Header(end, level)) return end + 1;
        Findings_.Add(finding::MissingPadByte, end,
                      "the " + name + " has an odd size, " + Grouped(view.Size) +
                          ", but the next chunk follows at once, with no pad byte");
        return end;
    }

    TChunkReader& Reader_;
    TChunkVisitor& Visitor_;
    TFindingList& Findings_;
    // Fixed at construction; every bound in the walk is clipped to it.
    const std::uint64_t FileSize_;
    // The RIFF chunk's declared end, saturated, which may lie past the file.
    std::uint64_t RiffEnd_ = 0;
    bool Rf64_ = false;
    TDs64 Ds64_;
    // The open containers, innermost last; the walk ends when this is empty.
    std::vector<TLevel> Levels_;
};

}  // namespace

// Compares exactly four bytes, so four must point to at least four characters.
bool IdIs(const TChunkId& id, const char* four) { return std::memcmp(id.data(), four, 4) == 0; }

// All four bytes as they stand, control bytes included.
std::string IdBytes(const TChunkId& id) { return {reinterpret_cast<const char*>(id.data()), id.size()}; }

TWalkResult WalkChunks(TChunkReader& reader, TChunkVisitor& visitor, TFindingList& findings) {
    // Each call builds a fresh walk state, so nothing carries over between files.
    return TWalk(reader, visitor, findings).Run();
}

}  // namespace sondrel
