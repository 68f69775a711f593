/*
 * Summarizes the cart, PEAK, levl, axml, chna and MD5 chunks, each from one bounded read at the
 * body's start. The reads are 2,048 bytes for cart, the 8-byte header plus up to 64 channels for
 * PEAK, 128 for levl, 4 for chna and 16 for MD5. axml reads nothing and only reports how many
 * bytes it holds. A chunk shorter than its required header gives an empty summary. SummarizeMd5
 * also writes the digest and the chunk's offset into the metadata context.
 */
#include "analysis/metadata/BroadcastChunks.h"

#include <bit>
#include <cmath>
#include <cstdio>

#include "analysis/common/LittleEndian.h"
#include "analysis/common/NumberText.h"
#include "analysis/common/SummaryBuilder.h"
#include "analysis/common/TextDecoding.h"
#include "analysis/metadata/MetadataText.h"
#include "core/Translation.h"

namespace sondrel {

namespace {

constexpr std::size_t kMaxPeakChannels = 64;

std::string Fixed(double value, const char* format) {
    // NaN and infinities give empty text, which the callers treat as a value they cannot show.
    if (!std::isfinite(value)) return "";
    char text[48];
    std::snprintf(text, sizeof text, format, value);
    return text;
}

}  // namespace

TChunkSummary SummarizeCart(TChunkBody& body, const TMetadataContext& context) {
    // Version 4, title, artist, cut id, client, category, classification, out cue (64 each),
    // start date 10 and time 8, end date 10 and time 8, ...; the URL 1,024 bytes at 1,024.
    const auto b = body.Bytes(0, 2048);
    TSummaryBuilder s;
    auto shown = [&](const std::string& bytes) { return DecodeText(bytes, "", context.LegacyEncoding).Text; };
    const struct {
        const char* Name;
        const char* Label;
        std::size_t At, Width;
    } fields[] = {
        {"version", N_("version"), 0, 4},
        {"title", N_("title"), 4, 64},
        {"artist", N_("artist"), 68, 64},
        {"cut_id", N_("cut id"), 132, 64},
        {"client_id", N_("client"), 196, 64},
        {"category", N_("category"), 260, 64},
        {"classification", N_("classification"), 324, 64},
        {"out_cue", N_("out cue"), 388, 64},
        {"start_date", N_("start date"), 452, 10},
        {"start_time", N_("start time"), 462, 8},
        {"end_date", N_("end date"), 470, 10},
        {"end_time", N_("end time"), 480, 8},
        {"producer_app_id", N_("producer"), 488, 64},
        {"producer_app_version", N_("producer version"), 552, 64},
        {"url", "URL", 1024, 1024},
    };
    // Offsets rise through the table, so the first field that starts at or past the end of the
    // read bytes ends the loop.
    for (const auto& f : fields) {
        if (b.size() <= f.At) break;
        const std::string text = FixedText(b, f.At, f.Width);
        s.Text(f.Name, text);
        // Every field read is recorded, even when empty; only non-empty ones get a row.
        if (!text.empty()) s.Row(Tr(f.Label), shown(text));
    }
    // Title and cut id are read again for the summary line, at the same offsets as in the table.
    const std::string title = FixedText(b, 4, 64), cut = FixedText(b, 132, 64);
    if (!title.empty()) s.Part(Quoted(title));
    if (!cut.empty()) s.Part(Fill(Tr("cut {id}"), {{"id", Quoted(cut)}}));
    // The 32-bit level reference at 680 needs 684 bytes read.
    if (b.size() >= 684) s.Field("level_reference", ReadUInt32LE(&b[680]));
    return s.Take();
}

TChunkSummary SummarizePeak(TChunkBody& body, const TMetadataContext& context) {
    const auto b = body.Bytes(0, 8 + 8 * kMaxPeakChannels);
    if (b.size() < 8) return {};
    TSummaryBuilder s;
    s.Field("version", ReadUInt32LE(&b[0])).Field("timestamp", ReadUInt32LE(&b[4]));
    std::vector<std::vector<TSummaryField>> peaks;
    // Each channel takes 8 bytes: a float's bit pattern, then a 32-bit position. A trailing piece
    // shorter than 8 bytes is ignored, and at most 64 channels were read.
    for (std::size_t at = 8; at + 8 <= b.size(); at += 8) {
        const float value = std::bit_cast<float>(ReadUInt32LE(&b[at]));
        const std::uint32_t position = ReadUInt32LE(&b[at + 4]);
        const std::string peak = Fixed(value, "%.6f");
        TRecordBuilder r;
        if (!peak.empty()) r.Decimal("value", peak);
        peaks.push_back(r.Number("position", position).Take());
        // The dB value needs a positive peak: 0.5 gives 20 × log10(0.5) ≈ -6.02. Zero, negative
        // and NaN peaks are shown without dB.
        const std::string db = value > 0 ? Fixed(20 * std::log10(value), "%.2f") : "";
        const std::string shownPeak = peak.empty() ? std::string(Tr("not a number")) : peak;
        const std::string when = SamplesAndTime(position, context.SampleRate);
        // The channel number counts from 1, because peaks already holds this channel.
        s.Row(Fill(Tr("channel {number}"), {{"number", std::to_string(peaks.size())}}),
              db.empty() ? Fill(Tr("{peak} at {position}"), {{"peak", shownPeak}, {"position", when}})
                         : Fill(Tr("{peak} ({db} dBFS) at {position}"),
                                {{"peak", shownPeak}, {"db", db}, {"position", when}}));
    }
    s.Part(WithCount(TrPlural("{count} channel's peak", "{count} channels' peaks", peaks.size()), peaks.size()));
    s.Records("peaks", std::move(peaks));
    return s.Take();
}

TChunkSummary SummarizeLevl(TChunkBody& body) {
    const auto b = body.Bytes(0, 128);
    // The eight 32-bit header fields fill the first 32 bytes; fewer bytes give an empty summary.
    if (b.size() < 32) return {};
    const std::uint32_t format = ReadUInt32LE(&b[4]), points = ReadUInt32LE(&b[8]), block = ReadUInt32LE(&b[12]),
                        channels = ReadUInt32LE(&b[16]), frames = ReadUInt32LE(&b[20]);
    TSummaryBuilder s;
    s.Field("version", ReadUInt32LE(&b[0])).Field("format", format).Field("points_per_value", points);
    s.Field("block_size", block).Field("peak_channels", channels).Field("peak_frames", frames);
    s.Field("peak_of_peaks_position", ReadUInt32LE(&b[24])).Field("offset_to_peaks", ReadUInt32LE(&b[28]));
    // The 28-byte timestamp at byte 32 is read only when all of it is present.
    const std::string stamp = b.size() >= 60 ? FixedText(b, 32, 28) : "";
    s.Text("timestamp", stamp);
    // Format 1 is shown as 8-bit and format 2 as 16-bit; any other value is shown by its number.
    s.Part(format == 1 || format == 2 ? Fill(Tr("{bits}-bit"), {{"bits", format == 1 ? "8" : "16"}})
                                      : Fill(Tr("format {format}"), {{"format", std::to_string(format)}}));
    s.Part(WithCount(TrPlural("{count} channel", "{count} channels", channels), channels));
    s.Part(Fill(Tr("{frames} peak frames of {samples} samples"),
                {{"frames", Grouped(frames)}, {"samples", Grouped(block)}}));
    s.Row(Tr("points per value"), std::to_string(points)).Row(Tr("offset to the peaks"), Grouped(ReadUInt32LE(&b[28])));
    if (!stamp.empty()) s.Row(Tr("timestamp"), stamp);
    return s.Take();
}

TChunkSummary SummarizeAxml(TChunkBody& body) {
    TSummaryBuilder s;
    // Only the size is reported; the XML itself is never read.
    s.Field("xml_bytes", body.Available());
    const std::uint64_t bytes = body.Available();
    return s.Part(WithCount(TrPlural("{count} byte of ADM XML", "{count} bytes of ADM XML", bytes), bytes)).Take();
}

TChunkSummary SummarizeChna(TChunkBody& body) {
    const auto b = body.Bytes(0, 4);
    if (b.size() < 4) return {};
    const std::uint16_t tracks = ReadUInt16LE(&b[0]), uids = ReadUInt16LE(&b[2]);
    TSummaryBuilder s;
    s.Number("tracks", tracks, WithCount(TrPlural("{count} track", "{count} tracks", tracks), tracks));
    s.Number("uids", uids, WithCount(TrPlural("{count} track UID", "{count} track UIDs", uids), uids));
    return s.Take();
}

TChunkSummary SummarizeMd5(const TChunkHeaderView& chunk, TChunkBody& body, TMetadataContext& context) {
    const auto b = body.Bytes(0, 16);
    if (b.size() < 16) return {};
    const std::string digest = HexString(b.data(), b.size());
    // Each MD5 chunk overwrites what an earlier one stored, so the last one is kept.
    context.Md5Digest = b;
    context.Md5Offset = chunk.Offset;
    return TSummaryBuilder().Text("md5", digest).Part("MD5 " + digest).Take();
}

}  // namespace sondrel
