/*
 * Summarizes the cue chunk and the labl, note and ltxt chunks of a LIST/adtl. SummarizeCue reads
 * the declared point count and the 24-byte points that follow, and gives each point a row and a
 * record. It also stores each point's id and sample offset in the shared context's CuePoints.
 * SummarizeAdtl looks up the cue id of each label in that map, so positions and times appear on
 * labels only when the cue chunk was summarized first. Label text is decoded with the ltxt chunk's
 * code page when it names a known encoding, and otherwise with the encoding a cset chunk left in
 * the context.
 */
#include "analysis/metadata/CueChunk.h"

#include <algorithm>

#include "analysis/common/LittleEndian.h"
#include "analysis/common/NumberText.h"
#include "analysis/common/SummaryBuilder.h"
#include "analysis/common/TextDecoding.h"
#include "analysis/metadata/MetadataText.h"
#include "core/Translation.h"

namespace sondrel {

namespace {

// Each point is six little-endian 32-bit fields: id, position, a four-byte chunk id, chunk start,
// block start, and the sample offset at byte 20.
constexpr std::size_t kPointSize = 24;
// Points shown a row each, and texts read, up to here.
constexpr std::size_t kMaxPoints = TMetadataContext::kMaxCuePoints;
// How many text bytes a label is read for, counted from where its text starts.
constexpr std::size_t kMaxText = 4096;

// Each zero byte is shown as a space, so the id always has four characters.
std::string PlainId(const std::uint8_t* p) {
    std::string id;
    for (int i = 0; i < 4; ++i) id += p[i] ? static_cast<char>(p[i]) : ' ';
    return id;
}

// "cue 1 at 44,100 (00:00:01.000)", or "cue 7" for a point not in the cue chunk.
std::string CueText(std::uint32_t id, const TMetadataContext& context) {
    // Only points that SummarizeCue stored can be found here, so a label read before the cue chunk
    // gets the short form.
    const auto point = context.CuePoints.find(id);
    if (point == context.CuePoints.end()) return Fill(Tr("cue {id}"), {{"id", std::to_string(id)}});
    return Fill(Tr("cue {id} at {position}"),
                {{"id", std::to_string(id)}, {"position", SamplesAndTime(point->second, context.SampleRate)}});
}

}  // namespace

TChunkSummary SummarizeCue(TChunkBody& body, TMetadataContext& context) {
    const auto head = body.Bytes(0, 4);
    if (head.size() < 4) return {};
    const std::uint32_t count = ReadUInt32LE(head.data());
    // As many as the count says and the chunk holds, up to the bound.
    const std::uint64_t held = (body.Available() - 4) / kPointSize;
    // Take the smallest of the count, the points that fit after the 4-byte count, and the bound.
    // For example, a count of 10 in a body of 100 bytes gives (100 - 4) / 24 = 4 points held, so 4
    // are shown.
    const std::size_t shown = static_cast<std::size_t>(
        std::min<std::uint64_t>({std::uint64_t{count}, held, std::uint64_t{kMaxPoints}}));
    const auto b = body.Bytes(4, shown * kPointSize);
    TSummaryBuilder s;
    s.Number("cue_points", count, WithCount(TrPlural("{count} cue point", "{count} cue points", count), count));
    std::vector<std::vector<TSummaryField>> points;
    // The loop also checks the bytes actually returned, which may be fewer than asked for.
    for (std::size_t i = 0; i < shown && (i + 1) * kPointSize <= b.size(); ++i) {
        const std::uint8_t* p = &b[i * kPointSize];
        const std::uint32_t id = ReadUInt32LE(p), position = ReadUInt32LE(p + 4), offset = ReadUInt32LE(p + 20);
        const std::string chunk = PlainId(p + 8);
        TRecordBuilder r;
        r.Number("id", id)
            .Number("position", position)
            .Text("chunk", chunk)
            .Number("chunk_start", ReadUInt32LE(p + 12))
            .Number("block_start", ReadUInt32LE(p + 16))
            .Number("sample_offset", offset);
        // A time is given only when the context has a sample rate; otherwise the record keeps the
        // sample offset alone.
        if (context.SampleRate) r.Text("time", ClockTime(offset, context.SampleRate));
        points.push_back(r.Take());
        s.Row(Fill(Tr("cue {id}"), {{"id", std::to_string(id)}}),
              Fill(Tr("{position} in {chunk}"),
                   {{"position", SamplesAndTime(offset, context.SampleRate)}, {"chunk", Quoted(chunk)}}));
        // The map stops growing at its bound, so points past it still get rows but labels cannot
        // find them.
        if (context.CuePoints.size() < TMetadataContext::kMaxCuePoints) context.CuePoints.emplace(id, offset);
    }
    // A count larger than the chunk can hold is noted with the number it does hold.
    if (held < count) s.Part(Fill(Tr("the chunk holds {count}"), {{"count", Grouped(held)}}));
    s.Records("points", std::move(points));
    return s.Take();
}

TChunkSummary SummarizeAdtl(const TChunkId& id, TChunkBody& body, const TMetadataContext& context) {
    const bool ltxt = IdIs(id, "ltxt");
    // An ltxt chunk has 16 bytes of fields between the cue id and its text; labl and note have
    // their text right after the id.
    const std::size_t textAt = ltxt ? 20 : 4;
    const auto b = body.Bytes(0, textAt + kMaxText);
    // Without the 4-byte cue id, nothing is summarized.
    if (b.size() < 4) return {};
    const std::uint32_t cue = ReadUInt32LE(b.data());
    TSummaryBuilder s;
    s.Field("cue_id", cue);
    if (const auto point = context.CuePoints.find(cue); point != context.CuePoints.end()) {
        s.Field("cue_position", point->second);
        if (context.SampleRate) s.Text("cue_time", ClockTime(point->second, context.SampleRate));
    }
    s.Part(CueText(cue, context));
    // Start from the cset chunk's encoding, if one was seen, before any code page of the chunk's
    // own.
    std::string declared = context.CsetEncoding;
    if (ltxt && b.size() >= 20) {
        const std::uint32_t length = ReadUInt32LE(&b[4]);
        const std::uint16_t codePage = ReadUInt16LE(&b[18]);
        s.Number("sample_length", length,
                 Fill(Tr("for {length}"), {{"length", SamplesAndTime(length, context.SampleRate)}}));
        if (context.SampleRate) s.Text("length_time", ClockTime(length, context.SampleRate));
        s.Text("purpose", PlainId(&b[8]));
        s.Field("country", ReadUInt16LE(&b[12])).Field("language", ReadUInt16LE(&b[14]));
        s.Field("dialect", ReadUInt16LE(&b[16])).Field("code_page", codePage);
        s.Row(Tr("length"), SampleCount(length, context.SampleRate)).Row(Tr("purpose"), PlainId(&b[8]));
        // A known ltxt code page takes the place of the cset encoding; an unknown one leaves it
        // unchanged.
        if (!CodePageEncoding(codePage).empty()) declared = CodePageEncoding(codePage);
    }
    // The text may be empty. FixedText turns the rest of the bytes into the raw text, which is
    // then decoded with the declared or legacy encoding.
    if (b.size() > textAt) {
        const std::string bytes = FixedText(b, textAt, b.size() - textAt);
        const TDecodedText text = DecodeText(bytes, declared, context.LegacyEncoding);
        s.Text("text", bytes).Utf8("decoded", text.Text).Text("encoding", text.Encoding);
        // The encoding is named after the quoted text unless it decoded as ASCII.
        s.Part(Quoted(text.Text) + (text.Encoding == "ASCII" ? "" : " (" + EncodingShown(text.Encoding) + ")"));
    }
    return s.Take();
}

}  // namespace sondrel
