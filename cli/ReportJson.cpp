/*
 * Turns one TAnalysis into a single-line JSON object with TJsonObject: the header block, the data
 * chunk's id and size and the playing time as nested objects, then the locations, derived sizes,
 * both checks and the report lines as an array. ErrorJson gives the short object for a file that
 * failed.
 */
#include "cli/ReportJson.h"

#include "cli/JsonWriter.h"

namespace sondrel {

namespace {

// Copies id.size() bytes without stopping at a NUL, so an id holding zero bytes keeps its full
// length.
std::string IdBytes(const TChunkId& id) { return {reinterpret_cast<const char*>(id.data()), id.size()}; }

std::string BlockJson(const THeaderBlock& b) {
    // Ids are given whole, all four bytes, NULs included; the report lines show their text.
    return TJsonObject()
        .Add("RiffId", IdBytes(b.RiffId))
        .Add("RiffSize", std::int64_t{b.RiffSize})
        .Add("WaveId", IdBytes(b.WaveId))
        .Add("FmtId", IdBytes(b.FmtId))
        .Add("FmtSize", std::int64_t{b.FmtSize})
        .Add("FormatId", std::int64_t{b.FormatId})
        .Add("Channels", std::int64_t{b.Channels})
        .Add("SamplingRate", std::int64_t{b.SamplingRate})
        .Add("Speed", std::int64_t{b.Speed})
        .Add("BlockAlign", std::int64_t{b.BlockAlign})
        .Add("BitsPerSample", std::int64_t{b.BitsPerSample})
        .Text();
}

std::string LinesJson(const TReportLines& lines) {
    std::string json = "[";
    for (const std::string& line : lines) {
        // A comma only once more than the opening bracket is there, so an empty list gives [].
        if (json.size() > 1) json += ',';
        json += JsonString(line);
    }
    return json + "]";
}

}  // namespace

std::string AnalysisJson(const std::string& path, const TAnalysis& a) {
    // The braces forbid a narrowing conversion, so each field's type fits std::int64_t; one that
    // did not would fail to compile.
    const std::string data =
        TJsonObject().Add("Id", IdBytes(a.Info.Data.Id)).Add("Size", std::int64_t{a.Info.Data.Size}).Text();
    const std::string time = TJsonObject()
                                 .Add("Hours", std::int64_t{a.Time.Hours})
                                 .Add("Minutes", std::int64_t{a.Time.Minutes})
                                 .Add("Seconds", std::int64_t{a.Time.Seconds})
                                 .Add("Frames", std::int64_t{a.Time.Frames})
                                 .Text();
    return TJsonObject()
        .AddFileName("file", path)
        .AddRaw("Block", BlockJson(a.Info.Block))
        .AddRaw("Data", data)
        .Add("DataLoc", std::int64_t{a.Info.DataLoc})
        .Add("FileSize", std::int64_t{a.Info.FileSize})
        .Add("HeaderSize", std::int64_t{a.Sizes.HeaderSize})
        .Add("MatsubiSize", std::int64_t{a.Sizes.MatsubiSize})
        .Add("RiffDiff", std::int64_t{a.Sizes.RiffDiff})
        .AddRaw("PlayTime", time)
        .Add("RiffSizeOK", a.Sizes.RiffSizeOK)
        .Add("DataSizeOK", a.Sizes.DataSizeOK)
        .AddRaw("lines", LinesJson(a.Lines))
        .Text();
}

// Only path goes through AddFileName, as in AnalysisJson, so a file name is written the same way
// in both objects.
std::string ErrorJson(const std::string& path, const std::string& kind, const std::string& message) {
    return TJsonObject().AddFileName("file", path).Add("kind", kind).Add("error", message).Text();
}

}  // namespace sondrel
