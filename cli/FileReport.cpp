#include "cli/FileReport.h"

#include <exception>
#include <memory>
#include <optional>

#include "analysis/common/TerminalEscape.h"
#include "analysis/report/Report.h"
#include "cli/ChunkReport.h"
#include "cli/CsvReport.h"
#include "cli/ErrorKind.h"
#include "cli/ProgressLine.h"
#include "cli/ReportJson.h"
#include "cli/ReportSchema.h"
#include "core/FileStream.h"
#include "core/FirstPageStream.h"
#include "core/Terminal.h"

namespace sondrel {

namespace {

class TFileReport {
public:
    TFileReport(const TReportOptions& options, bool several, bool separate, std::ostream& out, std::ostream& err)
        : Options_(options), Several_(several), Separate_(separate), Out_(out), Err_(err) {}

    TFileOutcome Run(const TNameEntry& entry, TSearchProgress* progress) {
        const std::string& file = entry.Name;
        if (!entry.Problem.empty()) {
            Fail(file, "open", entry.Problem, {}, false);
            return Outcome_;
        }
        try {
            // Opened once: the chunk walk reads through the same descriptor, its first window
            // from the page the header reader read.
            File_ = std::make_unique<TFirstPageStream>(std::make_unique<TFileStream>(file));
            std::optional<TAnalysis> analysis;
            if (Options_.Progress && !progress) analysis = AnalyzeShowingProgress(*File_, file, ShowProgressLine);
            else analysis = Analyze(*File_, progress);
            Show(file, *analysis);
        } catch (const EStreamError& error) {  // unreadable: no chunk map either
            Fail(file, ErrorKind(error), error.Reason(), {}, false);
        } catch (const ENoDataChunk& error) {
            Fail(file, ErrorKind(error), error.Reason(), {true, -1}, true);
        } catch (const Exception& error) {
            Fail(file, ErrorKind(error), error.Reason(), {}, true);
        } catch (const std::exception& error) {
            Fail(file, ErrorKind(error), error.what(), {}, true);
        }
        return Outcome_;
    }

private:
    void Show(const std::string& file, const TAnalysis& analysis) {
        Outcome_.CheckFailed = !analysis.Sizes.RiffSizeOK || !analysis.Sizes.DataSizeOK;  // until the map judges
        const TSearchHint hint{true, analysis.DataOffset};                                // DataLoc wraps past 2 GiB
        if (Options_.Csv) {
            TChunkCounts counts;
            if (Options_.Chunks) Walked(file, CountChunks(*File_, hint, counts, Options_.ChunkOptions));
            Write(CsvRow(file, Outcome_.CheckFailed ? "ng" : "ok", analysis, Options_.Chunks ? &counts : nullptr));
        } else if (Options_.Json) {
            Write(OpenObject(AnalysisJson(file, analysis)));
            EndFile(file, hint, true);
        } else {
            // One piece of output for the heading and the twenty lines: a run over many
            // small files pays for each write to the stream.
            std::string text;
            text.reserve(1024);
            if (Several_) {
                text += "==> ";
                AppendEscapedForTerminal(text, file);
                text += " <==\n";
            }
            for (const std::string& line : analysis.Lines) {
                AppendEscapedForTerminal(text, line);
                text += '\n';
            }
            if (Options_.Chunks) text += '\n';
            Write(text);
            EndFile(file, hint, true);
        }
        if (Outcome_.Status == TFileOutcome::OK && Outcome_.CheckFailed) Outcome_.Status = TFileOutcome::NG;
    }

    // Anything for the output goes through here first, so that the blank line between
    // reports comes before it.
    void Write(std::string_view text) {
        if (!Outcome_.Shown && Separate_) Out_ << '\n';
        Outcome_.Shown = true;
        Out_ << text;
    }

    void Heading(const std::string& file) {
        Write(Several_ ? "==> " + EscapeForTerminal(file) + " <==\n" : std::string());
    }

    void Walked(const std::string& file, const TChunkReportOutcome& outcome) {
        // The map judges the file by its structure, where the twenty lines' checks count a
        // chunk after the data as bytes after it.
        Outcome_.CheckFailed = outcome.FaultFinding;
        if (!outcome.Failed) return;
        Outcome_.Trouble = true;
        Outcome_.Status = TFileOutcome::Error;
        Err_ << "sondrel-report: " << EscapeForTerminal(file) << ": " << EscapeForTerminal(outcome.Failure) << '\n';
    }

    // The chunk map after the report or its error; ends the file's JSON object.
    void EndFile(const std::string& file, TSearchHint hint, bool readable) {
        if (Options_.Chunks && readable)
            Walked(file, Options_.Json ? WriteChunkJson(*File_, hint, Out_, Options_.ChunkOptions)
                                       : WriteChunkMap(*File_, hint, Out_, Options_.ChunkOptions));
        if (Options_.Json) Out_ << ",\"schema\":" << kReportSchema << "}\n";
    }

    // The error line; with --chunks the map still follows, since a broken file is when it
    // is needed most.
    void Fail(const std::string& file, const std::string& kind, const std::string& reason, TSearchHint hint,
              bool readable) {
        readable = readable && File_;  // memory may have run out before the file was opened
        Outcome_.Trouble = true;
        Outcome_.Status = TFileOutcome::Error;
        Err_ << "sondrel-report: " << EscapeForTerminal(file) << ": " << EscapeForTerminal(reason) << '\n';
        if (Options_.Csv) {
            TChunkCounts counts;
            const bool walk = Options_.Chunks && readable;
            if (walk) Walked(file, CountChunks(*File_, hint, counts, Options_.ChunkOptions));
            Write(CsvErrorRow(file, kind, reason, walk ? &counts : nullptr));
            return;
        }
        if (Options_.Json) Write(OpenObject(ErrorJson(file, kind, reason)));
        if (Options_.Chunks && readable && !Options_.Json) Heading(file);
        EndFile(file, hint, readable);
    }

    const TReportOptions& Options_;
    bool Several_;
    bool Separate_;
    std::ostream& Out_;
    std::ostream& Err_;
    TFileOutcome Outcome_;
    std::unique_ptr<TStream> File_;  // set whenever the file could be opened
};

}  // namespace

TFileOutcome ReportFile(const TNameEntry& entry, const TReportOptions& options, bool several, bool separate,
                        std::ostream& out, std::ostream& err, TSearchProgress* progress) {
    return TFileReport(options, several, separate, out, err).Run(entry, progress);
}

}  // namespace sondrel
