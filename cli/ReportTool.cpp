#include "cli/ReportTool.h"

#include <cerrno>
#include <cstring>
#include <exception>

#include "analysis/Report.h"
#include "analysis/TerminalEscape.h"
#include "cli/ChunkReport.h"
#include "cli/ErrorKind.h"
#include "cli/ProgressLine.h"
#include "cli/ReportJson.h"
#include "core/Terminal.h"
#include "core/TextEncoding.h"
#include "Version.h"

namespace sondrel {

namespace {

constexpr const char* kUsage = "usage: sondrel-report [--json] [--check] [--chunks] [--text-encoding NAME]\n"
                                  "                      [--verify-md5] [--rules ebu|fadgi] FILE...";

constexpr const char* kHelp =
    "Shows what the header of each RIFF WAVE FILE says: twenty lines, ending with two\n"
    "consistency checks, each OK or NG.\n"
    "\n"
    "Control bytes and the backslash in ids and file names are shown as C escapes\n"
    "(\\n, \\t, \\x1B, \\\\), so each report is twenty lines and nothing reaches the terminal\n"
    "as a control; --json keeps every byte as it is.\n"
    "\n"
    "  --json     one JSON object per file per line; bytes 0x80-0xFF in strings are\n"
    "             written as U+0080-U+00FF (encode as ISO-8859-1 to get them back)\n"
    "  --check    exit with status 1 when an analysed file fails a check (with\n"
    "             --chunks, also when a finding is an error)\n"
    "  --chunks   after the twenty lines, a blank line, the chunk map (offset, id,\n"
    "             size, summary) and the findings: where the file's structure is\n"
    "             at fault, or where the report's fixed reading and the chunks\n"
    "             disagree (\"severity code at OFFSET: message\"); shown also when\n"
    "             the twenty lines cannot be made. With --json: \"chunks\" and\n"
    "             \"findings\" in each object\n"
    "  --text-encoding NAME\n"
    "             with --chunks, the code page of tag texts that name none and are\n"
    "             not UTF-8 (CP932, CP1252, ...); by default the system's: the\n"
    "             user's ANSI code page on Windows, else the locale's language's\n"
    "             (CP932 for Japanese, else CP1252)\n"
    "  --verify-md5\n"
    "             with --chunks, read the whole data chunk and check it against\n"
    "             the MD5 chunk's digest (md5-match or md5-mismatch)\n"
    "  --rules ebu|fadgi\n"
    "             with --chunks, also the findings of the broadcast rules: EBU Tech\n"
    "             3285 (ebu-...) or the FADGI guidelines (fadgi-...); none by default\n"
    "  --help     show this help and exit\n"
    "  --version  show the version and exit\n"
    "  --         treat every later argument as a FILE\n"
    "\n"
    "Exit status: 0 all analysed (and, with --check, every check OK), 1 a check failed\n"
    "(--check only), 2 a file could not be analysed or the usage was wrong, 3 the output\n"
    "could not be written (\"write error\" on stderr).\n";

struct TOptions {
    bool Json = false;
    bool Check = false;
    bool Chunks = false;
    bool Progress = false;
    TChunkOptions ChunkOptions;
    std::vector<std::string> Files;
};

class TReporter {
public:
    TReporter(const TOptions& options, std::ostream& out, std::ostream& err)
        : Options_(options), Out_(out), Err_(err) {}

    int Run() {
        for (const std::string& file : Options_.Files) {
            errno = 0;  // so that a failed write's reason is the one left
            Report(file);
            if (!Out_) return kExitWriteError;  // the rest would be lost as well
        }
        if (Trouble_) return kExitTrouble;
        return Options_.Check && CheckFailed_ ? kExitCheckFailed : kExitOK;
    }

private:
    void Report(const std::string& file) {
        try {
            Show(file, Options_.Progress ? AnalyzeWatched(file) : Analyze(file));
        } catch (const EStreamError& error) {  // unreadable: no chunk map either
            Fail(file, ErrorKind(error), error.Reason(), {}, false);
        } catch (const ENoDataChunk& error) {
            Fail(file, ErrorKind(error), error.Reason(), {true, -1}, true);
        } catch (const Exception& error) {
            Fail(file, ErrorKind(error), error.Reason(), {}, true);
        } catch (const std::exception& error) {
            Fail(file, ErrorKind(error), error.what(), {}, true);
        }
    }

    TAnalysis AnalyzeWatched(const std::string& file) {
        Err_.flush();
        return AnalyzeShowingProgress(file, ShowProgressLine);
    }

    void Show(const std::string& file, const TAnalysis& analysis) {
        CheckFailed_ = CheckFailed_ || !analysis.Sizes.RiffSizeOK || !analysis.Sizes.DataSizeOK;
        const TSearchHint hint{true, analysis.DataOffset};  // DataLoc wraps past 2 GiB
        if (Options_.Json) {
            Out_ << OpenObject(AnalysisJson(file, analysis));
            EndFile(file, hint, true);
            return;
        }
        Heading(file);
        for (const std::string& line : analysis.Lines) Out_ << EscapeForTerminal(line) << '\n';
        if (Options_.Chunks) Out_ << '\n';
        EndFile(file, hint, true);
    }

    // As head and tail do: a heading for each report when there are several, and a blank
    // line between reports. Control bytes are escaped in the lines and the names, so a
    // report is twenty lines whatever the file holds and nothing in it can drive a terminal.
    void Heading(const std::string& file) {
        if (Options_.Files.size() > 1)
            Out_ << (Shown_ ? "\n" : "") << "==> " << EscapeForTerminal(file) << " <==\n";
        Shown_ = true;
    }

    // The chunk map after the report or its error; ends the file's JSON object.
    void EndFile(const std::string& file, TSearchHint hint, bool readable) {
        if (Options_.Chunks && readable) {
            const TChunkReportOutcome outcome =
                Options_.Json ? WriteChunkJson(file, hint, Out_, Options_.ChunkOptions)
                              : WriteChunkMap(file, hint, Out_, Options_.ChunkOptions);
            CheckFailed_ = CheckFailed_ || outcome.ErrorFinding;
            if (outcome.Failed) {
                Trouble_ = true;
                Err_ << "sondrel-report: " << EscapeForTerminal(file) << ": " << EscapeForTerminal(outcome.Failure)
                     << '\n';
            }
        }
        if (Options_.Json) Out_ << "}\n";
    }

    // The error line; with --chunks the map still follows, since a broken file is when it
    // is needed most.
    void Fail(const std::string& file, const std::string& kind, const std::string& reason, TSearchHint hint,
              bool readable) {
        Trouble_ = true;
        Err_ << "sondrel-report: " << EscapeForTerminal(file) << ": " << EscapeForTerminal(reason) << '\n';
        if (Options_.Json) Out_ << OpenObject(ErrorJson(file, kind, reason));
        if (Options_.Chunks && readable && !Options_.Json) Heading(file);
        EndFile(file, hint, readable);
    }

    const TOptions& Options_;
    std::ostream& Out_;
    std::ostream& Err_;
    bool Shown_ = false;
    bool Trouble_ = false;
    bool CheckFailed_ = false;
};

// A report written nowhere must not pass for one shown: a full disk, a closed output or a
// closed pipe (with SIGPIPE ignored) is said on stderr and has an exit status of its own.
int CheckWritten(int status, std::ostream& out, std::ostream& err) {
    if (out) {
        errno = 0;
        out.flush();
    }
    if (out) return status;
    const int reason = errno != 0 ? errno : EIO;
    err << "sondrel-report: write error: " << std::strerror(reason) << '\n';
    return kExitWriteError;
}

int Run(const std::vector<std::string>& args, std::ostream& out, std::ostream& err, bool progressOnTerminal) {
    TOptions options;
    options.Progress = progressOnTerminal;
    bool optionsEnded = false;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        if (optionsEnded || arg.size() < 2 || arg[0] != '-') {
            options.Files.push_back(arg);
        } else if (arg == "--") {
            optionsEnded = true;
        } else if (arg == "--json") {
            options.Json = true;
        } else if (arg == "--check") {
            options.Check = true;
        } else if (arg == "--chunks") {
            options.Chunks = true;
        } else if (arg == "--text-encoding" || arg.rfind("--text-encoding=", 0) == 0) {
            const bool joined = arg != "--text-encoding";
            if (!joined && i + 1 == args.size()) {
                err << "sondrel-report: --text-encoding needs a NAME\n" << kUsage << '\n';
                return kExitTrouble;
            }
            const std::string name = joined ? arg.substr(16) : args[++i];
            if (name.empty() || !ConvertToUtf8("", name)) {
                err << "sondrel-report: unknown text encoding '" << EscapeForTerminal(name) << "'\n";
                return kExitTrouble;
            }
            options.ChunkOptions.TextEncoding = name;
        } else if (arg == "--rules" || arg.rfind("--rules=", 0) == 0) {
            const bool joined = arg != "--rules";
            if (!joined && i + 1 == args.size()) {
                err << "sondrel-report: --rules needs ebu or fadgi\n" << kUsage << '\n';
                return kExitTrouble;
            }
            const std::string name = joined ? arg.substr(8) : args[++i];
            if (!ParseRuleSet(name, options.ChunkOptions.Rules)) {
                err << "sondrel-report: unknown rules '" << EscapeForTerminal(name) << "' (ebu, fadgi or none)\n";
                return kExitTrouble;
            }
        } else if (arg == "--verify-md5") {
            options.ChunkOptions.VerifyMd5 = true;
        } else if (arg == "--help") {
            out << kUsage << '\n' << kHelp;
            return kExitOK;
        } else if (arg == "--version") {
            out << "sondrel-report " << kSondrelVersion << '\n';
            return kExitOK;
        } else {
            err << "sondrel-report: unknown option '" << EscapeForTerminal(arg) << "'\n" << kUsage << '\n';
            return kExitTrouble;
        }
    }
    if (options.Files.empty()) {
        err << "sondrel-report: no FILE given\n" << kUsage << '\n';
        return kExitTrouble;
    }
    return TReporter(options, out, err).Run();
}

}  // namespace

int RunReportTool(const std::vector<std::string>& args, std::ostream& out, std::ostream& err,
                  bool progressOnTerminal) {
    return CheckWritten(Run(args, out, err, progressOnTerminal), out, err);
}

}  // namespace sondrel
