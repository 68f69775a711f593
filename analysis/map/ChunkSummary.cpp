/*
 * Turns each chunk's bounded bytes into a TChunkSummary of named fields and short text parts,
 * built with TSummaryBuilder. SummarizeChunk dispatches on the chunk's id and its parent list type
 * to the summarizers here and in the metadata files. It passes the shared TMetadataContext so that
 * later chunks and the rule checks can see what earlier ones held. Format and data chunks stay
 * outside that dispatch and are summarized from a TFormat and a TDataLength worked out elsewhere.
 * A fact chunk's count is read once by ReadFactCount and handed to SummarizeFact.
 */
#include "analysis/map/ChunkSummary.h"

#include <cstdio>

#include "analysis/common/LittleEndian.h"
#include "analysis/common/NumberText.h"
#include "analysis/common/SummaryBuilder.h"
#include "analysis/metadata/BextChunk.h"
#include "analysis/metadata/BroadcastChunks.h"
#include "analysis/metadata/CueChunk.h"
#include "analysis/metadata/Id3Chunk.h"
#include "analysis/metadata/InfoChunk.h"
#include "analysis/metadata/IxmlChunk.h"
#include "analysis/metadata/MetadataText.h"
#include "analysis/metadata/SamplerChunk.h"
#include "core/Translation.h"

namespace sondrel {

namespace {

using TBuilder = TSummaryBuilder;

// Both cases of JUNK match; the other ids are compared as written, including the trailing space of
// "PAD ".
bool IsPadding(const TChunkId& id) {
    return IdIs(id, "JUNK") || IdIs(id, "junk") || IdIs(id, "PAD ") || IdIs(id, "FLLR") || IdIs(id, "FILR");
}

}  // namespace

std::optional<std::uint32_t> ReadFactCount(TChunkBody& body) {
    const auto b = body.Bytes(0, 4);
    // Bytes can return fewer bytes than asked for when the body is shorter, so a fact chunk of 0
    // to 3 bytes gives no count rather than a partial read.
    if (b.size() < 4) return std::nullopt;
    return ReadUInt32LE(b.data());
}

TChunkSummary SummarizeFact(std::optional<std::uint32_t> count) {
    // No count gives an empty summary, so a short fact chunk shows nothing beside its row.
    if (!count) return {};
    const std::uint32_t length = *count;
    const std::string text = WithCount(TrPlural("{count} sample frame", "{count} sample frames", length), length);
    return TBuilder().Number("sample_length", length, text).Take();
}

namespace {

TChunkSummary Ds64(TChunkBody& body) {
    const auto b = body.Bytes(0, 28);
    // The three 64-bit sizes need 24 bytes. The table length after them is optional, so a 24-byte
    // ds64 is summarized without it.
    if (b.size() < 24) return {};
    const std::uint64_t riff = ReadUInt64LE(&b[0]), data = ReadUInt64LE(&b[8]), samples = ReadUInt64LE(&b[16]);
    TBuilder s;
    s.Number("riff_size", riff, Fill(Tr("RIFF size {size}"), {{"size", Grouped(riff)}}))
        .Number("data_size", data, Fill(Tr("data size {size}"), {{"size", Grouped(data)}}))
        .Number("sample_count", samples, WithCount(TrPlural("{count} sample", "{count} samples", samples), samples));
    if (b.size() >= 28) {
        const std::uint32_t entries = ReadUInt32LE(&b[24]);
        s.Number("table_length", entries,
                 WithCount(TrPlural("{count} table entry", "{count} table entries", entries), entries));
    }
    return s.Take();
}

// "1 frame and 2 bytes": the whole frames or blocks and the bytes after them.
std::string WithLeftover(const std::string& whole, std::uint64_t leftover) {
    // With no leftover the whole text stands alone; "3 frames" with a leftover of 2 becomes "3
    // frames and 2 bytes".
    if (leftover == 0) return whole;
    return Fill(TrPlural("{whole} and {count} byte", "{whole} and {count} bytes", leftover),
                {{"whole", whole}, {"count", Grouped(leftover)}});
}

// What the file holds, and where that falls short of what its size (or fact) says.
std::string HeldText(const TDataLength& d) {
    std::string blocks, held;
    // Block-based formats get a block count first, with the leftover bytes attached to it;
    // frame-based ones attach the leftover to the frame count below instead.
    if (d.Unit == TFormat::TUnit::Block)
        blocks = WithLeftover(WithCount(TrPlural("{count} block", "{count} blocks", d.Units), d.Units), d.Leftover);
    if (d.Known) {
        // "1 frame and 2 bytes, 0.000 s"
        std::string frames = WithCount(TrPlural("{count} frame", "{count} frames", d.Frames), d.Frames);
        if (d.Unit == TFormat::TUnit::Frame) frames = WithLeftover(frames, d.Leftover);
        // The time part needs a sample rate; a rate of 0 leaves just the frames.
        if (d.Rate > 0)
            frames = Fill(Tr("{frames}, {seconds} s"), {{"frames", frames}, {"seconds", Seconds(d.Frames, d.Rate)}});
        held = blocks.empty() ? std::move(frames)
                              : Fill(Tr("{blocks}, {frames}"), {{"blocks", blocks}, {"frames", frames}});
    } else {
        held = blocks.empty() ? std::string(Tr("length unknown without a fact chunk"))
                              : Fill(Tr("{blocks}; length unknown without a fact chunk"), {{"blocks", blocks}});
    }
    // The order matters: a placeholder size wins over shortness, and a file that is not short
    // shows only what it holds. Only a short one goes on to say what was declared and whether fact
    // or the size declared it.
    if (d.Placeholder) return Fill(Tr("{held} to the end of the file; the size was never filled in"), {{"held", held}});
    if (!d.Short) return held;
    if (!d.DeclaredKnown) return Fill(Tr("{held} in the file"), {{"held", held}});
    const std::string declared = FramesAndTime(d.DeclaredFrames, d.Rate);
    if (d.DeclaredByFact)
        return Fill(Tr("{held} in the file; fact says {declared}"), {{"held", held}, {"declared", declared}});
    return Fill(Tr("{held} in the file; the size says {declared}"), {{"held", held}, {"declared", declared}});
}

}  // namespace

TChunkSummary SummarizeFormat(const TFormat& f) {
    TBuilder s;
    if (!f.HasBasic) return s.Part(Tr("too short to read")).Take();
    std::string name = FormatName(f.Tag);
    if (f.HasExtensible) name += " (" + SubFormatName(f) + ")";
    s.Field("format", f.Tag).Text("format_name", name).Part(name);
    s.Number("channels", f.Channels, Fill(Tr("{channels} ch"), {{"channels", Grouped(f.Channels)}}));
    s.Number("bits_per_sample", f.Bits, Fill(Tr("{bits} bit"), {{"bits", Grouped(f.Bits)}}));
    if (f.HasExtensible)
        s.Number("valid_bits", f.ValidBits, Fill(Tr("{bits} valid"), {{"bits", Grouped(f.ValidBits)}}));
    s.Number("sample_rate", f.SampleRate, Grouped(f.SampleRate) + " Hz");
    s.Number("byte_rate", f.ByteRate, Fill(Tr("{rate} B/s"), {{"rate", Grouped(f.ByteRate)}}));
    // The block align only when it is not the plain frame size, to keep the line short.
    const bool plainAlign = f.BlockAlign == std::uint32_t{f.Channels} * ((f.Bits + 7u) / 8u);
    // With 2 channels of 20 bits the plain align is 2 × ((20 + 7) / 8) = 6. An align of 6 passes
    // an empty text; an align of 8 gives "align 8".
    s.Number("block_align", f.BlockAlign,
             plainAlign ? "" : Fill(Tr("align {align}"), {{"align", Grouped(f.BlockAlign)}}));
    if (f.HasSamplesPerBlock)
        s.Number("samples_per_block", f.SamplesPerBlock,
                 Fill(Tr("{samples} per block"), {{"samples", Grouped(f.SamplesPerBlock)}}));
    if (f.HasCoefficients)
        s.Number("coefficients", f.CoefficientCount,
                 WithCount(TrPlural("{count} coefficient", "{count} coefficients", f.CoefficientCount),
                           f.CoefficientCount));
    if (f.HasExtensible) {
        char mask[16];
        // The mask is printed in uppercase hex without leading zeros.
        std::snprintf(mask, sizeof mask, "%X", f.ChannelMask);
        s.Number("channel_mask", f.ChannelMask, Fill(Tr("mask 0x{mask}"), {{"mask", mask}}));
        s.Text("sub_format", SubFormatName(f));
    }
    return s.Take();
}

TChunkSummary SummarizeData(const TDataLength& d) {
    TBuilder s;
    // The count of bytes held is recorded only when the data falls short.
    if (d.Short) s.Field("bytes_held", d.HeldBytes);
    // Without a format before it, no blocks, frames or duration can be worked out, and no text
    // part is added.
    if (!d.HasFormat) return s.Take();
    if (d.Unit == TFormat::TUnit::Block) s.Field("blocks", d.Units);
    if (d.Known) {
        s.Field("frames", d.Frames).Text("length_from", d.Source);
        if (d.Rate > 0) s.Decimal("duration_seconds", Seconds(d.Frames, d.Rate));
    }
    if (d.DeclaredKnown) s.Field("declared_frames", d.DeclaredFrames);
    return s.Part(HeldText(d)).Take();
}

TChunkSummary SummarizeChunk(const TChunkHeaderView& chunk, TChunkBody& body, TMetadataContext& context) {
    const TChunkId& id = chunk.Id;
    // Lists are checked first, so a LIST is summarized by its type even when it sits inside
    // another list.
    if (chunk.IsList) return TBuilder().Part(IdBytes(chunk.ListType)).Take();
    // Every chunk inside an INFO list goes to the INFO tag summary, whatever its id, before any id
    // below is tried.
    if (IdIs(chunk.ParentType, "INFO")) return SummarizeInfoTag(chunk, body, context);
    if (IsPadding(id)) return TBuilder().Part(Tr("padding")).Take();
    if (IdIs(id, "fact")) return SummarizeFact(ReadFactCount(body));
    if (IdIs(id, "ds64")) return Ds64(body);
    if (IdIs(id, "bext")) {
        // The offset is taken before SummarizeBext runs, because that call sets HasBext. Only the
        // first bext chunk's offset is kept, matching the bytes it stores.
        if (!context.HasBext) context.BextOffset = chunk.Offset;
        return SummarizeBext(body, context);
    }
    if (IdIs(id, "CSET")) return SummarizeCset(body, context);
    // labl, note and ltxt count as associated data only inside an adtl list; elsewhere they fall
    // through to the empty summary.
    if (IdIs(chunk.ParentType, "adtl") && (IdIs(id, "labl") || IdIs(id, "note") || IdIs(id, "ltxt")))
        return SummarizeAdtl(id, body, context);
    if (IdIs(id, "cue ")) return SummarizeCue(body, context);
    if (IdIs(id, "smpl")) return SummarizeSmpl(body, context);
    if (IdIs(id, "inst")) return SummarizeInst(body);
    if (IdIs(id, "iXML")) return SummarizeIxml(body, context);
    if (IdIs(id, "id3 ") || IdIs(id, "ID3 ")) return SummarizeId3(body);
    if (IdIs(id, "cart")) return SummarizeCart(body, context);
    if (IdIs(id, "PEAK")) return SummarizePeak(body, context);
    if (IdIs(id, "levl")) return SummarizeLevl(body);
    if (IdIs(id, "axml")) return SummarizeAxml(body);
    if (IdIs(id, "chna")) return SummarizeChna(body);
    if (IdIs(id, "MD5 ")) return SummarizeMd5(chunk, body, context);
    if (IdIs(id, "acid")) return SummarizeAcid(body);
    // Any other id gives an empty summary.
    return {};
}

}  // namespace sondrel
