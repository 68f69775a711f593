#include "ui/BytePane.h"

#include <algorithm>

#include "analysis/common/HexDump.h"
#include "analysis/common/LittleEndian.h"
#include "analysis/common/NumberText.h"
#include "analysis/common/TerminalEscape.h"
#include "analysis/report/ReportFields.h"
#include "framework/NarrowFill.h"
#include "ui/Captions.h"

using namespace sondrel;

namespace {

TMarkStyle StyleOf(int tag) { return tag == 0 ? TMarkStyle::Highlight : TMarkStyle::Accent; }

// Appends a dump, its spans as marks on the lines they fall on.
void AddDump(TPaneText& pane, const THexDump& dump) {
    const int first = static_cast<int>(pane.Lines.size());
    pane.Lines.insert(pane.Lines.end(), dump.Lines.begin(), dump.Lines.end());
    for (const THexSpan& span : dump.Spans)
        pane.Marks.push_back({first + span.Line, span.Column, span.Length, StyleOf(span.Tag)});
}

// A line of parts, each marked in its style or not at all.
struct TPart {
    std::string Text;
    int Tag = -1;  // -1: no mark
};
void AddLine(TPaneText& pane, const std::vector<TPart>& parts) {
    std::string line;
    for (const TPart& part : parts) {
        if (part.Tag >= 0 && !part.Text.empty())
            pane.Marks.push_back({static_cast<int>(pane.Lines.size()), static_cast<int>(line.size()),
                                  static_cast<int>(part.Text.size()), StyleOf(part.Tag)});
        line += part.Text;
    }
    pane.Lines.push_back(std::move(line));
}

std::string Span(std::uint64_t from, std::uint64_t count) { return Grouped(from) + "-" + Grouped(from + count - 1); }

}  // namespace

TPaneText ChunkBytesText(const TChunkNode& Chunk) {
    TPaneText pane;
    const std::size_t header = Chunk.HeaderSize;
    const bool wave64 = Chunk.Wave64;
    const std::string id = EscapeForTerminal(Chunk.Id);
    const std::size_t shown = Chunk.Preview.size() > header ? Chunk.Preview.size() - header : 0;
    const char* heading = captions::kChunkWhole;
    if (Chunk.Preview.empty()) heading = captions::kChunkNotKept;
    else if (Chunk.Size == 0) heading = captions::kChunkNoBody;
    else if (Chunk.Held < Chunk.Size) heading = captions::kChunkCut;
    else if (shown < Chunk.Size) heading = captions::kChunkFirst;
    // The pane's lines are narrow: the words in the code page, the id's bytes as they are.
    AddLine(pane, {{NarrowFill(Tr(heading), {{"id", id},
                                             {"offset", Grouped(Chunk.Offset)},
                                             {"header", Grouped(header)},
                                             {"size", NarrowFill(ByteCount(Chunk.Size))},
                                             {"held", Grouped(Chunk.Held)},
                                             {"shown", Grouped(shown)},
                                             {"count", Grouped(kPreviewChunks)}})}});

    // The id, then the size; a list's type after its header.
    const std::size_t idLength = wave64 ? 16 : 4, sizeLength = wave64 ? 8 : 4;
    // Told apart from the size taken where the header's bytes are shown below.
    const std::string declared = Grouped(Chunk.Preview.size() >= header ? Chunk.Declared : Chunk.Size);
    const std::string idText = NarrowFill(Tr(wave64 ? captions::kGuidField : captions::kIdField),
                                          {{"bytes", Span(Chunk.Offset, idLength)}, {"id", id}});
    // A Wave64 size counts its own header, and an RF64 size may stand for ds64's.
    const bool taken = declared != Grouped(Chunk.Size);
    const std::string sizeText = NarrowFill(
        Tr(taken ? captions::kSizeTaken : captions::kSizeField),
        {{"bytes", Span(Chunk.Offset + idLength, sizeLength)}, {"declared", declared}, {"size", Grouped(Chunk.Size)}});
    AddLine(pane, {{idText, 0}, {"  "}, {sizeText, 1}});
    std::vector<THexRange> marks{{0, idLength, 0}, {idLength, sizeLength, 1}};
    const std::size_t typeLength = Chunk.ListType.empty() ? 0 : wave64 ? 16 : 4;
    if (typeLength) {
        AddLine(pane, {{NarrowFill(Tr(captions::kListTypeField), {{"bytes", Span(Chunk.Offset + header, typeLength)},
                                                                  {"type", EscapeForTerminal(Chunk.ListType)}}),
                        0}});
        marks.push_back({header, typeLength, 0});
    }
    if (Chunk.Preview.empty()) return pane;
    pane.Lines.emplace_back();
    const std::uint64_t last = Chunk.Offset + Chunk.Preview.size() - 1;
    AddDump(pane, HexDump(Chunk.Offset, Chunk.Preview, marks, HexOffsetDigits(last)));
    return pane;
}

TPaneText ReportReadingText(const TAnalysis& Report) {
    TPaneText pane;
    const std::vector<TFieldReading> readings = ReadReportFields(Report);
    AddLine(pane, {{NarrowFill(Tr(captions::kReadingHeading), {{"loc", std::to_string(Report.Info.DataLoc)}})}});
    const THeaderBytes& bytes = Report.Bytes;

    // Neighbouring fields in different styles, in the dumps and in the words below them.
    std::vector<THexRange> block, data;
    std::vector<int> tags(readings.size(), -1);
    int next = 0;
    for (std::size_t i = 0; i < readings.size(); ++i) {
        const TReportField& field = *readings[i].Field;
        if (field.Source != TFieldSource::Block && field.Source != TFieldSource::DataHeader) continue;
        tags[i] = next;
        next = 1 - next;
        (field.Source == TFieldSource::Block ? block : data)
            .push_back({static_cast<std::size_t>(field.Offset), static_cast<std::size_t>(field.Length), tags[i]});
    }
    const std::uint64_t dataAt = Report.DataOffset >= 0 ? static_cast<std::uint64_t>(Report.DataOffset)
                                                        : static_cast<std::uint32_t>(Report.Info.DataLoc);
    const int digits = HexOffsetDigits(dataAt + TChunkHeader::Length - 1);
    pane.Lines.emplace_back();
    AddDump(pane, HexDump(0, {bytes.Block.begin(), bytes.Block.end()}, block, digits));
    AddDump(pane, HexDump(dataAt, {bytes.Data.begin(), bytes.Data.end()}, data, digits));

    for (std::size_t i = 0; i < readings.size(); ++i) {
        const TFieldReading& reading = readings[i];
        pane.Lines.emplace_back();
        AddLine(pane, {{NarrowFill(Tr(captions::kReadingLine), {{"line", std::to_string(reading.Field->Line)},
                                                                {"text", EscapeForTerminal(reading.Line)}})}});
        // The field's words: Tr finds them when the table of fields marks them for the catalog.
        AddLine(pane, {{"  "}, {NarrowFill(Tr(reading.Field->Name))}});
        // The bytes and their hex in the field's mark: what stands before " = ".
        const std::string working = EscapeForTerminal(reading.Working);
        const std::size_t equals = tags[i] >= 0 ? working.find(" = ") : std::string::npos;
        if (equals == std::string::npos) AddLine(pane, {{"  "}, {working}});
        else AddLine(pane, {{"  "}, {working.substr(0, equals), tags[i]}, {working.substr(equals)}});
    }
    return pane;
}

TPaneText BytesHintText() { return {{NarrowFill(Tr(captions::kBytesHint))}, {}}; }
