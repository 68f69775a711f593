/*
 * Summarizes the smpl, inst and acid chunk bodies into a TSummaryBuilder's fields, text parts and
 * rows, reading all values little-endian. A body too short for its fixed fields gives an empty
 * summary, except that a short smpl chunk can still report its loop count. smpl loop records are
 * decoded up to the least of the declared count, the records the body holds and a fixed cap, each
 * one also kept as a record in "loop_list". NoteName is shared by all three summaries.
 */
#include "analysis/SamplerChunk.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdio>

#include "analysis/LittleEndian.h"
#include "analysis/MetadataText.h"
#include "analysis/NumberText.h"
#include "analysis/SummaryBuilder.h"

namespace sondrel {

namespace {

// Each smpl loop record is six 32-bit fields: cue id, type, start, end, fraction and play count.
constexpr std::size_t kLoopSize = 24;
// No more than this many loops are decoded, however many the chunk declares or holds.
constexpr std::size_t kMaxLoops = 1024;

// Adds the note's name only for 0 to 127, so 60 gives "60 (C4)" and 200 gives "200".
std::string NoteText(std::uint32_t note) {
    const std::string name = NoteName(note);
    return std::to_string(note) + (name.empty() ? "" : " (" + name + ")");
}

const char* LoopType(std::uint32_t type) {
    switch (type) {
        case 0: return "forward";
        case 1: return "alternating";
        case 2: return "backward";
    }
    // Types 3 to 31 are unknown, and 32 and up are told as the sampler's own.
    return type >= 32 ? "the sampler's own" : "unknown";
}

std::string Fixed(double value, int digits) {
    // An infinite or NaN value gives empty text, which SummarizeAcid turns into a null tempo.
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
    // The top byte is cast to a signed char, so 0xFF hours print as -1; 0x01020304 gives
    // 01:02:03:04.
    std::snprintf(text, sizeof text, "%02d:%02u:%02u:%02u", static_cast<int>(static_cast<std::int8_t>(offset >> 24)),
                  (offset >> 16) & 0xFFu, (offset >> 8) & 0xFFu, offset & 0xFFu);
    return text;
}

}  // namespace

std::string NoteName(std::uint32_t note) {
    static const char* const kNames[] = {"C", "C#", "D", "D#", "E", "F", "F#", "G", "G#", "A", "A#", "B"};
    // Only MIDI note numbers get a name: 0 is C-1, 60 is C4 and 127 is G9.
    if (note > 127) return "";
    return kNames[note % 12] + std::to_string(static_cast<int>(note / 12) - 1);
}

TChunkSummary SummarizeSmpl(TChunkBody& body, const TMetadataContext& context) {
    const auto head = body.Bytes(0, 36);
    // With fewer than 36 bytes, at least 32 are needed to read the loop count at offset 28; fewer
    // give an empty summary.
    if (head.size() < 36) {
        // A smpl chunk too short for its fields: the loops' count alone where it is there.
        if (head.size() < 32) return {};
        const std::uint32_t n = ReadUInt32LE(&head[28]);
        return TSummaryBuilder().Number("loops", n, Grouped(n) + (n == 1 ? " loop" : " loops")).Take();
    }
    // The nine fields are 32-bit values at offsets 0, 4, 8 and so on up to 32.
    const std::uint32_t manufacturer = ReadUInt32LE(&head[0]), product = ReadUInt32LE(&head[4]),
                        period = ReadUInt32LE(&head[8]), note = ReadUInt32LE(&head[12]),
                        fraction = ReadUInt32LE(&head[16]), format = ReadUInt32LE(&head[20]),
                        offset = ReadUInt32LE(&head[24]), loops = ReadUInt32LE(&head[28]),
                        samplerData = ReadUInt32LE(&head[32]);
    TSummaryBuilder s;
    s.Field("manufacturer", manufacturer).Field("product", product).Field("sample_period", period);
    s.Field("unity_note", note).Text("unity_note_name", NoteName(note)).Decimal("pitch_fraction_cents", Cents(fraction));
    s.Field("smpte_format", format).Text("smpte_offset", SmpteText(offset)).Field("sampler_data", samplerData);
    s.Part("unity note " + NoteText(note));
    s.Number("loops", loops, Grouped(loops) + (loops == 1 ? " loop" : " loops"));
    s.Row("manufacturer", std::to_string(manufacturer)).Row("product", std::to_string(product));
    s.Row("sample period", Grouped(period) + " ns").Row("unity note", NoteText(note));
    s.Row("pitch fraction", Cents(fraction) + " cents");
    // An SMPTE format of 0 reads as no format, and any other value reads as frames per second.
    s.Row("SMPTE", (format ? std::to_string(format) + " fps" : std::string("no format")) + ", offset " + SmpteText(offset));
    // Counts the whole 24-byte loop records held after the 36-byte head, so a trailing part record
    // is not counted.
    const std::uint64_t held = (body.Available() - 36) / kLoopSize;
    // Takes the least of the three counts: 5,000 declared loops with 2,000 held give 1,024 shown.
    const std::size_t shown = static_cast<std::size_t>(std::min<std::uint64_t>({std::uint64_t{loops}, held, std::uint64_t{kMaxLoops}}));
    const auto b = body.Bytes(36, shown * kLoopSize);
    std::vector<std::vector<TSummaryField>> records;
    // The size check stops the loop early if Bytes returned fewer bytes than asked.
    for (std::size_t i = 0; i < shown && (i + 1) * kLoopSize <= b.size(); ++i) {
        const std::uint8_t* p = &b[i * kLoopSize];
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
        // Loop rows are numbered from 1, the positions are given in samples and time at the
        // context's rate, and a play count of 0 reads as forever.
        s.Row("loop " + std::to_string(i + 1),
              std::string(LoopType(type)) + " " + SamplesAndTime(start, context.SampleRate) + " to " +
                  SamplesAndTime(end, context.SampleRate) + ", fraction " + Cents(loopFraction) + ", " +
                  (count == 0 ? std::string("forever") : Grouped(count) + (count == 1 ? " time" : " times")));
    }
    // Only a declared count above the records held is told; loops left out by the cap alone are
    // not.
    if (held < loops) s.Part("the chunk holds " + Grouped(held));
    s.Records("loop_list", std::move(records));
    return s.Take();
}

// An inst body needs 7 bytes: unity note, fine tune, gain, low and high note, then low and high
// velocity.
TChunkSummary SummarizeInst(TChunkBody& body) {
    const auto b = body.Bytes(0, 7);
    if (b.size() < 7) return {};
    // Fine tune and gain are signed bytes, so 0xFF reads as -1.
    const int fine = static_cast<std::int8_t>(b[1]), gain = static_cast<std::int8_t>(b[2]);
    TSummaryBuilder s;
    s.Field("note", b[0]).Text("note_name", NoteName(b[0]));
    s.Decimal("fine_tune_cents", std::to_string(fine)).Decimal("gain_db", std::to_string(gain));
    s.Field("low_note", b[3]).Field("high_note", b[4]).Field("low_velocity", b[5]).Field("high_velocity", b[6]);
    s.Part("note " + NoteText(b[0])).Part(std::to_string(fine) + " cents").Part(std::to_string(gain) + " dB");
    s.Row("keys", NoteText(b[3]) + " to " + NoteText(b[4]));
    s.Row("velocities", std::to_string(b[5]) + " to " + std::to_string(b[6]));
    return s.Take();
}

TChunkSummary SummarizeAcid(TChunkBody& body) {
    const auto b = body.Bytes(0, 24);
    // Offsets 8 and 10 are not read, and every other field has a fixed place in the 24 bytes.
    if (b.size() < 24) return {};
    const std::uint32_t flags = ReadUInt32LE(&b[0]);
    const std::uint16_t root = ReadUInt16LE(&b[4]);
    const std::uint32_t beats = ReadUInt32LE(&b[12]);
    const std::uint16_t denominator = ReadUInt16LE(&b[16]), numerator = ReadUInt16LE(&b[18]);
    // The tempo's four bytes are taken as an IEEE float, not as an integer.
    const float tempo = std::bit_cast<float>(ReadUInt32LE(&b[20]));
    // Flag bit 0 chooses one-shot over loop, and bit 1 says the root note is set; bits 2 and 3
    // give the stretch and disk-based rows.
    const bool oneShot = flags & 1;
    const std::string bpm = Fixed(tempo, 3);
    TSummaryBuilder s;
    s.Field("flags", flags).Text("kind", oneShot ? "one-shot" : "loop").Field("root_note", root);
    s.Text("root_note_name", NoteName(root)).Field("beats", beats);
    s.Field("meter_numerator", numerator).Field("meter_denominator", denominator);
    if (bpm.empty()) s.Null("tempo");
    else s.Decimal("tempo", bpm);
    s.Part(oneShot ? "one-shot" : "loop");
    // The root note appears in the summary line only when flag bit 1 is set.
    if (flags & 2) s.Part("root note " + NoteText(root));
    s.Part(Grouped(beats) + (beats == 1 ? " beat" : " beats"));
    // The meter is written numerator first, although the denominator is stored first, at 16.
    s.Part(std::to_string(numerator) + "/" + std::to_string(denominator));
    if (!bpm.empty()) s.Part(bpm + " BPM");
    s.Row("root note", (flags & 2) ? NoteText(root) : "not set");
    s.Row("stretch", flags & 4 ? "yes" : "no").Row("disk based", flags & 8 ? "yes" : "no");
    return s.Take();
}

}  // namespace sondrel
