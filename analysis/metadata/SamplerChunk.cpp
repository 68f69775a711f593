/*
 * Turns the sampler chunks' little-endian fields into summaries. Each Summarize function reads its
 * chunk's fixed head, sends the raw numbers to the JSON fields, and sends readable notes, cents
 * and times to the rows and the line. smpl also reads its 24-byte loop records after the 36-byte
 * head. These are bounded by what the chunk holds and by kMaxLoops, and their positions are shown
 * as times at the context's sample rate. NoteName, LoopType, Cents and SmpteText are the shared
 * translations from numbers to text.
 */
#include "analysis/metadata/SamplerChunk.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdio>

#include "analysis/common/LittleEndian.h"
#include "analysis/common/NumberText.h"
#include "analysis/common/SummaryBuilder.h"
#include "analysis/metadata/MetadataText.h"
#include "core/Translation.h"

namespace sondrel {

namespace {

constexpr std::size_t kLoopSize = 24;
// At most this many loop records are read and shown, whatever the count claims.
constexpr std::size_t kMaxLoops = 1024;

// The number with its name where it has one: 60 gives "60 (C4)", while 200 gives just "200".
std::string NoteText(std::uint32_t note) {
    const std::string name = NoteName(note);
    return std::to_string(note) + (name.empty() ? "" : " (" + name + ")");
}

// In English, as the JSON names it; Tr gives the user's word.
const char* LoopType(std::uint32_t type) {
    // Types 0 to 2 are named; 32 and up belong to the sampler, and 3 to 31 are unknown.
    switch (type) {
        case 0: return N_("forward");
        case 1: return N_("alternating");
        case 2: return N_("backward");
    }
    return type >= 32 ? N_("the sampler's own") : N_("unknown");
}

std::string LoopCount(std::uint32_t loops) {
    return WithCount(TrPlural("{count} loop", "{count} loops", loops), loops);
}

std::string Fixed(double value, int digits) {
    // A NaN or infinite value gives "", which acid turns into a null tempo.
    if (!std::isfinite(value)) return "";
    char text[48];
    std::snprintf(text, sizeof text, "%.*f", digits, value);
    return text;
}

// A fraction of 2^32 as hundredths of a semitone: cents, 0 to 100.
std::string Cents(std::uint32_t fraction) { return Fixed(fraction / 4294967296.0 * 100.0, 2); }

// hh:mm:ss:ff, hours signed (-23 to 23) in the top byte.
std::string SmpteText(std::uint32_t offset) {
    char text[32];
    // The hours byte is read as signed: 0xFF010203 gives "-1:01:02:03".
    std::snprintf(text, sizeof text, "%02d:%02u:%02u:%02u", static_cast<int>(static_cast<std::int8_t>(offset >> 24)),
                  (offset >> 16) & 0xFFu, (offset >> 8) & 0xFFu, offset & 0xFFu);
    return text;
}

}  // namespace

std::string NoteName(std::uint32_t note) {
    static const char* const kNames[] = {"C", "C#", "D", "D#", "E", "F", "F#", "G", "G#", "A", "A#", "B"};
    if (note > 127) return "";
    // Octaves start at -1. 60 is 5 * 12, so it is C in octave 5 - 1 = 4; 127 gives "G9".
    return kNames[note % 12] + std::to_string(static_cast<int>(note / 12) - 1);
}

TChunkSummary SummarizeSmpl(TChunkBody& body, const TMetadataContext& context) {
    const auto head = body.Bytes(0, 36);
    if (head.size() < 36) {
        // A smpl chunk too short for its fields: the loops' count alone where it is there.
        if (head.size() < 32) return {};
        // The loop count sits at offset 28, so 32 bytes are enough for it.
        const std::uint32_t n = ReadUInt32LE(&head[28]);
        return TSummaryBuilder().Number("loops", n, LoopCount(n)).Take();
    }
    // The head's nine 32-bit fields, in order, at 4-byte steps from offset 0 to 32.
    const std::uint32_t manufacturer = ReadUInt32LE(&head[0]), product = ReadUInt32LE(&head[4]),
                        period = ReadUInt32LE(&head[8]), note = ReadUInt32LE(&head[12]),
                        fraction = ReadUInt32LE(&head[16]), format = ReadUInt32LE(&head[20]),
                        offset = ReadUInt32LE(&head[24]), loops = ReadUInt32LE(&head[28]),
                        samplerData = ReadUInt32LE(&head[32]);
    TSummaryBuilder s;
    s.Field("manufacturer", manufacturer).Field("product", product).Field("sample_period", period);
    s.Field("unity_note", note)
        .Text("unity_note_name", NoteName(note))
        .Decimal("pitch_fraction_cents", Cents(fraction));
    s.Field("smpte_format", format).Text("smpte_offset", SmpteText(offset)).Field("sampler_data", samplerData);
    s.Part(Fill(Tr("unity note {note}"), {{"note", NoteText(note)}}));
    s.Number("loops", loops, LoopCount(loops));
    s.Row(Tr("manufacturer"), std::to_string(manufacturer)).Row(Tr("product"), std::to_string(product));
    s.Row(Tr("sample period"), Grouped(period) + " ns").Row(Tr("unity note"), NoteText(note));
    // A fraction of 0x80000000 is half a semitone, shown as "50.00 cents".
    s.Row(Tr("pitch fraction"), Fill(Tr("{cents} cents"), {{"cents", Cents(fraction)}}));
    const std::string smpte = SmpteText(offset);
    // A format of 0 names no frame rate; the offset is shown either way.
    s.Row("SMPTE", format ? Fill(Tr("{fps} fps, offset {offset}"), {{"fps", std::to_string(format)}, {"offset", smpte}})
                          : Fill(Tr("no format, offset {offset}"), {{"offset", smpte}}));
    // Counts the loops the chunk actually holds after its 36-byte head, whatever the count at
    // offset 28 claims: 100 bytes of records hold 4.
    const std::uint64_t held = (body.Available() - 36) / kLoopSize;
    // Takes the least of the claimed count, the held count and kMaxLoops: a count of 10 with 4
    // held shows 4.
    const std::size_t shown = static_cast<std::size_t>(
        std::min<std::uint64_t>({std::uint64_t{loops}, held, std::uint64_t{kMaxLoops}}));
    const auto b = body.Bytes(36, shown * kLoopSize);
    std::vector<std::vector<TSummaryField>> records;
    // The size test also stops the loop when fewer bytes come back than were asked for.
    for (std::size_t i = 0; i < shown && (i + 1) * kLoopSize <= b.size(); ++i) {
        const std::uint8_t* p = &b[i * kLoopSize];
        // Each record holds the cue id at 0, then the type, start, end, fraction and play count at
        // 4-byte steps.
        const std::uint32_t type = ReadUInt32LE(p + 4), start = ReadUInt32LE(p + 8), end = ReadUInt32LE(p + 12),
                            loopFraction = ReadUInt32LE(p + 16), count = ReadUInt32LE(p + 20);
        records.push_back(TRecordBuilder()
                              .Number("cue_id", ReadUInt32LE(p))
                              .Number("type", type)
                              .Text("type_name", LoopType(type))
                              .Number("start", start)
                              .Number("end", end)
                              .Decimal("fraction_cents", Cents(loopFraction))
                              .Number("play_count", count)
                              .Take());
        // A play count of 0 means the loop repeats without end.
        const std::string plays = count == 0 ? std::string(Tr("forever"))
                                             : WithCount(TrPlural("{count} time", "{count} times", count), count);
        // Start and end are sample positions, shown with their times when the sample rate is
        // known.
        s.Row(Fill(Tr("loop {number}"), {{"number", std::to_string(i + 1)}}),
              Fill(Tr("{type} {start} to {end}, fraction {fraction}, {plays}"),
                   {{"type", Tr(LoopType(type))},
                    {"start", SamplesAndTime(start, context.SampleRate)},
                    {"end", SamplesAndTime(end, context.SampleRate)},
                    {"fraction", Cents(loopFraction)},
                    {"plays", plays}}));
    }
    // Only a shortfall is noted; a count cut by kMaxLoops alone adds nothing.
    if (held < loops) s.Part(Fill(Tr("the chunk holds {count}"), {{"count", Grouped(held)}}));
    s.Records("loop_list", std::move(records));
    return s.Take();
}

TChunkSummary SummarizeInst(TChunkBody& body) {
    // Seven bytes: unity note, fine tune and gain, then the low and high notes and the low and
    // high velocities.
    const auto b = body.Bytes(0, 7);
    if (b.size() < 7) return {};
    // Fine tune and gain are signed bytes: 0xF6 gives -10.
    const int fine = static_cast<std::int8_t>(b[1]), gain = static_cast<std::int8_t>(b[2]);
    TSummaryBuilder s;
    s.Field("note", b[0]).Text("note_name", NoteName(b[0]));
    s.Decimal("fine_tune_cents", std::to_string(fine)).Decimal("gain_db", std::to_string(gain));
    s.Field("low_note", b[3]).Field("high_note", b[4]).Field("low_velocity", b[5]).Field("high_velocity", b[6]);
    s.Part(Fill(Tr("note {note}"), {{"note", NoteText(b[0])}}))
        .Part(Fill(Tr("{cents} cents"), {{"cents", std::to_string(fine)}}))
        .Part(std::to_string(gain) + " dB");
    s.Row(Tr("keys"), Fill(Tr("{low} to {high}"), {{"low", NoteText(b[3])}, {"high", NoteText(b[4])}}));
    s.Row(Tr("velocities"),
          Fill(Tr("{low} to {high}"), {{"low", std::to_string(b[5])}, {"high", std::to_string(b[6])}}));
    return s.Take();
}

TChunkSummary SummarizeAcid(TChunkBody& body) {
    // Fields at 0 (flags), 4 (root note), 12 (beats), 16 and 18 (the meter's denominator, then its
    // numerator) and 20 (tempo as a 32-bit float). Bytes 6 to 11 are not read.
    const auto b = body.Bytes(0, 24);
    if (b.size() < 24) return {};
    const std::uint32_t flags = ReadUInt32LE(&b[0]);
    const std::uint16_t root = ReadUInt16LE(&b[4]);
    const std::uint32_t beats = ReadUInt32LE(&b[12]);
    const std::uint16_t denominator = ReadUInt16LE(&b[16]), numerator = ReadUInt16LE(&b[18]);
    const float tempo = std::bit_cast<float>(ReadUInt32LE(&b[20]));
    // Flag values: 1 one-shot, 2 root note set, 4 stretch, 8 disk based.
    const bool oneShot = flags & 1;
    // Three decimals, so 120 BPM shows as "120.000". A NaN tempo gives "" and so a null.
    const std::string bpm = Fixed(tempo, 3);
    TSummaryBuilder s;
    s.Field("flags", flags).Text("kind", oneShot ? "one-shot" : "loop").Field("root_note", root);
    // The root note's name is written whether or not flag 2 is set; a value past 127 gives "".
    s.Text("root_note_name", NoteName(root)).Field("beats", beats);
    s.Field("meter_numerator", numerator).Field("meter_denominator", denominator);
    if (bpm.empty()) s.Null("tempo");
    else s.Decimal("tempo", bpm);
    s.Part(oneShot ? Tr("one-shot") : Tr("loop"));
    if (flags & 2) s.Part(Fill(Tr("root note {note}"), {{"note", NoteText(root)}}));
    s.Part(WithCount(TrPlural("{count} beat", "{count} beats", beats), beats));
    // The meter is shown numerator first, as in 4/4.
    s.Part(std::to_string(numerator) + "/" + std::to_string(denominator));
    if (!bpm.empty()) s.Part(bpm + " BPM");
    s.Row(Tr("root note"), (flags & 2) ? NoteText(root) : std::string(Tr("not set")));
    s.Row(Tr("stretch"), flags & 4 ? Tr("yes") : Tr("no")).Row(Tr("disk based"), flags & 8 ? Tr("yes") : Tr("no"));
    return s.Take();
}

}  // namespace sondrel
