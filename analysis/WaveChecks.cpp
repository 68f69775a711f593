/*
 * TWaveChecks collects findings about a WAVE file's layout while a chunk walk feeds it. Chunk sees
 * each chunk header, Format the first fmt chunk's parsed fields and Data the first data chunk's
 * length, and Finish runs once with the walk's result. They share the first fmt and data offsets,
 * the once-only table, the chunks seen after the data, and the place of SearchHit_, the offset
 * where the report's search found "data". Data keeps nothing once Chunk has seen a data chunk, so
 * for the first data chunk it must be called before that chunk's Chunk. Finish compares the walk
 * with the report's fixed reading of bytes 12 to 35 and its search hit.
 */
#include "analysis/WaveChecks.h"

#include <bit>
#include <iterator>

#include "analysis/NumberText.h"
#include "analysis/RiffSizeFindings.h"

namespace sondrel {

namespace {

// Chunks a WAVE file holds once; padding chunks and LISTs may come many times.
constexpr const char* kOnceOnly[] = {"fmt ", "data", "fact", "ds64", "bext", "cue ",
                                     "smpl", "inst", "iXML", "axml", "cart", "acid"};

// This is the same offset as the header reader's search start, as its no-data error says.
constexpr std::uint64_t kSearchStart = 36;  // where the report's search for "data" starts

std::string Quoted(const std::string& id) { return "\"" + id + "\""; }

// Bytes past the last whole frame or block, where they are a fault: not in a stream format,
// whose block align is no frame size, and not where the file was cut (its finding says so).
std::uint64_t PartFrameBytes(const TDataLength& d, std::uint64_t declared) {
    // Files with no format, or a stream format, have no leftover to tell.
    if (!d.HasFormat || d.Unit == TFormat::TUnit::Stream) return 0;
    // A data chunk that is not short counts its declared size: 1,001 bytes in 4-byte units leave 1
    // byte over.
    if (!d.Short) return declared % d.UnitBytes;
    // A short chunk counts its leftover only when its size was a placeholder; a plain cut is told
    // by its own finding.
    return d.Placeholder ? d.Leftover : 0;
}

}  // namespace

void TWaveChecks::Chunk(const TChunkHeaderView& chunk) {
    // The search hit: the innermost chunk around it comes last, as lists come before their
    // sub-chunks. The RIFF chunk holds everything and says nothing.
    if (SearchHit_ && (chunk.Depth > 0 || chunk.OutsideRiff) && *SearchHit_ >= chunk.Offset &&
        (*SearchHit_ < chunk.Offset + chunk.HeaderSize || *SearchHit_ < chunk.BodyEnd))
        HitPlace_ = TPlace{IdBytes(chunk.Id), chunk.Offset, *SearchHit_ < chunk.Offset + chunk.HeaderSize};
    // Everything below looks only at top-level chunks, so a fmt or data chunk inside a list is not
    // counted as a duplicate, as data or as following the data.
    if (!IsTopLevel(chunk)) return;
    // This is kept so that a fmt chunk found elsewhere can name what the report reads at 12
    // instead.
    if (chunk.Offset == 12) ChunkAt12_ = TPlace{IdBytes(chunk.Id), 12, false};
    Once(chunk);

    // This runs before the data chunk itself sets DataOffset_ below, so it never counts itself;
    // later chunks at or past the data's end, pad included, are counted.
    if (DataOffset_ && chunk.Offset >= DataEnd_) {
        if (AfterDataCount_++ == 0) AfterDataFirst_ = chunk.Offset;
        if (AfterDataCount_ <= 3) {
            // Only the first three are named, and a fourth adds an ellipsis; later ones are only
            // counted.
            AfterDataNames_ += (AfterDataCount_ > 1 ? ", " : "") + Quoted(IdBytes(chunk.Id)) + " at " + Grouped(chunk.Offset);
        } else if (AfterDataCount_ == 4) {
            AfterDataNames_ += ", ...";
        }
    }
    if (IdIs(chunk.Id, "fact")) Fact_ = true;
    if (IdIs(chunk.Id, "data") && !DataOffset_) {
        DataOffset_ = chunk.Offset;
        DataSize_ = chunk.Size;
        // With a placeholder size, the end is where the held bytes stop; otherwise it is the
        // body's end plus any pad byte.
        DataEnd_ = chunk.Placeholder ? chunk.Offset + chunk.HeaderSize + chunk.Held
                                     : chunk.BodyEnd + (chunk.PadByte ? 1 : 0);
        DataPad_ = chunk.PadByte;
        // True only when no fmt chunk had been seen by the time the first data chunk came.
        DataBeforeFmt_ = !FmtOffset_;
    }
}

void TWaveChecks::Once(const TChunkHeaderView& chunk) {
    for (std::size_t i = 0; i < std::size(kOnceOnly); ++i) {
        if (!IdIs(chunk.Id, kOnceOnly[i])) continue;
        if (FirstOnce_[i] == 0) {
            // FirstOnce_ stores offset plus one, so 0 means not yet seen even for a chunk at
            // offset 0.
            FirstOnce_[i] = chunk.Offset + 1;
        } else {
            // Each later copy gets its own finding, pointing back to the first.
            Findings_.Add(finding::DuplicateChunk, chunk.Offset,
                          "another " + Quoted(kOnceOnly[i]) + " chunk, at " + Grouped(chunk.Offset) +
                              ": the first is at " + Grouped(FirstOnce_[i] - 1) + ", and readers may take either");
        }
    }
}

void TWaveChecks::Data(const TChunkHeaderView& chunk, const TDataLength& length) {
    if (DataOffset_) return;  // the first is the one readers take
    // The length is kept even when the size is sound, because Finish needs it for the part-frame
    // check.
    DataLength_ = length;
    if (!chunk.Placeholder) return;
    // A ds64 size is quoted as it stands; otherwise an 8-byte header quotes its 32-bit size and
    // any other header size quotes its 64-bit one.
    const std::string value =
        chunk.FromDs64 ? "ds64's data size, " + SizeValueText(chunk.Size)
                       : "the data size, " + SizeValueText(chunk.HeaderSize == 8 ? chunk.DeclaredSize : chunk.Declared64);
    // The held data is told as frames and time when its length is known, and as bytes otherwise.
    const std::string held = length.Known ? FramesAndTime(length.Frames, length.Rate) : ByteCount(length.HeldBytes);
    Findings_.Add(finding::SizePlaceholder, chunk.Offset,
                  value + ", is one that " + kPlaceholderWhy + ": the data runs to the end of the file, " + held);
}

void TWaveChecks::Format(const TChunkHeaderView& chunk, const TFormat& f) {
    // Only the first fmt chunk is checked; Once tells about later ones.
    if (FmtOffset_) return;
    FmtOffset_ = chunk.Offset;
    Format_ = f;
    // A format chunk cut short is said once, by its chunk-truncated finding.
    const bool cut = chunk.Held < chunk.Size;
    // A cut chunk that still holds the basic 16 bytes goes on to the field checks.
    if (cut && !f.HasBasic) return;
    // A chunk shorter than its format needs is told, but its basic fields are still checked.
    if (f.HasBasic && f.Size < f.NeededSize()) {
        Findings_.Add(finding::FmtTooShort, chunk.Offset,
                      "the fmt chunk holds " + ByteCount(f.Size) + ", but the " + FormatName(f.Tag) +
                          " format needs " + Grouped(f.NeededSize()));
    } else if (!f.HasBasic) {
        // The count quoted is the smaller of the format's size and the chunk's size.
        Findings_.Add(finding::FmtTooShort, chunk.Offset,
                      "the fmt chunk holds " + ByteCount(std::min<std::uint64_t>(f.Size, chunk.Size)) +
                          ", fewer than the 16 every format needs");
        return;
    }
    FormatFields(chunk, f);
}

void TWaveChecks::FormatFields(const TChunkHeaderView& chunk, const TFormat& f) {
    // The fields sit at these offsets in the body: channels at 2, rate at 4, byte rate at 8, block
    // align at 12, bits at 14, and for extensible formats 16, 18 and 20.
    const std::uint64_t body = chunk.Offset + chunk.HeaderSize;
    if (f.Channels == 0) Findings_.Add(finding::ZeroChannels, body + 2, "the fmt chunk gives 0 channels");
    if (f.SampleRate == 0) Findings_.Add(finding::ZeroRate, body + 4, "the fmt chunk gives a sampling rate of 0");
    if (f.BlockAlign == 0) Findings_.Add(finding::ZeroBlockAlign, body + 12, "the fmt chunk gives a block align of 0");
    if (f.Unit() == TFormat::TUnit::Block) BlockByteRate(body, f);
    if (f.Unit() == TFormat::TUnit::Frame) {
        // Whole bytes per sample times the channels: 2 channels of 24 bits need 6.
        const std::uint64_t needed = std::uint64_t{f.Channels} * ((f.Bits + 7u) / 8u);
        // A zero in any field skips this check, because the zero has its own finding.
        if (f.Channels > 0 && f.Bits > 0 && f.BlockAlign > 0 && f.BlockAlign != needed)
            Findings_.Add(finding::BlockAlignMismatch, body + 12,
                          "the block align is " + Grouped(f.BlockAlign) + ", but " + Grouped(f.Channels) +
                              " channels of " + Grouped(f.Bits) + " bits take " + ByteCount(needed));
        // Bits exceed the container when they pass block align × 8 / channels: a 4-byte block for
        // 2 channels allows up to 16.
        if (f.Bits == 0)
            Findings_.Add(finding::BitsInvalid, body + 14, "the fmt chunk gives 0 bits per sample");
        else if (f.Channels > 0 && f.BlockAlign > 0 && f.Bits > std::uint64_t{f.BlockAlign} * 8 / f.Channels)
            Findings_.Add(finding::BitsInvalid, body + 14,
                          Grouped(f.Bits) + " bits per sample do not fit a block align of " + Grouped(f.BlockAlign) +
                              " for " + Grouped(f.Channels) + " channels");
        // 44,100 Hz with a block align of 4 needs 176,400 bytes a second.
        const std::uint64_t rate = std::uint64_t{f.SampleRate} * f.BlockAlign;
        if (f.ByteRate != rate)
            Findings_.Add(finding::ByteRateMismatch, body + 8,
                          "the byte rate is " + Grouped(f.ByteRate) + ", but " + Grouped(f.SampleRate) +
                              " Hz x a block align of " + Grouped(f.BlockAlign) + " is " + Grouped(rate));
    }
    if (f.HasExtensible) {
        // 22 is the size of the extensible fields that follow the extension size: valid bits, the
        // channel mask and the sub-format.
        if (f.ExtensionSize < 22)
            Findings_.Add(finding::ExtensibleMismatch, body + 16,
                          "the extensible format's extension is " + ByteCount(f.ExtensionSize) + ", fewer than 22");
        if (f.ValidBits > f.Bits)
            Findings_.Add(finding::ExtensibleMismatch, body + 18,
                          Grouped(f.ValidBits) + " valid bits are more than the " + Grouped(f.Bits) +
                              " bits of each sample's container");
        // A mask of 0 assigns no speakers, which is allowed.
        const int speakers = std::popcount(f.ChannelMask);
        // A mask naming 2 speakers for 6 channels is told, but a mask of 0 is not.
        if (f.ChannelMask != 0 && speakers != f.Channels)
            Findings_.Add(finding::ExtensibleMismatch, body + 20,
                          "the channel mask names " + Grouped(static_cast<std::uint64_t>(speakers)) +
                              " speakers for " + Grouped(f.Channels) + " channels");
    }
}

// A block format's byte rate follows from the rate, the block and the samples in it; writers
// round either way.
void TWaveChecks::BlockByteRate(std::uint64_t body, const TFormat& f) {
    const std::uint32_t perBlock = f.BlockSamples();
    // A zero in any of these leaves no rate to derive, and nothing is said.
    if (perBlock == 0 || f.SampleRate == 0 || f.BlockAlign == 0) return;
    const std::uint64_t bytes = std::uint64_t{f.SampleRate} * f.BlockAlign;
    // Floor and ceiling of rate × block / samples per block: 8,000 Hz in 256-byte blocks of 505
    // samples gives 4,055 or 4,056, and both are accepted.
    const std::uint64_t low = bytes / perBlock, high = (bytes + perBlock - 1) / perBlock;
    if (f.ByteRate == low || f.ByteRate == high) return;
    Findings_.Add(finding::ByteRateMismatch, body + 8,
                  "the byte rate is " + Grouped(f.ByteRate) + ", but " + Grouped(f.SampleRate) + " Hz in blocks of " +
                      ByteCount(f.BlockAlign) + " that hold " + Grouped(perBlock) + " samples each make " +
                      Grouped(low) + " bytes a second");
}

void TWaveChecks::Finish(const TWalkResult& walk) {
    // Nothing is said unless the walk was completed over a WAVE form.
    if (!walk.Walked || !walk.Wave) return;
    // A file cut short before a chunk explains its absence, and what follows from it.
    const bool cutBeforeData = walk.Cut && !DataOffset_;
    // With the file cut before any data chunk, the missing fmt, data and fact chunks and the part
    // frame are not told.
    if (!FmtOffset_ && !cutBeforeData)
        Findings_.Add(finding::NoFmt, 12, "no fmt chunk: nothing says how the samples are stored");
    if (!DataOffset_ && !cutBeforeData)
        Findings_.Add(finding::NoData, walk.FileSize, "no data chunk: the walk found none in the file");
    // This needs a fmt chunk found after the data, since DataBeforeFmt_ was set when the data came
    // first.
    if (DataOffset_ && FmtOffset_ && DataBeforeFmt_)
        Findings_.Add(finding::DataBeforeFmt, *DataOffset_,
                      "the data chunk at " + Grouped(*DataOffset_) + " comes before the fmt chunk at " +
                          Grouped(*FmtOffset_) + ": a reader that streams the file meets the samples first");
    // A fact chunk anywhere in the top level satisfies this, even one that comes before the fmt
    // chunk.
    if (FmtOffset_ && Format_.HasBasic && !Format_.IsPcmOrFloat() && !Fact_ && !cutBeforeData)
        Findings_.Add(finding::NoFact, *FmtOffset_,
                      "the format is " + FormatName(Format_.SampleFormat()) +
                          ", not PCM or float, and no fact chunk gives the number of samples");
    // The check runs only when a data chunk exists and part is nonzero.
    if (const std::uint64_t part = DataOffset_ ? PartFrameBytes(DataLength_, DataSize_) : 0) {
        const char* unit = DataLength_.Unit == TFormat::TUnit::Block ? "blocks" : "frames";
        const std::string what = DataLength_.Short ? "the data that runs to the end of the file, " + ByteCount(DataLength_.HeldBytes)
                                                   : "the data size, " + Grouped(DataSize_);
        Findings_.Add(finding::PartialFrame, *DataOffset_,
                      what + ", is not a whole number of " + Grouped(Format_.BlockAlign) + "-byte " + unit + ": " +
                          ByteCount(part) + (part == 1 ? " is" : " are") + " left over");
    }
    // The placement checks run before the after-data finding, so an error they add counts in that
    // finding's "sound" test.
    ReportAndWalk(cutBeforeData);
    if (AfterDataCount_ > 0) {
        // Bytes from the data chunk's end to the file's end, or 0 when that end lies past the
        // file.
        const std::uint64_t after = walk.FileSize > DataEnd_ ? walk.FileSize - DataEnd_ : 0;
        const bool one = AfterDataCount_ == 1;
        std::string message =
            Grouped(AfterDataCount_) + (one ? " chunk follows" : " chunks follow") + " the data chunk (" + AfterDataNames_ + ")";
        // Only when the report took this data chunk does its data check see these bytes.
        if (SearchHit_ && *SearchHit_ == *DataOffset_)
            message += std::string(": the report's data check counts ") + (one ? "its " : "their ") + ByteCount(after) +
                       " as bytes after the data and says NG";
        // The note is added only if no error finding has been made so far, including those from
        // this same call.
        if (!Findings_.HasError()) message += "; the file itself is sound";
        Findings_.Add(finding::ChunksAfterData, AfterDataFirst_, message);
    } else if (DataPad_ && SearchHit_ && *SearchHit_ == *DataOffset_) {
        // Without chunks after the data, a pad byte after an odd data size alone makes the
        // report's check fail; DataEnd_ - 1 is that pad byte.
        Findings_.Add(finding::DataPadByte, DataEnd_ - 1,
                      std::string("the data size is odd, so a pad byte follows the data: the report's data check "
                                  "counts it as a byte after the data and says NG") +
                          (Findings_.HasError() ? "" : "; the file itself is sound"));
    }
}

void TWaveChecks::ReportAndWalk(bool cutBeforeData) {
    // The report reads format fields from fixed bytes 12 to 35, so a fmt chunk elsewhere is told
    // together with what lies at 12.
    if (FmtOffset_ && *FmtOffset_ != 12) {
        const std::string instead = ChunkAt12_ ? "the " + Quoted(ChunkAt12_->Id) + " chunk there" : "the bytes there";
        Findings_.Add(finding::FmtNotAt12, *FmtOffset_,
                      "the fmt chunk is at " + Grouped(*FmtOffset_) +
                          ", not at 12: the report's format lines (bytes 12 to 35) are read from " + instead);
    }
    // With no hit, the only cause told is a data chunk before 36, where the search never looks.
    if (!SearchHit_) {
        if (DataOffset_ && *DataOffset_ < kSearchStart)
            Findings_.Add(finding::DataNotSearched, *DataOffset_,
                          "the data chunk is at " + Grouped(*DataOffset_) +
                              ", before offset 36, where the report's search for \"data\" starts: the report finds "
                              "no data chunk");
        return;
    }
    // The hit in a data chunk header that the cut left is no second fault.
    if ((DataOffset_ && *SearchHit_ == *DataOffset_) || cutBeforeData) return;
    // Otherwise the hit is placed in the innermost chunk that holds it, or in no chunk at all.
    std::string where = "in bytes that no chunk holds";
    if (HitPlace_)
        where = std::string(HitPlace_->InHeader ? "in the header of" : "inside") + " the " + Quoted(HitPlace_->Id) +
                " chunk at " + Grouped(HitPlace_->Offset);
    const std::string data = DataOffset_ ? "the data chunk is at " + Grouped(*DataOffset_) : "the walk found no data chunk";
    Findings_.Add(finding::SearchHitElsewhere, *SearchHit_,
                  "the report's data loc, " + Grouped(*SearchHit_) + ", is not the data chunk's header: it lies " +
                      where + "; " + data);
}

}  // namespace sondrel
