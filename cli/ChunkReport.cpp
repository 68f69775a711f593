#include "cli/ChunkReport.h"

#include <optional>
#include <type_traits>
#include <vector>

#include "analysis/ChunkMapLayout.h"
#include "cli/JsonWriter.h"
#include "core/FileStream.h"

namespace sondrel {

namespace {

class TTextSink final : public TChunkSink {
public:
    TTextSink(std::ostream& out, std::uint64_t fileSize) : Out_(out), Layout_(fileSize) {}

    void Chunk(const TChunkHeaderView& chunk, const TChunkSummary& summary) override {
        if (!Started_) Out_ << Layout_.Heading() << '\n';
        Started_ = true;
        for (const std::string& line : Layout_.ChunkLines(chunk.Depth, chunk.Offset, IdBytes(chunk.Id), chunk.Size,
                                                          MapSummary(summary.Text, chunk.OutsideRiff)))
            Out_ << line << '\n';
    }

    void Findings(const std::vector<TFinding>& findings) {
        if (Started_) Out_ << '\n';
        if (findings.empty()) Out_ << NoFindingsLine() << '\n';
        for (const TFinding& finding : findings)
            for (const std::string& line : FindingLines(finding)) Out_ << line << '\n';
    }

private:
    std::ostream& Out_;
    TChunkMapLayout Layout_;
    bool Started_ = false;
};

std::string Number(std::uint64_t value) { return std::to_string(value); }

class TJsonSink final : public TChunkSink {
public:
    explicit TJsonSink(std::ostream& out) : Out_(out) { Out_ << ",\"chunks\":["; }

    void Chunk(const TChunkHeaderView& chunk, const TChunkSummary& summary) override {
        if (!First_.back()) Out_ << ',';
        First_.back() = false;
        TJsonObject object;
        object.Add("id", IdBytes(chunk.Id))
            .AddRaw("offset", Number(chunk.Offset))
            .AddRaw("size", Number(chunk.Size))
            .AddRaw("end", Number(chunk.BodyEnd));
        if (chunk.Size % 2 == 1) object.Add("pad_byte", chunk.PadByte);
        if (chunk.OutsideRiff) object.Add("outside_riff", true);
        if (!summary.Text.empty()) object.Add("summary", summary.Text);
        for (const TSummaryField& field : summary.Fields) {
            switch (field.Kind) {
                case TSummaryField::Number: object.AddRaw(field.Name, Number(field.Value)); break;
                case TSummaryField::String: object.Add(field.Name, field.Text); break;
                case TSummaryField::Decimal: object.AddRaw(field.Name, field.Text); break;
            }
        }
        if (!chunk.IsList) {
            Out_ << object.Text();
            return;
        }
        object.Add("list_type", IdBytes(chunk.ListType));
        Out_ << OpenObject(object.Text()) << ",\"children\":[";
        First_.push_back(true);
    }

    void ListEnd(const TChunkHeaderView&) override {
        Out_ << "]}";
        First_.pop_back();
    }

    void Findings(const std::vector<TFinding>& findings) {
        Out_ << "],\"findings\":[";
        for (std::size_t i = 0; i < findings.size(); ++i) {
            const TFinding& f = findings[i];
            Out_ << (i ? "," : "")
                 << TJsonObject()
                        .Add("code", f.Code)
                        .Add("severity", SeverityName(f.Severity))
                        .AddRaw("offset", Number(f.Offset))
                        .Add("message", f.Message)
                        .Text();
        }
        Out_ << ']';
    }

    // After a failure part-way: closes what is open, so the line is still one JSON object.
    void Abort(const std::string& reason) {
        while (First_.size() > 1) ListEnd({});
        Findings({});
        Out_ << ",\"chunks_error\":" << JsonString(reason);
    }

private:
    std::ostream& Out_;
    std::vector<bool> First_{true};  // per open array: nothing written in it yet
};

template <typename TSink>
TChunkReportOutcome Walk(const std::string& path, TSearchHint hint, std::ostream& out) {
    TChunkReportOutcome outcome;
    std::optional<TSink> sink;
    try {
        TFileStream file(path);
        if constexpr (std::is_same_v<TSink, TTextSink>)
            sink.emplace(out, static_cast<std::uint64_t>(file.Size()));
        else
            sink.emplace(out);
        const TChunkAnalysis analysis = AnalyzeChunks(file, *sink, hint);
        sink->Findings(analysis.Findings);
        outcome.ErrorFinding = HasErrorFinding(analysis.Findings);
    } catch (const Exception& error) {
        outcome.Failed = true;
        outcome.Failure = error.Reason();
    }
    if constexpr (std::is_same_v<TSink, TJsonSink>) {
        if (outcome.Failed) {
            if (!sink) sink.emplace(out);
            sink->Abort(outcome.Failure);
        }
    }
    return outcome;
}

}  // namespace

TChunkReportOutcome WriteChunkMap(const std::string& path, TSearchHint hint, std::ostream& out) {
    return Walk<TTextSink>(path, hint, out);
}

TChunkReportOutcome WriteChunkJson(const std::string& path, TSearchHint hint, std::ostream& out) {
    return Walk<TJsonSink>(path, hint, out);
}

std::string_view OpenObject(std::string_view json) {
    return !json.empty() && json.back() == '}' ? json.substr(0, json.size() - 1) : json;
}

}  // namespace sondrel
