/*
 * Checks the WAVE structure of one walk. Chunk takes each chunk header, Format the fmt chunk's
 * fields and Data a data chunk's measured length; Finish runs once at the end. Those calls record
 * the first fmt and data chunks, the top-level chunks after the data, repeats of chunks allowed
 * once, and which chunk holds the report's search hit for "data"; fmt field checks are added as
 * the fmt chunk is read. Data must run before Chunk records its data chunk, and Format before
 * Chunk meets the data chunk, or the length is lost and data counts as before fmt.
 */
#include "analysis/walk/WaveChecks.h"

#include <bit>
#include <iterator>

#include "analysis/common/NumberText.h"
#include "analysis/common/Quoted.h"
#include "analysis/walk/RiffSizeFindings.h"
#include "core/Translation.h"

namespace sondrel {

namespace {

// Chunks a WAVE file holds once; padding chunks and LISTs may come many times.
constexpr const char* kOnceOnly[] = {"fmt ", "data", "fact", "ds64", "bext", "cue ",
                                     "smpl", "inst", "iXML", "axml", "cart", "acid"};

// Used by ReportAndWalk: a data chunk that starts before it is out of the search's reach.
constexpr std::uint64_t kSearchStart = 36;  // where the report's search for "data" starts

// Bytes past the last whole frame or block, where they are a fault: not in a stream format,
// whose block align is no frame size, and not where the file was cut (its finding says so).
std::uint64_t PartFrameBytes(const TDataLength& d, std::uint64_t declared) {
    // HasFormat comes only with a non-zero block align, so the modulus below never divides by 0;
    // stream formats have no frame size to judge.
    if (!d.HasFormat || d.Unit == TFormat::TUnit::Stream) return 0;
    // A whole data chunk is judged by its declared size: 1,001 bytes at a block align of 4 leave
    // 1.
    if (!d.Short) return declared % d.UnitBytes;
    // A placeholder declares nothing, so the held bytes are judged; a chunk cut short with a real
    // size gives 0, as its cut explains it.
    return d.Placeholder ? d.Leftover : 0;
}

// Bytes past the last whole frame or block, in a sentence for each measure of the data.
std::string PartFrameMessage(const TDataLength& d, std::uint64_t dataSize, std::uint32_t align, std::uint64_t part) {
    // Short can only mean a placeholder here, as PartFrameBytes gives 0 for a cut chunk, so its
    // texts name the held bytes, not the size.
    const bool blocks = d.Unit == TFormat::TUnit::Block;
    const char* text =
        d.Short ? (blocks ? TrPlural("the data that runs to the end of the file, {held}, is not a whole number of "
                                     "{align}-byte blocks: {bytes} is left over",
                                     "the data that runs to the end of the file, {held}, is not a whole number of "
                                     "{align}-byte blocks: {bytes} are left over",
                                     part)
                          : TrPlural("the data that runs to the end of the file, {held}, is not a whole number of "
                                     "{align}-byte frames: {bytes} is left over",
                                     "the data that runs to the end of the file, {held}, is not a whole number of "
                                     "{align}-byte frames: {bytes} are left over",
                                     part))
                : (blocks ? TrPlural("the data size, {size}, is not a whole number of {align}-byte blocks: {bytes} is "
                                     "left over",
                                     "the data size, {size}, is not a whole number of {align}-byte blocks: {bytes} are "
                                     "left over",
                                     part)
                          : TrPlural("the data size, {size}, is not a whole number of {align}-byte frames: {bytes} is "
                                     "left over",
                                     "the data size, {size}, is not a whole number of {align}-byte frames: {bytes} are "
                                     "left over",
                                     part));
    return Fill(text, {{"held", ByteCount(d.HeldBytes)},
                       {"size", Grouped(dataSize)},
                       {"align", Grouped(align)},
                       {"bytes", ByteCount(part)}});
}

// The chunks after the data chunk, named; their bytes when the report's data check counts them
// (counted), and whether nothing else is wrong (sound): a sentence for each.
std::string ChunksAfterDataMessage(std::uint64_t n, const std::string& chunks, std::uint64_t after, bool counted,
                                   bool sound) {
    // counted picks the texts that name the report's NG, sound the ones that add that the file is
    // sound; n picks singular or plural.
    const char* text =
        counted
            ? (sound ? TrPlural("{count} chunk follows the data chunk ({chunks}): the report's data check counts its "
                                "{bytes} as bytes after the data and says NG; the file itself is sound",
                                "{count} chunks follow the data chunk ({chunks}): the report's data check counts "
                                "their {bytes} as bytes after the data and says NG; the file itself is sound",
                                n)
                     : TrPlural("{count} chunk follows the data chunk ({chunks}): the report's data check counts its "
                                "{bytes} as bytes after the data and says NG",
                                "{count} chunks follow the data chunk ({chunks}): the report's data check counts "
                                "their {bytes} as bytes after the data and says NG",
                                n))
            : (sound ? TrPlural("{count} chunk follows the data chunk ({chunks}); the file itself is sound",
                                "{count} chunks follow the data chunk ({chunks}); the file itself is sound", n)
                     : TrPlural("{count} chunk follows the data chunk ({chunks})",
                                "{count} chunks follow the data chunk ({chunks})", n));
    return Fill(text, {{"count", Grouped(n)}, {"chunks", chunks}, {"bytes", ByteCount(after)}});
}

}  // namespace

void TWaveChecks::Chunk(const TChunkHeaderView& chunk) {
    // The search hit: the innermost chunk around it comes last, as lists come before their
    // sub-chunks. The RIFF chunk holds everything and says nothing.
    if (SearchHit_ && (chunk.Depth > 0 || chunk.OutsideRiff) && *SearchHit_ >= chunk.Offset &&
        (*SearchHit_ < chunk.Offset + chunk.HeaderSize || *SearchHit_ < chunk.BodyEnd))
        HitPlace_ = TPlace{IdBytes(chunk.Id), chunk.Offset, *SearchHit_ < chunk.Offset + chunk.HeaderSize};
    // Only chunks IsTopLevel accepts are recorded below: counted after the data, checked for
    // repeats, or taken as data or fact.
    if (!IsTopLevel(chunk)) return;
    // The chunk at 12 is where the report reads its format lines; ReportAndWalk names it when fmt
    // lies elsewhere.
    if (chunk.Offset == 12) ChunkAt12_ = TPlace{IdBytes(chunk.Id), 12, false};
    Once(chunk);

    // Set only once a data chunk is seen; the data chunk itself starts before DataEnd_, so only
    // chunks at or past its end, pad included, count.
    if (DataOffset_ && chunk.Offset >= DataEnd_) {
        if (AfterDataCount_++ == 0) AfterDataFirst_ = chunk.Offset;
        // Three are named, the fourth adds ", ..." and later ones are only counted, so five chunks
        // still show three names and the dots.
        if (AfterDataCount_ <= 3) {
            const std::string item = Fill(Tr("{id} at {offset}"),
                                          {{"id", Quoted(IdBytes(chunk.Id))}, {"offset", Grouped(chunk.Offset)}});
            AfterDataNames_ = AfterDataCount_ == 1
                                  ? item
                                  : Fill(Tr("{list}, {item}"), {{"list", AfterDataNames_}, {"item", item}});
        } else if (AfterDataCount_ == 4) {
            AfterDataNames_ = Fill(Tr("{list}, ..."), {{"list", AfterDataNames_}});
        }
    }
    if (IdIs(chunk.Id, "fact")) Fact_ = true;
    // Only the first data chunk is recorded, as Data keeps only the first length.
    if (IdIs(chunk.Id, "data") && !DataOffset_) {
        DataOffset_ = chunk.Offset;
        DataSize_ = chunk.Size;
        // A placeholder size says nothing, so the data ends where the held bytes do; otherwise
        // after the body and its pad byte, if any.
        DataEnd_ = chunk.Placeholder ? chunk.Offset + chunk.HeaderSize + chunk.Held
                                     : chunk.BodyEnd + (chunk.PadByte ? 1 : 0);
        DataPad_ = chunk.PadByte;
        // Format sets FmtOffset_, so this is true unless Format ran for a fmt chunk before this
        // data chunk was met.
        DataBeforeFmt_ = !FmtOffset_;
    }
}

void TWaveChecks::Once(const TChunkHeaderView& chunk) {
    for (std::size_t i = 0; i < std::size(kOnceOnly); ++i) {
        if (!IdIs(chunk.Id, kOnceOnly[i])) continue;
        if (FirstOnce_[i] == 0) {
            // Offset + 1 is stored so 0 can mean unseen even for a chunk at 0; the finding takes
            // the 1 off again.
            FirstOnce_[i] = chunk.Offset + 1;
        } else {
            // Each repeat is reported at its own offset, naming the first.
            Findings_.Add(finding::DuplicateChunk, chunk.Offset,
                          Fill(Tr("another {id} chunk, at {offset}: the first is at {first}, and readers may take "
                                  "either"),
                               {{"id", Quoted(kOnceOnly[i])},
                                {"offset", Grouped(chunk.Offset)},
                                {"first", Grouped(FirstOnce_[i] - 1)}}));
        }
    }
}

void TWaveChecks::Data(const TChunkHeaderView& chunk, const TDataLength& length) {
    // DataOffset_ is set by Chunk, so Data for a data chunk must run before Chunk records it, or
    // its length is never kept.
    if (DataOffset_) return;  // the first is the one readers take
    DataLength_ = length;
    // Only a placeholder size is reported here; a real one is judged in Finish through
    // PartFrameBytes.
    if (!chunk.Placeholder) return;
    const char* text = chunk.FromDs64
                           ? Tr("ds64's data size, {size}, is one that writers leave when they cannot go back to the "
                                "header (a stream, a pipe, a program stopped before it closed the file): the data runs "
                                "to the end of the file, {held}")
                           : Tr("the data size, {size}, is one that writers leave when they cannot go back to the "
                                "header (a stream, a pipe, a program stopped before it closed the file): the data runs "
                                "to the end of the file, {held}");
    // The size named is the one the chunk took: ds64's, the 32-bit field for an 8-byte header,
    // else the 64-bit one.
    const std::uint64_t size = chunk.FromDs64          ? chunk.Size
                               : chunk.HeaderSize == 8 ? chunk.DeclaredSize
                                                       : chunk.Declared64;
    // With a known length the held audio is given as frames and seconds, else as bytes.
    const std::string held = length.Known ? FramesAndTime(length.Frames, length.Rate) : ByteCount(length.HeldBytes);
    Findings_.Add(finding::SizePlaceholder, chunk.Offset, Fill(text, {{"size", SizeValueText(size)}, {"held", held}}));
}

void TWaveChecks::Format(const TChunkHeaderView& chunk, const TFormat& f) {
    // Only the first fmt chunk is checked and kept; a repeat is reported by Once.
    if (FmtOffset_) return;
    FmtOffset_ = chunk.Offset;
    Format_ = f;
    // A format chunk cut short is said once, by its chunk-truncated finding.
    const bool cut = chunk.Held < chunk.Size;
    // A cut chunk without its 16 basic bytes gets no finding here; one that holds them is still
    // checked.
    if (cut && !f.HasBasic) return;
    // An extensible tag with a declared size of 18 needs 40: FmtTooShort names both, and the
    // fields that were read are still checked below.
    if (f.HasBasic && f.Size < f.NeededSize()) {
        Findings_.Add(
            finding::FmtTooShort, chunk.Offset,
            Fill(Tr("the fmt chunk holds {bytes}, but the {format} format needs {needed}"),
                 {{"bytes", ByteCount(f.Size)}, {"format", FormatName(f.Tag)}, {"needed", Grouped(f.NeededSize())}}));
    } else if (!f.HasBasic) {
        Findings_.Add(finding::FmtTooShort, chunk.Offset,
                      Fill(Tr("the fmt chunk holds {bytes}, fewer than the 16 every format needs"),
                           {{"bytes", ByteCount(std::min<std::uint64_t>(f.Size, chunk.Size))}}));
        return;
    }
    FormatFields(chunk, f);
}

void TWaveChecks::FormatFields(const TChunkHeaderView& chunk, const TFormat& f) {
    // The fields' file offset, so each finding points at its own field: channels at +2, rate at
    // +4, byte rate at +8, block align at +12, bits at +14.
    const std::uint64_t body = chunk.Offset + chunk.HeaderSize;
    if (f.Channels == 0) Findings_.Add(finding::ZeroChannels, body + 2, Tr("the fmt chunk gives 0 channels"));
    if (f.SampleRate == 0) Findings_.Add(finding::ZeroRate, body + 4, Tr("the fmt chunk gives a sampling rate of 0"));
    if (f.BlockAlign == 0)
        Findings_.Add(finding::ZeroBlockAlign, body + 12, Tr("the fmt chunk gives a block align of 0"));
    // Block formats get their byte rate checked from the samples per block; stream formats get
    // neither that nor the frame checks.
    if (f.Unit() == TFormat::TUnit::Block) BlockByteRate(body, f);
    if (f.Unit() == TFormat::TUnit::Frame) {
        // Bits are rounded up to whole bytes: 2 channels of 24 bits need 6, one of 12 bits needs
        // 2.
        const std::uint64_t needed = std::uint64_t{f.Channels} * ((f.Bits + 7u) / 8u);
        // Checked only with all three non-zero, as each zero has its own finding.
        if (f.Channels > 0 && f.Bits > 0 && f.BlockAlign > 0 && f.BlockAlign != needed)
            Findings_.Add(finding::BlockAlignMismatch, body + 12,
                          Fill(Tr("the block align is {align}, but {channels} channels of {bits} bits take {bytes}"),
                               {{"align", Grouped(f.BlockAlign)},
                                {"channels", Grouped(f.Channels)},
                                {"bits", Grouped(f.Bits)},
                                {"bytes", ByteCount(needed)}}));
        // Bits may not pass the align's bits per channel: a block align of 4 for 2 channels allows
        // 16, so 24 is flagged.
        if (f.Bits == 0) Findings_.Add(finding::BitsInvalid, body + 14, Tr("the fmt chunk gives 0 bits per sample"));
        else if (f.Channels > 0 && f.BlockAlign > 0 && f.Bits > std::uint64_t{f.BlockAlign} * 8 / f.Channels)
            Findings_.Add(
                finding::BitsInvalid, body + 14,
                Fill(Tr("{bits} bits per sample do not fit a block align of {align} for {channels} channels"),
                     {{"bits", Grouped(f.Bits)}, {"align", Grouped(f.BlockAlign)}, {"channels", Grouped(f.Channels)}}));
        // In 64 bits, so rate times align cannot overflow: 44,100 Hz x 4 gives 176,400.
        const std::uint64_t rate = std::uint64_t{f.SampleRate} * f.BlockAlign;
        if (f.ByteRate != rate)
            Findings_.Add(
                finding::ByteRateMismatch, body + 8,
                Fill(Tr("the byte rate is {byte_rate}, but {rate} Hz x a block align of {align} is {product}"),
                     {{"byte_rate", Grouped(f.ByteRate)},
                      {"rate", Grouped(f.SampleRate)},
                      {"align", Grouped(f.BlockAlign)},
                      {"product", Grouped(rate)}}));
    }
    if (f.HasExtensible) {
        // HasExtensible means 40 bytes were held, yet the declared extension may still be shorter.
        if (f.ExtensionSize < 22)
            Findings_.Add(finding::ExtensibleMismatch, body + 16,
                          Fill(Tr("the extensible format's extension is {bytes}, fewer than 22"),
                               {{"bytes", ByteCount(f.ExtensionSize)}}));
        if (f.ValidBits > f.Bits)
            Findings_.Add(finding::ExtensibleMismatch, body + 18,
                          Fill(Tr("{valid} valid bits are more than the {bits} bits of each sample's container"),
                               {{"valid", Grouped(f.ValidBits)}, {"bits", Grouped(f.Bits)}}));
        // A mask of 0 assigns no speakers, which is allowed.
        const int speakers = std::popcount(f.ChannelMask);
        // popcount counts the speakers named: a mask of 0x3 names 2, which fits 2 channels.
        if (f.ChannelMask != 0 && speakers != f.Channels)
            Findings_.Add(
                finding::ExtensibleMismatch, body + 20,
                Fill(Tr("the channel mask names {speakers} speakers for {channels} channels"),
                     {{"speakers", Grouped(static_cast<std::uint64_t>(speakers))}, {"channels", Grouped(f.Channels)}}));
    }
}

// A block format's byte rate follows from the rate, the block and the samples in it; writers
// round either way.
void TWaveChecks::BlockByteRate(std::uint64_t body, const TFormat& f) {
    const std::uint32_t perBlock = f.BlockSamples();
    // Without samples per block there is nothing to compute; a zero rate or align is reported by
    // FormatFields.
    if (perBlock == 0 || f.SampleRate == 0 || f.BlockAlign == 0) return;
    const std::uint64_t bytes = std::uint64_t{f.SampleRate} * f.BlockAlign;
    // Both the rounded-down and rounded-up quotient are accepted: 8,000 Hz in 256-byte blocks of
    // 505 samples give 2,048,000 / 505, so 4,055 or 4,056.
    const std::uint64_t low = bytes / perBlock, high = (bytes + perBlock - 1) / perBlock;
    if (f.ByteRate == low || f.ByteRate == high) return;
    // The rounded-down figure is the one the sentence names as expected.
    Findings_.Add(finding::ByteRateMismatch, body + 8,
                  Fill(Tr("the byte rate is {byte_rate}, but {rate} Hz in blocks of {block} that hold {samples} "
                          "samples each make {expected} bytes a second"),
                       {{"byte_rate", Grouped(f.ByteRate)},
                        {"rate", Grouped(f.SampleRate)},
                        {"block", ByteCount(f.BlockAlign)},
                        {"samples", Grouped(perBlock)},
                        {"expected", Grouped(low)}}));
}

void TWaveChecks::Finish(const TWalkResult& walk) {
    // Nothing is judged for a walk that did not run or a file that is no WAVE.
    if (!walk.Walked || !walk.Wave) return;
    // A file cut short before a chunk explains its absence, and what follows from it.
    const bool cutBeforeData = walk.Cut && !DataOffset_;
    // Reported at 12, where the report's format lines are read.
    if (!FmtOffset_ && !cutBeforeData)
        Findings_.Add(finding::NoFmt, 12, Tr("no fmt chunk: nothing says how the samples are stored"));
    // Reported at the file's end, where the walk stopped.
    if (!DataOffset_ && !cutBeforeData)
        Findings_.Add(finding::NoData, walk.FileSize, Tr("no data chunk: the walk found none in the file"));
    // DataBeforeFmt_ was fixed when Chunk recorded the data chunk, so it reflects the order the
    // calls came in.
    if (DataOffset_ && FmtOffset_ && DataBeforeFmt_)
        Findings_.Add(finding::DataBeforeFmt, *DataOffset_,
                      Fill(Tr("the data chunk at {data} comes before the fmt chunk at {fmt}: a reader that streams "
                              "the file meets the samples first"),
                           {{"data", Grouped(*DataOffset_)}, {"fmt", Grouped(*FmtOffset_)}}));
    // Needs a format with its basic fields that is neither PCM nor float, including an extensible
    // one whose sub-format is unusual; IMA ADPCM with no fact chunk is flagged.
    if (FmtOffset_ && Format_.HasBasic && !Format_.IsPcmOrFloat() && !Fact_ && !cutBeforeData)
        Findings_.Add(
            finding::NoFact, *FmtOffset_,
            Fill(Tr("the format is {format}, not PCM or float, and no fact chunk gives the number of samples"),
                 {{"format", FormatName(Format_.SampleFormat())}}));
    // The init-statement computes and tests the part bytes together: 0, as when there is no data
    // chunk, adds nothing.
    if (const std::uint64_t part = DataOffset_ ? PartFrameBytes(DataLength_, DataSize_) : 0)
        Findings_.Add(finding::PartialFrame, *DataOffset_,
                      PartFrameMessage(DataLength_, DataSize_, Format_.BlockAlign, part));
    // Runs before the last two findings, whose sound wording reads HasError, so any error it adds
    // is counted there.
    ReportAndWalk(cutBeforeData);
    if (AfterDataCount_ > 0) {
        // DataEnd_ can pass the file's end when the data is cut, so the bytes after are floored at
        // 0.
        const std::uint64_t after = walk.FileSize > DataEnd_ ? walk.FileSize - DataEnd_ : 0;
        // Only when the report took this data chunk does its data check see these bytes.
        const bool counted = SearchHit_ && *SearchHit_ == *DataOffset_;
        Findings_.Add(finding::ChunksAfterData, AfterDataFirst_,
                      ChunksAfterDataMessage(AfterDataCount_, AfterDataNames_, after, counted, !Findings_.HasError()));
    } else if (DataPad_ && SearchHit_ && *SearchHit_ == *DataOffset_) {
        // Reached only with no chunks after the data, when the pad is the one trailing byte the
        // report's check sees; DataEnd_ counts the pad for a sized data chunk, so DataEnd_ - 1 is
        // its offset.
        Findings_.Add(finding::DataPadByte, DataEnd_ - 1,
                      Findings_.HasError()
                          ? Tr("the data size is odd, so a pad byte follows the data: the report's data check counts "
                               "it as a byte after the data and says NG")
                          : Tr("the data size is odd, so a pad byte follows the data: the report's data check counts "
                               "it as a byte after the data and says NG; the file itself is sound"));
    }
}

void TWaveChecks::ReportAndWalk(bool cutBeforeData) {
    // The report reads bytes 12 to 35 whatever lies there, so a fmt chunk elsewhere is named along
    // with the chunk, if any, that starts at 12.
    if (FmtOffset_ && *FmtOffset_ != 12) {
        const char* text = ChunkAt12_ ? Tr("the fmt chunk is at {offset}, not at 12: the report's format lines "
                                           "(bytes 12 to 35) are read from the {id} chunk there")
                                      : Tr("the fmt chunk is at {offset}, not at 12: the report's format lines "
                                           "(bytes 12 to 35) are read from the bytes there");
        Findings_.Add(finding::FmtNotAt12, *FmtOffset_,
                      Fill(text, {{"offset", Grouped(*FmtOffset_)}, {"id", ChunkAt12_ ? Quoted(ChunkAt12_->Id) : ""}}));
    }
    // Without a hit, the only fault left to name is a data chunk the search could not reach.
    if (!SearchHit_) {
        // A data chunk at 12, say, lies before 36 and is out of the search's reach.
        if (DataOffset_ && *DataOffset_ < kSearchStart)
            Findings_.Add(finding::DataNotSearched, *DataOffset_,
                          Fill(Tr("the data chunk is at {offset}, before offset 36, where the report's search for "
                                  "\"data\" starts: the report finds no data chunk"),
                               {{"offset", Grouped(*DataOffset_)}}));
        return;
    }
    // The hit in a data chunk header that the cut left is no second fault.
    if ((DataOffset_ && *SearchHit_ == *DataOffset_) || cutBeforeData) return;
    // Where the hit lies (in no chunk, in a chunk's header, inside a chunk), and whether the walk
    // found a data chunk: a sentence for each.
    const char* text = nullptr;
    // HitPlace_ is unset when Chunk found no chunk around the hit: the hit lies in bytes no chunk
    // holds.
    if (!HitPlace_)
        text = DataOffset_ ? Tr("the report's data loc, {loc}, is not the data chunk's header: it lies in bytes that "
                                "no chunk holds; the data chunk is at {data}")
                           : Tr("the report's data loc, {loc}, is not the data chunk's header: it lies in bytes that "
                                "no chunk holds; the walk found no data chunk");
    else if (HitPlace_->InHeader)
        text = DataOffset_ ? Tr("the report's data loc, {loc}, is not the data chunk's header: it lies in the header "
                                "of the {id} chunk at {offset}; the data chunk is at {data}")
                           : Tr("the report's data loc, {loc}, is not the data chunk's header: it lies in the header "
                                "of the {id} chunk at {offset}; the walk found no data chunk");
    else
        text = DataOffset_ ? Tr("the report's data loc, {loc}, is not the data chunk's header: it lies inside the "
                                "{id} chunk at {offset}; the data chunk is at {data}")
                           : Tr("the report's data loc, {loc}, is not the data chunk's header: it lies inside the "
                                "{id} chunk at {offset}; the walk found no data chunk");
    // Empty strings fill the names a chosen text does not use.
    Findings_.Add(finding::SearchHitElsewhere, *SearchHit_,
                  Fill(text, {{"loc", Grouped(*SearchHit_)},
                              {"id", HitPlace_ ? Quoted(HitPlace_->Id) : ""},
                              {"offset", HitPlace_ ? Grouped(HitPlace_->Offset) : ""},
                              {"data", DataOffset_ ? Grouped(*DataOffset_) : ""}}));
}

}  // namespace sondrel
