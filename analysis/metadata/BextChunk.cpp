/*
 * Summarizes a bext chunk from one read of its fixed fields plus at most 16 KiB of coding history.
 * It stores the first bext's bytes, history and time reference in the metadata context for the
 * rule checks. Each field becomes a named value and a translated row decoded through the context's
 * legacy encoding. The description, originator, date and time also become parts of the one-line
 * summary. Fields past the end of a short chunk are left out, as the size checks on the buffer go
 * in order.
 */
#include "analysis/metadata/BextChunk.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "analysis/common/LittleEndian.h"
#include "analysis/common/NumberText.h"
#include "analysis/common/SummaryBuilder.h"
#include "analysis/common/TextDecoding.h"
#include "analysis/metadata/MetadataText.h"
#include "core/Translation.h"

namespace sondrel {

namespace {

// The coding history is read up to here: many rows, each a line.
constexpr std::size_t kMaxHistory = 16 * 1024;
// Lines past the 256th are dropped, which bounds the rows a long history adds.
constexpr std::size_t kMaxHistoryRows = 256;

std::string HistoryText(const std::vector<std::uint8_t>& b) {
    std::string history;
    // The history starts at byte 602 and stops at the first NUL or at the end of what was read. A
    // chunk no longer than its fixed part gives an empty history.
    for (std::size_t i = bext::kHistory; i < b.size() && b[i] != 0; ++i) history += static_cast<char>(b[i]);
    return history;
}

std::vector<std::string> HistoryLines(const std::string& history) {
    std::vector<std::string> lines;
    std::string line;
    // Closes the current line. Empty ones are skipped, so CR LF, LF CR and blank lines add no row.
    auto end = [&] {
        if (!line.empty() && lines.size() < kMaxHistoryRows) lines.push_back(line);
        line.clear();
    };
    for (const char c : history) {
        if (c == '\r' || c == '\n') end();
        else line += c;
    }
    end();
    return lines;
}

struct TLoudness {
    const char* Name;
    const char* Label;
    const char* Unit;
};
// The order follows the five 2-byte slots from kLoudness.At: entry i is read at kLoudness.At + 2 ×
// i.
constexpr TLoudness kLoudness[] = {
    {"loudness_value", N_("loudness value"), "LUFS"},
    {"loudness_range", N_("loudness range"), "LU"},
    {"max_true_peak_level", N_("max true peak level"), "dBTP"},
    {"max_momentary_loudness", N_("max momentary loudness"), "LUFS"},
    {"max_short_term_loudness", N_("max short-term loudness"), "LUFS"},
};

}  // namespace

std::string LoudnessText(std::uint16_t raw) {
    if (raw == 0x7FFF) return "";
    // The raw value is taken as signed two's complement: 0xF704 gives -2300.
    const int value = static_cast<std::int16_t>(raw);
    char text[16];
    // Sign and magnitude are printed apart so that small negatives keep their sign: -2300 gives
    // "-23.00", and -50 gives "-0.50" where signed division alone would print 0.
    std::snprintf(text, sizeof text, "%s%d.%02d", value < 0 ? "-" : "", std::abs(value) / 100, std::abs(value) % 100);
    return text;
}

TChunkSummary SummarizeBext(TChunkBody& body, TMetadataContext& context) {
    const auto b = body.Bytes(0, bext::kHistory + kMaxHistory);
    const std::string history = HistoryText(b);
    // Only the first bext chunk fills the context; a later one is still summarized but leaves the
    // stored values alone.
    if (!context.HasBext) {
        context.HasBext = true;
        context.BextBytes = b;
        context.BextHistory = history;
    }
    TSummaryBuilder s;
    const std::string description = FixedText(b, bext::kDescription.At, bext::kDescription.Width),
                      originator = FixedText(b, bext::kOriginator.At, bext::kOriginator.Width),
                      reference = FixedText(b, bext::kReference.At, bext::kReference.Width),
                      date = FixedText(b, bext::kDate.At, bext::kDate.Width),
                      time = FixedText(b, bext::kTime.At, bext::kTime.Width);
    // The named fields keep the raw bytes; only the rows are decoded with the legacy encoding.
    auto shown = [&](const std::string& bytes) { return DecodeText(bytes, "", context.LegacyEncoding).Text; };
    s.Text("description", description).Text("originator", originator).Text("originator_reference", reference);
    s.Text("origination_date", date).Text("origination_time", time);
    s.Part(Quoted(description));
    if (!originator.empty()) s.Part(Fill(Tr("by {originator}"), {{"originator", Quoted(originator)}}));
    s.Part(date.empty() && time.empty() ? "" : date + " " + time);
    s.Row(Tr("description"), shown(description)).Row(Tr("originator"), shown(originator));
    s.Row(Tr("originator reference"), shown(reference)).Row(Tr("origination date"), shown(date));
    s.Row(Tr("origination time"), shown(time));
    if (b.size() >= bext::kTimeReference.At + bext::kTimeReference.Width) {
        const std::uint64_t samples = ReadUInt64LE(&b[bext::kTimeReference.At]);
        if (!context.BextTimeReference) context.BextTimeReference = samples;
        // When ClockTime gives no text, both the summary part and the row fall back to the bare
        // sample count.
        const std::string clock = ClockTime(samples, context.SampleRate), count = Grouped(samples);
        s.Number("time_reference", samples,
                 clock.empty() ? Fill(Tr("time reference {samples}"), {{"samples", count}})
                               : Fill(Tr("time reference {samples} ({time})"), {{"samples", count}, {"time", clock}}));
        if (!clock.empty()) s.Text("time_reference_time", clock);
        // "samples" even for one: the row has always read so.
        s.Row(Tr("time reference"), clock.empty()
                                        ? Fill(Tr("{count} samples"), {{"count", count}})
                                        : Fill(Tr("{count} samples ({time})"), {{"count", count}, {"time", clock}}));
    }
    // A chunk too short for the version ends here, with no UMID, loudness or history.
    if (b.size() < bext::kVersion.At + bext::kVersion.Width) return s.Take();
    const std::uint16_t version = ReadUInt16LE(&b[bext::kVersion.At]);
    s.Number("version", version, Fill(Tr("version {version}"), {{"version", Grouped(version)}}))
        .Row(Tr("version"), Grouped(version));
    if (b.size() >= bext::kUmid.At + bext::kUmid.Width) {
        // A basic UMID is 32 bytes, an extended one 64; all zero is none.
        const auto first = b.begin() + bext::kUmid.At;
        // Bytes 32 to 63 decide the length: any nonzero byte there makes the UMID extended and all
        // 64 bytes are shown; otherwise only the first 32 are shown.
        const bool extended = std::any_of(first + 32, first + 64, [](std::uint8_t x) { return x != 0; });
        const bool any = extended || std::any_of(first, first + 32, [](std::uint8_t x) { return x != 0; });
        const std::string umid = any ? HexString(&b[bext::kUmid.At], extended ? 64 : 32) : "";
        if (any) s.Text("umid", umid);
        s.Row("UMID", any ? umid : std::string(Tr("none")));
    }
    // Loudness is read only from version 2 on. An unset value (0x7FFF) is recorded as null and
    // shown as not set.
    if (version >= 2 && b.size() >= bext::kLoudness.At + bext::kLoudness.Width) {
        for (std::size_t i = 0; i < std::size(kLoudness); ++i) {
            const std::string value = LoudnessText(ReadUInt16LE(&b[bext::kLoudness.At + 2 * i]));
            if (value.empty()) s.Null(kLoudness[i].Name);
            else s.Decimal(kLoudness[i].Name, value);
            s.Row(Tr(kLoudness[i].Label), value.empty() ? std::string(Tr("not set")) : value + " " + kLoudness[i].Unit);
        }
    }
    // History rows need bytes past the fixed part. Each decoded line becomes its own row and one
    // entry of the coding_history list.
    if (b.size() > bext::kHistory) {
        std::vector<std::string> decoded;
        for (const std::string& line : HistoryLines(history)) {
            decoded.push_back(shown(line));
            s.Row(Tr("coding history"), decoded.back());
        }
        s.Texts("coding_history", std::move(decoded));
    }
    return s.Take();
}

}  // namespace sondrel
