/*
 * Explains each report line by where it came from. EnglishFields holds the table of twenty fields,
 * ReportFields hands out it or a translated copy, and ReadReportFields walks that table over one
 * analysis. For each field it pairs the report line with its bytes from THeaderBytes and their
 * file offset, or with the working of a derived line, which Derived recomputes from the analysis's
 * header, sizes and playing time. Values of read bytes are worked out again from the copied bytes
 * themselves.
 */
#include "analysis/report/ReportFields.h"

#include <algorithm>

#include "analysis/common/Int32.h"
#include "analysis/common/LittleEndian.h"
#include "core/Translation.h"

namespace sondrel {

namespace {

using S = TFieldSource;
using T = TFieldType;

// Takes 64 bits so that signed 32-bit values and unsigned file offsets both print.
std::string Num(std::int64_t value) { return std::to_string(value); }

// Upper-case digit pairs with one space between bytes; no bytes give an empty string.
std::string Hex(const std::vector<std::uint8_t>& bytes) {
    static const char digits[] = "0123456789ABCDEF";
    std::string text;
    for (const std::uint8_t byte : bytes) {
        if (!text.empty()) text += ' ';
        text += digits[byte >> 4];
        text += digits[byte & 15];
    }
    return text;
}

const char* TypeWords(TFieldType type) {
    switch (type) {
        case T::Id: return Tr("text up to the first NUL");
        case T::Int16: return Tr("16-bit signed, little-endian");
        case T::Int32: return Tr("32-bit signed, little-endian");
        case T::None: break;
    }
    return "";
}

// What the bytes read as, by the same rule the report applies.
std::string Value(const TReportField& field, const std::vector<std::uint8_t>& bytes) {
    // Needs as many bytes as the type reads: ReadReportFields passes exactly the field's Length,
    // which the table sets to 4 for ids and 32-bit numbers and 2 for 16-bit ones.
    switch (field.Type) {
        case T::Id: return "\"" + ChunkIdText(ReadId(bytes.data())) + "\"";
        case T::Int16: return Num(ReadInt16LE(bytes.data()));
        case T::Int32: return Num(ReadInt32LE(bytes.data()));
        case T::None: break;
    }
    return "";
}

// The working of a derived line: the formula, its numbers, and what the report makes of them.
std::string Derived(int line, const TAnalysis& a) {
    const THeaderInfo& info = a.Info;
    const TDerivedSizes& sizes = a.Sizes;
    switch (line) {
        // For data loc 36 this reads "36 + 8 = 44".
        case 16: return Num(info.DataLoc) + " + 8 = " + Num(sizes.HeaderSize);
        case 17:
            // Every number is the one the report printed, wrapped results included.
            return Num(info.FileSize) + " - " + Num(sizes.HeaderSize) + " - " + Num(info.Data.Size) + " = " +
                   Num(sizes.MatsubiSize);
        case 18: {
            // Truncated toward zero and wrapped to 32 bits, as the playing time is worked out.
            const std::int32_t frames = Low32(std::int64_t{info.Data.Size} / info.Block.BlockAlign);
            // The whole seconds before hours and minutes are split off, with the divisor held at 1
            // or more. At 44100 a second, 100000 frames leave 11800 over and give 2 s.
            const std::int32_t seconds = Low32(std::int64_t{frames - a.Time.Frames} /
                                               std::max<std::int32_t>(info.Block.SamplingRate, 1));
            // What follows the last " = " is the report's own line, never translated.
            return Fill(
                Tr("{size} / {align} = {frames} frames; at {rate} a second, {seconds} s and {over} frames = {time}"),
                {{"size", Num(info.Data.Size)},
                 {"align", Num(info.Block.BlockAlign)},
                 {"frames", Num(frames)},
                 {"rate", Num(info.Block.SamplingRate)},
                 {"seconds", Num(seconds)},
                 {"over", Num(a.Time.Frames)},
                 {"time", Num(a.Time.Hours) + "H " + Num(a.Time.Minutes) + "M " + Num(a.Time.Seconds) + "S " +
                              Num(a.Time.Frames)}});
        }
        // OK and NG are the report's words, as its lines print them.
        case 19:
            // The OK line is built without Tr; only the NG form is translated around the report's
            // word.
            if (sizes.RiffSizeOK)
                return Num(info.FileSize) + " - " + Num(info.Block.RiffSize) + " = " + Num(sizes.RiffDiff) + ": OK";
            return Fill(Tr("{file} - {riff} = {difference}, not 8: NG"), {{"file", Num(info.FileSize)},
                                                                          {"riff", Num(info.Block.RiffSize)},
                                                                          {"difference", Num(sizes.RiffDiff)}});
        case 20: {
            // The same subtraction DataSizeOK was tested against, so the rest shown always matches
            // the verdict.
            const std::int32_t rest = WrapSub(info.FileSize, sizes.HeaderSize);
            if (sizes.DataSizeOK)
                return Fill(Tr("{file} - {header} = {rest}, the data size: OK"),
                            {{"file", Num(info.FileSize)}, {"header", Num(sizes.HeaderSize)}, {"rest", Num(rest)}});
            return Fill(Tr("{file} - {header} = {rest}, not the data size {size}: NG"),
                        {{"file", Num(info.FileSize)},
                         {"header", Num(sizes.HeaderSize)},
                         {"rest", Num(rest)},
                         {"size", Num(info.Data.Size)}});
        }
        default: break;
    }
    // Lines outside 16 to 20 have no working of their own.
    return "";
}

}  // namespace

namespace {

// The names and formulas in English; ReportFields gives them in the user's language.
std::vector<TReportField> EnglishFields() {
    // Each row gives line, name, source, offset, length, type, formula and the lines the formula
    // takes; N_ leaves the text as it is for Tr to translate in ReportFields. Block offsets run
    // through the first 36 bytes without a gap, from the RIFF id at 0 to the bits per sample at
    // 34; the data header's are counted from the data loc.
    return {
        {1, N_("the RIFF id"), S::Block, 0, 4, T::Id, "", {}},
        {2, N_("the RIFF size: the bytes after the first 8"), S::Block, 4, 4, T::Int32, "", {}},
        {3, N_("the form type"), S::Block, 8, 4, T::Id, "", {}},
        {4, N_("the format chunk's id"), S::Block, 12, 4, T::Id, "", {}},
        {5, N_("the format chunk's size"), S::Block, 16, 4, T::Int32, "", {}},
        {6, N_("the format id (1: PCM)"), S::Block, 20, 2, T::Int16, "", {}},
        {7, N_("the number of channels"), S::Block, 22, 2, T::Int16, "", {}},
        {8, N_("the sampling rate"), S::Block, 24, 4, T::Int32, "", {}},
        {9, N_("the bytes per second"), S::Block, 28, 4, T::Int32, "", {}},
        {10, N_("the block size: the bytes of one frame"), S::Block, 32, 2, T::Int16, "", {}},
        {11, N_("the bits per sample"), S::Block, 34, 2, T::Int16, "", {}},
        {12, N_("the data chunk's id"), S::DataHeader, 0, 4, T::Id, "", {}},
        {13, N_("the data size"), S::DataHeader, 4, 4, T::Int32, "", {}},
        {14,
         N_("the file size"),
         S::FileLength,
         0,
         0,
         T::None,
         N_("the file's length in bytes, its low 32 bits read as signed"),
         {}},
        {15, N_("the data loc"), S::DataSearch, 0, 0, T::None, N_("the first \"data\" at or after offset 36"), {}},
        {16, N_("the header size: the bytes before the audio"), S::Derived, 0, 0, T::None, N_("data loc + 8"), {15}},
        {17,
         N_("the bytes after the data chunk"),
         S::Derived,
         0,
         0,
         T::None,
         N_("file size - header size - data size"),
         {14, 16, 13}},
        {18,
         N_("the playing time: whole frames, then hours, minutes and seconds at the sampling rate, and the "
            "frames over"),
         S::Derived,
         0,
         0,
         T::None,
         N_("data size / block size"),
         {13, 10, 8}},
        {19,
         N_("the RIFF size check: OK when file size - RIFF size is 8, else NG and the difference"),
         S::Derived,
         0,
         0,
         T::None,
         N_("file size - RIFF size"),
         {14, 2}},
        {20,
         N_("the data size check: OK when file size - header size is the data size, else NG"),
         S::Derived,
         0,
         0,
         T::None,
         N_("file size - header size"),
         {14, 16, 13}},
    };
}

}  // namespace

const std::vector<TReportField>& ReportFields() {
    // Built on the first call and kept for the program's life, so the Field pointers in every
    // reading stay valid.
    static const std::vector<TReportField> english = EnglishFields();
    if (!Translating()) return english;
    // Translated once: the language is chosen at start, before any table is read.
    static const std::vector<TReportField> translated = [] {
        // Copies the English rows and replaces only Name and How; lines, offsets, types and From
        // stay as they are.
        std::vector<TReportField> fields = english;
        for (TReportField& field : fields) {
            field.Name = Tr(field.Name);
            field.How = Tr(field.How);
        }
        return fields;
    }();
    return translated;
}

std::vector<TFieldReading> ReadReportFields(const TAnalysis& Analysis) {
    std::vector<TFieldReading> readings;
    const THeaderBytes& bytes = Analysis.Bytes;
    // The true offset of "data", of which the report's data loc is the low 32 bits.
    const std::uint64_t dataAt = Analysis.DataOffset >= 0 ? static_cast<std::uint64_t>(Analysis.DataOffset)
                                                          : static_cast<std::uint32_t>(Analysis.Info.DataLoc);
    for (const TReportField& field : ReportFields()) {
        TFieldReading reading;
        reading.Field = &field;
        const auto index = static_cast<std::size_t>(field.Line - 1);
        if (index < Analysis.Lines.size()) reading.Line = Analysis.Lines[index];
        const auto from = static_cast<std::size_t>(field.Offset), to = from + static_cast<std::size_t>(field.Length);
        switch (field.Source) {
            case S::Block:
            case S::DataHeader: {
                const bool block = field.Source == S::Block;
                const std::uint8_t* first = block ? bytes.Block.data() : bytes.Data.data();
                // The bytes are copied from the held buffers whatever was read into them; PastEnd
                // records a field that runs past the bytes actually held, such as the block size
                // at 32-33 in a file of 33 bytes.
                reading.Bytes.assign(first + from, first + to);
                // Block offsets count from the file's start, data-header ones from the data's true
                // offset: with "data" at 36, the data size's first byte is 40.
                reading.FileOffset = (block ? 0 : dataAt) + from;
                reading.PastEnd = static_cast<int>(to) > (block ? bytes.BlockHeld : bytes.DataHeld);
                const std::string firstAt = Num(static_cast<std::int64_t>(reading.FileOffset)),
                                  lastAt = Num(static_cast<std::int64_t>(reading.FileOffset + field.Length - 1));
                // Three forms: block bytes by offset alone, the data id as standing at the data
                // loc, and later data-header bytes as the data loc plus their offset.
                const std::string where =
                    block ? Fill(Tr("bytes {first}-{last}"), {{"first", firstAt}, {"last", lastAt}})
                    : from == 0
                        ? Fill(Tr("bytes {first}-{last}, at the data loc"), {{"first", firstAt}, {"last", lastAt}})
                        : Fill(Tr("bytes {first}-{last}, the data loc + {offset}"),
                               {{"first", firstAt}, {"last", lastAt}, {"offset", Num(field.Offset)}});
                // The view marks what stands before the first " = ": the bytes and their hex.
                reading.Working = where + ": " + Hex(reading.Bytes) + " = " + Value(field, reading.Bytes) + " (" +
                                  TypeWords(field.Type) + ")";
                // The note goes after the whole working, so the part before the first " = " stays
                // as the view expects.
                if (reading.PastEnd)
                    reading.Working = Fill(Tr("{reading}; past the file's end, read as 0"),
                                           {{"reading", reading.Working}});
                break;
            }
            case S::FileLength: reading.Working = std::string(field.How) + " = " + Num(Analysis.Info.FileSize); break;
            case S::DataSearch: {
                const std::string at = Num(static_cast<std::int64_t>(dataAt));
                // Past 0x7FFFFFFF the true offset no longer fits the signed 32-bit data loc, so
                // both are shown: 2147483648 reads as -2147483648.
                reading.Working =
                    dataAt > 0x7FFFFFFF
                        ? Fill(Tr("{search} begins at {offset}, read as {loc}"),
                               {{"search", field.How}, {"offset", at}, {"loc", Num(Analysis.Info.DataLoc)}})
                        : Fill(Tr("{search} begins at {offset}"), {{"search", field.How}, {"offset", at}});
                break;
            }
            case S::Derived: reading.Working = std::string(field.How) + " = " + Derived(field.Line, Analysis); break;
        }
        // One reading per field, so the readings keep the table's line order.
        readings.push_back(std::move(reading));
    }
    return readings;
}

}  // namespace sondrel
