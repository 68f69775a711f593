/*
 * Turns a chunk's header and a bounded read of its body into a TChunkSummary of named fields, a
 * one-line text and optional rows. SummarizeChunk dispatches first on whether the chunk is a list,
 * then on the parent list's type, then on the id. It passes the shared metadata context to the
 * summaries that read or record what earlier chunks said. The fmt and data summaries work from
 * values already parsed rather than from a body. An id that nothing matches yields an empty
 * summary.
 */
#include "analysis/ChunkSummary.h"

#include <cstdio>

#include "analysis/BextChunk.h"
#include "analysis/BroadcastChunks.h"
#include "analysis/CueChunk.h"
#include "analysis/Id3Chunk.h"
#include "analysis/InfoChunk.h"
#include "analysis/IxmlChunk.h"
#include "analysis/LittleEndian.h"
#include "analysis/NumberText.h"
#include "analysis/SamplerChunk.h"
#include "analysis/SummaryBuilder.h"

namespace sondrel {

namespace {

using TBuilder = TSummaryBuilder;

// Singular only for exactly 1, so 0 takes the plural.
std::string Plural(std::uint64_t n, const char* one, const char* many) { return Grouped(n) + " " + (n == 1 ? one : many); }

// The match is case-sensitive, which is why JUNK and junk are both listed.
bool IsPadding(const TChunkId& id) {
    return IdIs(id, "JUNK") || IdIs(id, "junk") || IdIs(id, "PAD ") || IdIs(id, "FLLR") || IdIs(id, "FILR");
}

TChunkSummary Fact(TChunkBody& body) {
    const auto b = body.Bytes(0, 4);
    if (b.size() < 4) return {};
    const std::uint32_t length = ReadUInt32LE(b.data());
    return TBuilder().Number("sample_length", length, Plural(length, "sample frame", "sample frames")).Take();
}

TChunkSummary Ds64(TChunkBody& body) {
    const auto b = body.Bytes(0, 28);
    // The three 64-bit sizes need 24 bytes; the table length at 24 is shown only when 28 are read,
    // and the entries are not read here.
    if (b.size() < 24) return {};
    TBuilder s;
    s.Number("riff_size", ReadUInt64LE(&b[0]), "RIFF size " + Grouped(ReadUInt64LE(&b[0])))
        .Number("data_size", ReadUInt64LE(&b[8]), "data size " + Grouped(ReadUInt64LE(&b[8])))
        .Number("sample_count", ReadUInt64LE(&b[16]), Plural(ReadUInt64LE(&b[16]), "sample", "samples"));
    if (b.size() >= 28) s.Number("table_length", ReadUInt32LE(&b[24]), Plural(ReadUInt32LE(&b[24]), "table entry", "table entries"));
    return s.Take();
}

}  // namespace

TChunkSummary SummarizeFormat(const TFormat& f) {
    TBuilder s;
    // A format too short for its basic fields gets only this note.
    if (!f.HasBasic) return s.Part("too short to read").Take();
    std::string name = FormatName(f.Tag);
    if (f.HasExtensible) name += " (" + SubFormatName(f) + ")";
    s.Field("format", f.Tag).Text("format_name", name).Part(name);
    s.Number("channels", f.Channels, Grouped(f.Channels) + " ch");
    s.Number("bits_per_sample", f.Bits, Grouped(f.Bits) + " bit");
    if (f.HasExtensible) s.Number("valid_bits", f.ValidBits, Grouped(f.ValidBits) + " valid");
    s.Number("sample_rate", f.SampleRate, Grouped(f.SampleRate) + " Hz");
    s.Number("byte_rate", f.ByteRate, Grouped(f.ByteRate) + " B/s");
    // The block align only when it is not the plain frame size, to keep the line short.
    const bool plainAlign = f.BlockAlign == std::uint32_t{f.Channels} * ((f.Bits + 7u) / 8u);
    // For example, 2 channels of 24 bits give 2*3=6: an align of 6 shows no text, and 8 shows
    // "align 8".
    s.Number("block_align", f.BlockAlign, plainAlign ? "" : "align " + Grouped(f.BlockAlign));
    if (f.HasSamplesPerBlock) s.Number("samples_per_block", f.SamplesPerBlock, Grouped(f.SamplesPerBlock) + " per block");
    if (f.HasCoefficients)
        s.Number("coefficients", f.CoefficientCount, Plural(f.CoefficientCount, "coefficient", "coefficients"));
    if (f.HasExtensible) {
        char mask[24];
        std::snprintf(mask, sizeof mask, "mask 0x%X", f.ChannelMask);
        s.Number("channel_mask", f.ChannelMask, mask).Text("sub_format", SubFormatName(f));
    }
    return s.Take();
}

TChunkSummary SummarizeData(const TDataLength& d) {
    TBuilder s;
    // A short data chunk reports how many bytes the file actually holds.
    if (d.Short) s.Field("bytes_held", d.HeldBytes);
    // Without a format before it no length can be worked out, so only the held bytes are reported.
    if (!d.HasFormat) return s.Take();
    // What the file holds: whole frames, or blocks and the samples they carry.
    std::string held;
    if (d.Unit == TFormat::TUnit::Block) {
        s.Field("blocks", d.Units);
        // Block formats count whole blocks plus any leftover bytes.
        held = Plural(d.Units, "block", "blocks") + (d.Leftover ? " and " + ByteCount(d.Leftover) : "");
    }
    if (d.Known) {
        s.Field("frames", d.Frames).Text("length_from", d.Source);
        if (d.Rate > 0) s.Decimal("duration_seconds", Seconds(d.Frames, d.Rate));
        // "1 frame and 2 bytes, 0.000 s"
        std::string frames = Plural(d.Frames, "frame", "frames");
        if (d.Unit == TFormat::TUnit::Frame && d.Leftover) frames += " and " + ByteCount(d.Leftover);
        if (d.Rate > 0) frames += ", " + Seconds(d.Frames, d.Rate) + " s";
        held += (held.empty() ? "" : ", ") + frames;
    } else {
        // Compressed data with no fact count reports that its length is unknown.
        held += (held.empty() ? "" : "; ") + std::string("length unknown without a fact chunk");
    }
    if (d.DeclaredKnown) s.Field("declared_frames", d.DeclaredFrames);
    // A placeholder size takes precedence over Short; only a short chunk is compared with its
    // declared length.
    if (d.Placeholder) {
        held += " to the end of the file; the size was never filled in";
    } else if (d.Short) {
        held += " in the file";
        if (d.DeclaredKnown)
            held += std::string(d.DeclaredByFact ? "; fact says " : "; the size says ") +
                    FramesAndTime(d.DeclaredFrames, d.Rate);
    }
    return s.Part(held).Take();
}

TChunkSummary SummarizeChunk(const TChunkHeaderView& chunk, TChunkBody& body, TMetadataContext& context) {
    const TChunkId& id = chunk.Id;
    // Lists are summarized by their type alone, before any id is matched.
    if (chunk.IsList) return TBuilder().Part(IdBytes(chunk.ListType)).Take();
    // Every chunk inside an INFO list goes to the INFO summary, whatever its id.
    if (IdIs(chunk.ParentType, "INFO")) return SummarizeInfoTag(chunk, body, context);
    if (IsPadding(id)) return TBuilder().Part("padding").Take();
    if (IdIs(id, "fact")) return Fact(body);
    if (IdIs(id, "ds64")) return Ds64(body);
    if (IdIs(id, "bext")) {
        // The offset is recorded only while the context holds no bext yet.
        if (!context.HasBext) context.BextOffset = chunk.Offset;
        return SummarizeBext(body, context);
    }
    if (IdIs(id, "CSET")) return SummarizeCset(body, context);
    // labl, note and ltxt count only inside an adtl list.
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
    return {};
}

}  // namespace sondrel
