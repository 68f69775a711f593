/*
 * Turns the chunk walk of AnalyzeChunks into output as the walk goes: a sink gets each chunk's
 * header and summary, and after the walk its findings. TTextSink lays out an aligned text map,
 * TJsonSink streams nested JSON arrays into an object the caller has opened, and TCountSink keeps
 * only the totals a CSV row needs. Walk drives one writing sink, turns a thrown Exception into a
 * failed outcome and still writes or closes what was produced; CountChunks does the same with no
 * output. Both writing sinks build text in a string and hand it to the stream once it reaches
 * about 64 KiB.
 */
#include "cli/ChunkReport.h"

#include <algorithm>
#include <optional>
#include <type_traits>
#include <vector>

#include "analysis/map/ChunkMapLayout.h"
#include "cli/JsonWriter.h"
#include "core/FileStream.h"

namespace sondrel {

namespace {

// The first rows are held back until the widest size among them is known, so that the size
// column fits them as the whole map's text would; rows after those take the same widths.
class TTextSink final : public TChunkSink {
public:
    // FileSize_ goes to the layout along with the largest held size; nothing is written until
    // LayOut runs.
    TTextSink(std::ostream& out, std::uint64_t fileSize) : Out_(out), FileSize_(fileSize) {}

    void Chunk(const TChunkHeaderView& chunk, const TChunkSummary& summary) override {
        // Before the layout exists, rows are only copied into Held_, so Buffer_ stays empty; the
        // 4096th row triggers LayOut, which writes all held rows, and later rows go straight to
        // Append.
        if (!Layout_) {
            Held_.push_back({chunk.Depth, chunk.Offset, IdBytes(chunk.Id), chunk.Size, summary.Text, chunk.OutsideRiff,
                             summary.Rows});
            if (Held_.size() == kHeldRows) LayOut();
        } else {
            Append(chunk.Depth, chunk.Offset, IdBytes(chunk.Id), chunk.Size, summary.Text, chunk.OutsideRiff,
                   summary.Rows);
        }
        // Checked after each chunk, so the buffer can pass 64 KiB by one chunk's rows before it is
        // written.
        if (Buffer_.size() >= kFlushAt) Flush();
    }

    // Written with the rows, in one piece.
    void Findings(const std::vector<TFinding>& findings) {
        // The held rows are laid out first, since a short file never fills Held_; the blank line
        // separating map and findings comes only when a heading and rows were written.
        LayOut();
        if (Started_) Buffer_ += '\n';
        if (findings.empty()) Buffer_ += NoFindingsLine() + '\n';
        for (const TFinding& finding : findings)
            for (const std::string& line : FindingLines(finding)) {
                Buffer_ += line;
                Buffer_ += '\n';
            }
        Flush();
    }

    // What was walked before a failure.
    void Flush() {
        // LayOut first, so rows still held are written too; after a failure this is how a walk of
        // fewer than 4096 chunks still shows.
        LayOut();
        Out_ << Buffer_;
        Buffer_.clear();
    }

private:
    // A chunk's row kept whole, with its own copies of id and summary text, until the widths are
    // known.
    struct THeldRow {
        int Depth;
        std::uint64_t Offset;
        std::string Id;
        std::uint64_t Size;
        std::string Summary;
        bool OutsideRiff;
        std::vector<std::string> Rows;
    };

    void LayOut() {
        if (Layout_) return;
        std::uint64_t largest = 0;
        // Example: held sizes 12, 16 and 1000000 give largest 1000000, which goes with the file
        // size to the layout.
        for (const THeldRow& row : Held_) largest = std::max(largest, row.Size);
        Layout_.emplace(FileSize_, largest);
        for (const THeldRow& row : Held_)
            Append(row.Depth, row.Offset, row.Id, row.Size, row.Summary, row.OutsideRiff, row.Rows);
        // Emptied and not just cleared, so the held rows' memory is released; the early return
        // above keeps them from being written twice.
        Held_ = {};
    }

    void Append(int depth, std::uint64_t offset, std::string_view id, std::uint64_t size, std::string_view summary,
                bool outsideRiff, const std::vector<std::string>& rows) {
        // The heading goes out once, before the first row; with no chunks at all none is written.
        if (!Started_) Buffer_ += Layout_->Heading() + '\n';
        Started_ = true;
        Layout_->AppendChunk(Buffer_, depth, offset, id, size, summary, outsideRiff);
        for (const std::string& row : rows) Layout_->AppendRow(Buffer_, row);
    }

    // Few files have more chunks; a wider size after these pushes its own row out of line.
    static constexpr std::size_t kHeldRows = 4096;
    // Buffered text is written to the stream once it reaches this many bytes.
    static constexpr std::size_t kFlushAt = 64 * 1024;
    std::ostream& Out_;
    std::uint64_t FileSize_;
    std::optional<TChunkMapLayout> Layout_;  // once the held rows are written
    std::vector<THeldRow> Held_;
    std::string Buffer_;
    bool Started_ = false;
};

// Decimal text of an integer, used for offsets and sizes in the JSON.
std::string Number(std::uint64_t value) { return std::to_string(value); }

// Declared ahead because RecordJson and FieldJson call each other for record lists.
std::string FieldJson(const TSummaryField& field);

std::string RecordJson(const std::vector<TSummaryField>& fields) {
    std::string json = "{";
    for (const TSummaryField& field : fields) {
        // A comma precedes every member but the first: with only "{" written the size is 1.
        if (json.size() > 1) json += ',';
        json += '"' + field.Name + "\":" + FieldJson(field);  // our own names: nothing to escape
    }
    return json + '}';
}

std::string FieldJson(const TSummaryField& field) {
    switch (field.Kind) {
        case TSummaryField::Number: return Number(field.Value);
        case TSummaryField::String: return JsonString(field.Text);
        // Written unquoted, so the text appears as a JSON number.
        case TSummaryField::Decimal: return field.Text;
        case TSummaryField::Utf8: return JsonUtf8String(field.Text);
        case TSummaryField::Null: return "null";
        case TSummaryField::TextList: {
            std::string json = "[";
            // Items are joined by commas; an empty list gives [].
            for (const std::string& item : field.Items) json += (json.size() > 1 ? "," : "") + JsonUtf8String(item);
            return json + ']';
        }
        case TSummaryField::RecordList: {
            std::string json = "[";
            // Each record becomes a nested object through RecordJson.
            for (const auto& record : field.Records) json += (json.size() > 1 ? "," : "") + RecordJson(record);
            return json + ']';
        }
    }
    // Reached only for a Kind outside the cases above.
    return "null";
}

// Writes the chunks member by member into a buffer: a million chunks make a long line.
class TJsonSink final : public TChunkSink {
public:
    // The leading comma joins this member onto an object the caller has already opened, as
    // OpenObject leaves it.
    explicit TJsonSink(std::ostream& out) : Out_(out) { Buffer_ += ",\"chunks\":["; }

    void Chunk(const TChunkHeaderView& chunk, const TChunkSummary& summary) override {
        // First_.back() belongs to the innermost open array: the chunks array at the top, or the
        // children of the latest list.
        if (!First_.back()) Buffer_ += ',';
        First_.back() = false;
        Buffer_ += "{\"id\":";
        Buffer_ += JsonString(IdBytes(chunk.Id));
        Member("offset", Number(chunk.Offset));
        Member("size", Number(chunk.Size));
        Member("end", Number(chunk.BodyEnd));
        // Only odd sizes carry pad_byte: size 7 is followed by one pad byte, size 8 by none.
        if (chunk.Size % 2 == 1) Member("pad_byte", chunk.PadByte ? "true" : "false");
        if (chunk.OutsideRiff) Member("outside_riff", "true");
        if (!summary.Text.empty()) Member("summary", JsonString(summary.Text));
        // Summary fields become members of the chunk object under their own names.
        for (const TSummaryField& field : summary.Fields) Member(field.Name, FieldJson(field));
        // A list's object stays open with its children array; ListEnd closes both and pops that
        // array's First_ entry.
        if (chunk.IsList) {
            Member("list_type", JsonString(IdBytes(chunk.ListType)));
            Buffer_ += ",\"children\":[";
            First_.push_back(true);
        } else {
            Buffer_ += '}';
        }
        if (Buffer_.size() >= kFlushAt) Flush();
    }

    void ListEnd(const TChunkHeaderView&) override {
        // "]" closes the children array and "}" the list chunk's object.
        Buffer_ += "]}";
        First_.pop_back();
    }

    void Findings(const std::vector<TFinding>& findings) {
        // Closes the chunks array before opening the findings array; the enclosing object's brace
        // is left to the caller.
        Buffer_ += "],\"findings\":[";
        for (std::size_t i = 0; i < findings.size(); ++i) {
            const TFinding& f = findings[i];
            if (i) Buffer_ += ',';
            Buffer_ += TJsonObject()
                           .Add("code", f.Code)
                           .Add("severity", SeverityName(f.Severity))
                           .AddRaw("offset", Number(f.Offset))
                           .Add("message", f.Message)
                           .Text();
        }
        Buffer_ += ']';
        Flush();
    }

    // After a failure part-way: closes what is open, so the line is still one JSON object.
    void Abort(const std::string& reason) {
        while (First_.size() > 1) ListEnd({});
        // The loop above has closed each open list, so a failure two lists deep writes "]}]}";
        // this call then closes the chunks array with empty findings and writes the buffer, so
        // chunks_error follows it directly.
        Findings({});
        Out_ << ",\"chunks_error\":" << JsonString(reason);
    }

private:
    void Member(std::string_view name, std::string_view json) {
        Buffer_ += ",\"";
        Buffer_ += name;  // our own names: nothing to escape
        Buffer_ += "\":";
        Buffer_ += json;
    }

    void Flush() {
        Out_ << Buffer_;
        Buffer_.clear();
    }

    static constexpr std::size_t kFlushAt = 64 * 1024;
    std::ostream& Out_;
    std::string Buffer_;
    // Starts with one entry for the chunks array, which is why Abort stops closing once only that
    // one is left.
    std::vector<bool> First_{true};  // per open array: nothing written in it yet
};

// Keeps the first data chunk's length; the rest of the map is not needed.
class TCountSink final : public TChunkSink {
public:
    explicit TCountSink(TChunkCounts& counts) : Counts_(counts) {}

    void Chunk(const TChunkHeaderView& chunk, const TChunkSummary& summary) override {
        // Only the first chunk with id "data" is read; later ones and every other chunk are
        // ignored.
        if (Seen_ || IdBytes(chunk.Id) != "data") return;
        Seen_ = true;
        for (const TSummaryField& field : summary.Fields) {
            // Fields absent from the summary leave Frames and Duration as they were.
            if (field.Name == "frames") Counts_.Frames = std::to_string(field.Value);
            if (field.Name == "duration_seconds") Counts_.Duration = field.Text;
        }
    }

    void Findings(const std::vector<TFinding>& findings) {
        // Severities other than Error and Warning count as infos; codes are kept once each by a
        // linear search, in the order first seen.
        for (const TFinding& f : findings) {
            (f.Severity == TSeverity::Error     ? Counts_.Errors
             : f.Severity == TSeverity::Warning ? Counts_.Warnings
                                                : Counts_.Infos)++;
            if (std::find(Counts_.Codes.begin(), Counts_.Codes.end(), f.Code) == Counts_.Codes.end())
                Counts_.Codes.push_back(f.Code);
        }
    }

private:
    TChunkCounts& Counts_;
    bool Seen_ = false;
};

void Judge(const std::vector<TFinding>& findings, TChunkReportOutcome& outcome) {
    outcome.ErrorFinding = HasErrorFinding(findings);
    // FaultFinding is set by any error or warning finding, while ErrorFinding comes from
    // HasErrorFinding.
    outcome.FaultFinding = std::any_of(findings.begin(), findings.end(), [](const TFinding& f) {
        return f.Severity == TSeverity::Error || f.Severity == TSeverity::Warning;
    });
}

// One body serves both writing sinks; only the text sink takes the file size.
template <typename TSink>
TChunkReportOutcome Walk(TStream& file, TSearchHint hint, std::ostream& out, const TChunkOptions& options) {
    TChunkReportOutcome outcome;
    // Held in an optional so the code after the try can tell whether the sink was ever built.
    std::optional<TSink> sink;
    try {
        if constexpr (std::is_same_v<TSink, TTextSink>) sink.emplace(out, static_cast<std::uint64_t>(file.Size()));
        else sink.emplace(out);
        const TChunkAnalysis analysis = AnalyzeChunks(file, *sink, hint, options);
        sink->Findings(analysis.Findings);
        Judge(analysis.Findings, outcome);
    } catch (const Exception& error) {
        outcome.Failed = true;
        outcome.Failure = error.Reason();
    }
    // JSON output needs its arrays closed whatever happened, so on failure the sink is built if it
    // never was and aborted; the text map only writes what it holds.
    if constexpr (std::is_same_v<TSink, TJsonSink>) {
        if (outcome.Failed) {
            if (!sink) sink.emplace(out);
            sink->Abort(outcome.Failure);
        }
    } else if (outcome.Failed && sink) {
        sink->Flush();
    }
    return outcome;
}

}  // namespace

// The same walk as Walk but with no output, so a failure needs nothing written or closed.
TChunkReportOutcome CountChunks(TStream& file, TSearchHint hint, TChunkCounts& counts, const TChunkOptions& options) {
    TChunkReportOutcome outcome;
    try {
        TCountSink sink(counts);
        const TChunkAnalysis analysis = AnalyzeChunks(file, sink, hint, options);
        sink.Findings(analysis.Findings);
        Judge(analysis.Findings, outcome);
    } catch (const Exception& error) {
        outcome.Failed = true;
        outcome.Failure = error.Reason();
    }
    return outcome;
}

TChunkReportOutcome WriteChunkMap(TStream& file, TSearchHint hint, std::ostream& out, const TChunkOptions& options) {
    return Walk<TTextSink>(file, hint, out, options);
}

TChunkReportOutcome WriteChunkJson(TStream& file, TSearchHint hint, std::ostream& out, const TChunkOptions& options) {
    return Walk<TJsonSink>(file, hint, out, options);
}

std::string_view OpenObject(std::string_view json) {
    // Example: {"a":1} gives {"a":1 without the brace; an empty string or one not ending in }
    // comes back unchanged.
    return !json.empty() && json.back() == '}' ? json.substr(0, json.size() - 1) : json;
}

}  // namespace sondrel
