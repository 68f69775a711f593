/*
 * Builds the CSV text: one fixed header row of 32 columns, then a row per file whose first five
 * fields are schema, path, status, kind and message. TRow collects fields through CsvField,
 * counting them so commas fall between fields and runs of empty columns can be added. CsvRow fills
 * the 21 header columns from the analysis while CsvErrorRow leaves them empty; both end with the
 * six chunk-map columns from AddChunks, empty when no counts are given. The static_assert ties
 * these counts to kColumns.
 */
#include "cli/CsvReport.h"

#include <vector>

#include "cli/ReportSchema.h"

namespace sondrel {

namespace {

// The columns, in order; CsvRow and CsvErrorRow give exactly these many fields.
// Laid out by hand: a line for each group of columns.
// clang-format off
constexpr const char* kColumns[] = {
    "schema", "file", "status", "kind", "error",
    "RiffId", "RiffSize", "WaveId", "FmtId", "FmtSize", "FormatId", "Channels", "SamplingRate", "Speed",
    "BlockAlign", "BitsPerSample", "DataId", "DataSize", "DataLoc", "FileSize",
    "HeaderSize", "MatsubiSize", "RiffDiff", "PlayTime", "RiffSizeOK", "DataSizeOK",
    "chunk_errors", "chunk_warnings", "chunk_infos", "finding_codes", "frames", "duration_seconds"};
// clang-format on
constexpr std::size_t kHeaderFields = 21;  // RiffId to RiffSizeOK, DataSizeOK
// The chunk-map columns from chunk_errors to duration_seconds, filled by AddChunks.
constexpr std::size_t kChunkFields = 6;

class TRow {
public:
    TRow& Add(std::string_view text) {
        // Count_ and not Text_ decides the comma, since a first field may be empty text.
        if (Count_++ > 0) Text_ += ',';
        Text_ += CsvField(text);
        return *this;
    }
    TRow& Add(std::int64_t value) { return Add(std::to_string(value)); }
    // Adds count empty fields as commas alone, e.g. Empty(3) after five fields writes ",,," and
    // makes eight fields.
    TRow& Empty(std::size_t count) {
        for (std::size_t i = 0; i < count; ++i)
            if (Count_++ > 0) Text_ += ',';
        return *this;
    }
    // Every row, like the header, ends in CR LF.
    std::string Take() { return Text_ + "\r\n"; }

private:
    std::string Text_;
    std::size_t Count_ = 0;
};

// Ids as the report's lines show them: up to the first NUL, which CSV readers mishandle.
std::string Id(const TChunkId& id) { return ChunkIdText(id); }

const char* Bool(bool value) { return value ? "true" : "false"; }

// Fills the first five columns, the schema number from kReportSchema.
TRow Start(const std::string& path, std::string_view status, std::string_view kind, std::string_view message) {
    TRow row;
    row.Add(std::to_string(kReportSchema)).Add(path).Add(status).Add(kind).Add(message);
    return row;
}

// Six empty fields for null chunks keep each row at the header's width.
void AddChunks(TRow& row, const TChunkCounts* chunks) {
    if (!chunks) {
        row.Empty(kChunkFields);
        return;
    }
    std::string codes;
    // Codes share one field, separated by single spaces: codes A and B give "A B".
    for (const std::string& code : chunks->Codes) codes += (codes.empty() ? "" : " ") + code;
    row.Add(static_cast<std::int64_t>(chunks->Errors))
        .Add(static_cast<std::int64_t>(chunks->Warnings))
        .Add(static_cast<std::int64_t>(chunks->Infos))
        .Add(codes)
        .Add(chunks->Frames)
        .Add(chunks->Duration);
}

}  // namespace

std::string CsvHeader() {
    std::string header;
    // The column names go out unquoted, joined by commas.
    for (const char* column : kColumns) header += (header.empty() ? "" : ",") + std::string(column);
    return header + "\r\n";
}

std::string CsvField(std::string_view text) {
    // Example: a,b becomes "a,b", and say "hi" becomes "say ""hi""" wrapped in one more pair of
    // quotes.
    const bool quote = text.find_first_of(",\"\r\n") != std::string_view::npos ||
                       (!text.empty() && (text.front() == ' ' || text.back() == ' '));
    if (!quote) return std::string(text);
    std::string field = "\"";
    for (const char c : text) {
        if (c == '"') field += '"';
        field += c;
    }
    return field + '"';
}

std::string CsvRow(const std::string& path, const char* status, const TAnalysis& a, const TChunkCounts* chunks) {
    const THeaderBlock& b = a.Info.Block;
    // Kind and error are empty for an analysed file; PlayTime below is the analysis's eighteenth
    // line when there is one, else an empty field.
    TRow row = Start(path, status, "", "");
    // Laid out by hand: the fields by group, as the columns are.
    // clang-format off
    row.Add(Id(b.RiffId)).Add(b.RiffSize).Add(Id(b.WaveId)).Add(Id(b.FmtId)).Add(b.FmtSize).Add(b.FormatId)
        .Add(b.Channels).Add(b.SamplingRate).Add(b.Speed).Add(b.BlockAlign).Add(b.BitsPerSample)
        .Add(Id(a.Info.Data.Id)).Add(a.Info.Data.Size).Add(a.Info.DataLoc).Add(a.Info.FileSize)
        .Add(a.Sizes.HeaderSize).Add(a.Sizes.MatsubiSize).Add(a.Sizes.RiffDiff)
        .Add(a.Lines.size() > 17 ? a.Lines[17] : std::string())
        .Add(Bool(a.Sizes.RiffSizeOK)).Add(Bool(a.Sizes.DataSizeOK));
    // clang-format on
    AddChunks(row, chunks);
    return row.Take();
}

std::string CsvErrorRow(const std::string& path, const std::string& kind, const std::string& message,
                        const TChunkCounts* chunks) {
    TRow row = Start(path, "error", kind, message);
    // Skips all 21 header columns so the chunk columns still line up with the header.
    row.Empty(kHeaderFields);
    AddChunks(row, chunks);
    return row.Take();
}

static_assert(std::size(kColumns) == 5 + kHeaderFields + kChunkFields);

}  // namespace sondrel
