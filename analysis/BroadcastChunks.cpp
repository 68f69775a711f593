/*
 * Summarizes the cart, PEAK, levl, axml, chna and MD5 chunks from bounded reads of their bodies.
 * Each function reads at most a fixed prefix through TChunkBody::Bytes and fills a TSummaryBuilder
 * with named fields, display rows and short summary parts. Most of them return an empty summary
 * when the body is too short for their fixed header, while cart stops at the first field that
 * starts past the bytes read. The cart and PEAK summaries read the legacy text encoding and the
 * sample rate from the shared TMetadataContext. The MD5 summary writes into that context, so it
 * takes it mutable.
 */
#include "analysis/BroadcastChunks.h"

#include <bit>
#include <cmath>
#include <cstdio>

#include "analysis/LittleEndian.h"
#include "analysis/MetadataText.h"
#include "analysis/NumberText.h"
#include "analysis/SummaryBuilder.h"
#include "analysis/TextDecoding.h"

namespace sondrel {

namespace {

// Caps the PEAK read at 64 entries of 8 bytes after its 8-byte header, so a large declared chunk
// costs at most 520 bytes.
constexpr std::size_t kMaxPeakChannels = 64;

// NaN and infinities give "", which callers treat as no value. snprintf truncates to the 48-byte
// buffer rather than writing past it.
std::string Fixed(double value, const char* format) {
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
    // Decodes a field's raw bytes for display with the context's legacy encoding; the Text fields
    // keep the raw bytes.
    auto shown = [&](const std::string& bytes) { return DecodeText(bytes, "", context.LegacyEncoding).Text; };
    // Name is the field's machine name, Label its row label, At its byte offset and Width its
    // fixed length.
    const struct {
        const char* Name;
        const char* Label;
        std::size_t At, Width;
    } fields[] = {
        {"version", "version", 0, 4},        {"title", "title", 4, 64},
        {"artist", "artist", 68, 64},        {"cut_id", "cut id", 132, 64},
        {"client_id", "client", 196, 64},    {"category", "category", 260, 64},
        {"classification", "classification", 324, 64}, {"out_cue", "out cue", 388, 64},
        {"start_date", "start date", 452, 10}, {"start_time", "start time", 462, 8},
        {"end_date", "end date", 470, 10},   {"end_time", "end time", 480, 8},
        {"producer_app_id", "producer", 488, 64}, {"producer_app_version", "producer version", 552, 64},
        {"url", "URL", 1024, 1024},
    };
    // The table is in ascending offset order, so once one field starts beyond the bytes read,
    // every later one does too.
    for (const auto& f : fields) {
        if (b.size() <= f.At) break;
        const std::string text = FixedText(b, f.At, f.Width);
        s.Text(f.Name, text);
        // An empty field still gets its named entry but no display row.
        if (!text.empty()) s.Row(f.Label, shown(text));
    }
    // Title and cut id are read again for the one-line summary, quoted as raw bytes rather than
    // the decoded text.
    const std::string title = FixedText(b, 4, 64), cut = FixedText(b, 132, 64);
    if (!title.empty()) s.Part(Quoted(title));
    if (!cut.empty()) s.Part("cut " + Quoted(cut));
    // A 4-byte little-endian value at 680, past the text fields, read only when the body reaches
    // 684 bytes.
    if (b.size() >= 684) s.Field("level_reference", ReadUInt32LE(&b[680]));
    return s.Take();
}

TChunkSummary SummarizePeak(TChunkBody& body, const TMetadataContext& context) {
    const auto b = body.Bytes(0, 8 + 8 * kMaxPeakChannels);
    // Version and timestamp need the first 8 bytes.
    if (b.size() < 8) return {};
    TSummaryBuilder s;
    s.Field("version", ReadUInt32LE(&b[0])).Field("timestamp", ReadUInt32LE(&b[4]));
    std::vector<std::vector<TSummaryField>> peaks;
    // Each 8-byte entry after the header is one channel, a float peak then a 32-bit position; a
    // trailing partial entry is skipped. With 20 bytes read, at=8 gives one entry and at=16 stops,
    // since 24 > 20.
    for (std::size_t at = 8; at + 8 <= b.size(); at += 8) {
        // The float is reinterpreted from its little-endian bit pattern, not converted from an
        // integer.
        const float value = std::bit_cast<float>(ReadUInt32LE(&b[at]));
        const std::uint32_t position = ReadUInt32LE(&b[at + 4]);
        const std::string peak = Fixed(value, "%.6f");
        TRecordBuilder r;
        // A NaN or infinite peak gets no value field, only its position.
        if (!peak.empty()) r.Decimal("value", peak);
        peaks.push_back(r.Number("position", position).Take());
        // Peak to dBFS as 20*log10, so 0.5 gives -6.02; zero, negative and NaN peaks have no
        // logarithm and so no dB text.
        const std::string db = value > 0 ? Fixed(20 * std::log10(value), "%.2f") : "";
        // Channels are numbered from 1, because the count is taken after the push.
        s.Row("channel " + std::to_string(peaks.size()),
              (peak.empty() ? "not a number" : peak) + (db.empty() ? "" : " (" + db + " dBFS)") + " at " +
                  SamplesAndTime(position, context.SampleRate));
    }
    s.Part(Grouped(peaks.size()) + (peaks.size() == 1 ? " channel's peak" : " channels' peaks"));
    s.Records("peaks", std::move(peaks));
    return s.Take();
}

TChunkSummary SummarizeLevl(TChunkBody& body) {
    const auto b = body.Bytes(0, 128);
    // 32 bytes hold the eight 32-bit header values at offsets 0 through 28.
    if (b.size() < 32) return {};
    const std::uint32_t format = ReadUInt32LE(&b[4]), points = ReadUInt32LE(&b[8]), block = ReadUInt32LE(&b[12]),
                        channels = ReadUInt32LE(&b[16]), frames = ReadUInt32LE(&b[20]);
    TSummaryBuilder s;
    s.Field("version", ReadUInt32LE(&b[0])).Field("format", format).Field("points_per_value", points);
    s.Field("block_size", block).Field("peak_channels", channels).Field("peak_frames", frames);
    s.Field("peak_of_peaks_position", ReadUInt32LE(&b[24])).Field("offset_to_peaks", ReadUInt32LE(&b[28]));
    // The 28-byte timestamp at 32 is read only when all 60 bytes are present.
    const std::string stamp = b.size() >= 60 ? FixedText(b, 32, 28) : "";
    s.Text("timestamp", stamp);
    // Codes 1 and 2 are named by bit depth; any other is shown as its number.
    s.Part(format == 1 ? "8-bit" : format == 2 ? "16-bit" : "format " + std::to_string(format));
    s.Part(Grouped(channels) + (channels == 1 ? " channel" : " channels"));
    s.Part(Grouped(frames) + " peak frames of " + Grouped(block) + " samples");
    s.Row("points per value", std::to_string(points)).Row("offset to the peaks", Grouped(ReadUInt32LE(&b[28])));
    if (!stamp.empty()) s.Row("timestamp", stamp);
    return s.Take();
}

TChunkSummary SummarizeAxml(TChunkBody& body) {
    TSummaryBuilder s;
    // Only the size is reported; the XML itself is not parsed.
    s.Field("xml_bytes", body.Available());
    return s.Part(ByteCount(body.Available()) + " of ADM XML").Take();
}

TChunkSummary SummarizeChna(TChunkBody& body) {
    const auto b = body.Bytes(0, 4);
    if (b.size() < 4) return {};
    // Two 16-bit little-endian counts at 0 and 2.
    const std::uint16_t tracks = ReadUInt16LE(&b[0]), uids = ReadUInt16LE(&b[2]);
    TSummaryBuilder s;
    s.Number("tracks", tracks, Grouped(tracks) + (tracks == 1 ? " track" : " tracks"));
    s.Number("uids", uids, Grouped(uids) + (uids == 1 ? " track UID" : " track UIDs"));
    return s.Take();
}

TChunkSummary SummarizeMd5(const TChunkHeaderView& chunk, TChunkBody& body, TMetadataContext& context) {
    const auto b = body.Bytes(0, 16);
    if (b.size() < 16) return {};
    const std::string digest = HexString(b.data(), b.size());
    // Keeps the raw 16 digest bytes and this chunk's offset in the context, alongside the hex text
    // in the summary.
    context.Md5Digest = b;
    context.Md5Offset = chunk.Offset;
    return TSummaryBuilder().Text("md5", digest).Part("MD5 " + digest).Take();
}

}  // namespace sondrel
