/*
 * Implements sondrel-report: Run reads the command line into TReportOptions through an option
 * table, refuses conflicting or missing arguments and fills in the defaults, then gives RunInOrder
 * the first name from a TNameList together with the list itself. The totals it returns choose the
 * exit status and whether a summary line goes to stderr. RunReportTool wraps Run in CheckWritten,
 * so that an output that failed at any point, even at the closing flush, turns the status into a
 * write error.
 */
#include "cli/ReportTool.h"

#include <cerrno>
#include <iostream>

#include "Version.h"
#include "analysis/common/NumberText.h"
#include "analysis/common/TerminalEscape.h"
#include "cli/CsvReport.h"
#include "cli/FileReport.h"
#include "cli/OptionTable.h"
#include "cli/OrderedRun.h"
#include "cli/ReportOptions.h"
#include "core/Processors.h"
#include "core/SystemError.h"
#include "core/TextEncoding.h"
#include "core/Translation.h"

namespace sondrel {

namespace {

// Each a whole text for the catalog, so that a translation lays it out as its language needs.
constexpr const char* kUsage = N_(
    "usage: sondrel-report [--json | --csv [--no-header]] [--check] [--chunks] [-j N] [--summary]\n"
    "                      [--text-encoding NAME] [--verify-md5] [--rules ebu|fadgi]\n"
    "                      [-r [--all-files]] [--files-from LIST [-0]] [FILE...]");

constexpr const char* kHelp = N_(
    "Shows what the header of each RIFF WAVE FILE says: twenty lines, ending with two\n"
    "consistency checks, each OK or NG.\n"
    "\n"
    "Control bytes and the backslash in ids and file names are shown as C escapes\n"
    "(\\n, \\t, \\x1B, \\\\), so each report is twenty lines and nothing reaches the terminal\n"
    "as a control; --json and --csv keep every byte as it is.\n"
    "\n"
    "  --json     one JSON object per file per line; a file name as it is where it\n"
    "             is UTF-8, each byte that is not as \\udc80-\\udcff; bytes 0x80-0xFF\n"
    "             in other strings as U+0080-U+00FF (ISO-8859-1 gives them back)\n"
    "  --csv      one header row, then one row per file (RFC 4180, CR LF): the same\n"
    "             columns whatever the files and options (see the manual page)\n"
    "  --no-header  with --csv, no header row: for pieces joined later\n"
    "  --check    exit with status 1 when an analysed file fails: without --chunks,\n"
    "             one of the two checks; with --chunks, the findings judge (an error\n"
    "             or a warning fails it), so a sound file with chunks after its data\n"
    "             passes\n"
    "  --chunks   after the twenty lines, a blank line, the chunk map (offset, id,\n"
    "             size, summary) and the findings: where the file's structure is\n"
    "             at fault, or where the report's fixed reading and the chunks\n"
    "             disagree (\"severity code at OFFSET: message\"); shown also when\n"
    "             the twenty lines cannot be made. With --json: \"chunks\" and\n"
    "             \"findings\" in each object; with --csv: the findings' counts and\n"
    "             codes and the data chunk's frames and duration\n"
    "  --files-from LIST  also report on the files named in LIST, one a line\n"
    "             (\"-\": standard input)\n"
    "  -0, --null  LIST's names end with a NUL byte, not a line end\n"
    "  -r, --recursive  walk each FILE that is a folder for .wav, .wave, .bwf,\n"
    "             .rf64 and .w64 files (any case), in sorted order, without\n"
    "             following links to folders\n"
    "  --all-files  with -r, every regular file in the folders\n"
    "  -j N       analyse N files at once (default: the processors this process may\n"
    "             use); the output is in the input's order, as with -j 1\n"
    "  --summary  at the end, a count of the files OK, NG and in error on stderr (also\n"
    "             when stderr is a terminal and there are several files)\n"
    "  --text-encoding NAME\n"
    "             with --chunks, the code page of tag texts that name none and are\n"
    "             not UTF-8 (CP932, CP1252, ...); by default the system's: the\n"
    "             user's ANSI code page on Windows, else the locale's language's\n"
    "             (CP932 for Japanese, else CP1252)\n"
    "  --verify-md5\n"
    "             read the whole data chunk and check it against the MD5 chunk's\n"
    "             digest (md5-match or md5-mismatch); turns on --chunks\n"
    "  --rules ebu|fadgi\n"
    "             also the findings of the broadcast rules: EBU Tech 3285 (ebu-...)\n"
    "             or the FADGI guidelines (fadgi-...); none by default; turns on\n"
    "             --chunks\n"
    "  --help     show this help and exit\n"
    "  --version  show the version and exit\n"
    "  --         treat every later argument as a FILE\n"
    "\n"
    "Exit status: 0 all analysed (and, with --check, every check OK), 1 a check failed\n"
    "(--check only), 2 a file could not be analysed or the usage was wrong, 3 the output\n"
    "could not be written (\"write error\" on stderr).\n");

// Returns 2, the status of a wrong usage, so option handlers can return it to end the reading.
int Usage(std::ostream& err, const std::string& what) {
    err << "sondrel-report: " << EscapeForTerminal(what) << '\n' << Tr(kUsage) << '\n';
    return kExitTrouble;
}

// "10,000 files: 9,812 OK, 150 NG, 38 errors": one sentence for each count of files, its
// form chosen by the count of errors.
std::string SummaryLine(const TRunTotals& totals) {
    // The error count picks the plural form, while the file count picks the sentence: 1 file with
    // 2 errors takes the first pair's errors form.
    const auto errors = static_cast<std::uint64_t>(totals.Errors);
    const char* line = totals.Files == 1 ? TrPlural("{files} file: {ok} OK, {ng} NG, {errors} error",
                                                    "{files} file: {ok} OK, {ng} NG, {errors} errors", errors)
                                         : TrPlural("{files} files: {ok} OK, {ng} NG, {errors} error",
                                                    "{files} files: {ok} OK, {ng} NG, {errors} errors", errors);
    return Fill(line, {{"files", Grouped(static_cast<std::uint64_t>(totals.Files))},
                       {"ok", Grouped(static_cast<std::uint64_t>(totals.OK))},
                       {"ng", Grouped(static_cast<std::uint64_t>(totals.NG))},
                       {"errors", Grouped(errors)}});
}

// A report written nowhere must not pass for one shown: a full disk, a closed output or a
// closed pipe (with SIGPIPE ignored) is said on stderr and has an exit status of its own.
int CheckWritten(int status, std::ostream& out, std::ostream& err) {
    // A stream still good is flushed with errno cleared first, so a nonzero errno after it comes
    // from this write; a stream that failed earlier is not flushed and errno is read as it was
    // left.
    if (out) {
        errno = 0;
        out.flush();
    }
    if (out) return status;
    // With errno at 0 the reason given is EIO, so the message always names one.
    const int reason = errno != 0 ? errno : EIO;
    err << "sondrel-report: " << Fill(Tr("write error: {reason}"), {{"reason", SystemErrorText(reason)}}) << '\n';
    return kExitWriteError;
}

int Run(const std::vector<std::string>& args, std::istream& in, std::ostream& out, std::ostream& err, bool terminal) {
    TReportOptions options;
    // --summary is kept apart from options.Summary, which is set only once it is known whether
    // there are several files.
    options.Progress = terminal;
    bool summary = false;
    // value lets --no-header use the same helper to clear CsvHeader.
    const auto flag = [](bool& setting, bool value = true) {
        return [&setting, value](const std::string&) { return setting = value, kReadOn; };
    };
    // Each entry's handler returns kReadOn to go on, or an exit status that ends the reading and
    // becomes Run's result.
    const std::vector<TOption> table = {
        {"--json", "", false, nullptr, flag(options.Json)},
        {"--csv", "", false, nullptr, flag(options.Csv)},
        {"--no-header", "", false, nullptr, flag(options.CsvHeader, false)},
        {"--check", "", false, nullptr, flag(options.Check)},
        {"--chunks", "", false, nullptr, flag(options.Chunks)},
        {"--summary", "", false, nullptr, flag(summary)},
        {"--recursive", "-r", false, nullptr, flag(options.Names.Recursive)},
        {"--all-files", "", false, nullptr, flag(options.Names.AllFiles)},
        {"--null", "-0", false, nullptr, [&](const std::string&) { return options.Names.Separator = '\0', kReadOn; }},
        {"--files-from", "", true, nullptr,
         [&](const std::string& list) {
             // A --files-from source is marked true and a FILE false, both appended in
             // command-line order.
             return options.Sources.push_back({true, list}), kReadOn;
         }},
        {"", "-j", true, nullptr,
         [&](const std::string& digits) {
             // At most four digits, checked before stoi, so stoi cannot throw or overflow: -j 0,
             // -j 10000, -j 4x and an empty value are all usage errors.
             if (digits.empty() || digits.size() > 4 || digits.find_first_not_of("0123456789") != std::string::npos ||
                 std::stoi(digits) < 1)
                 return Usage(err,
                              Fill(Tr("-j takes a number of jobs from 1 to 9999, not '{value}'"), {{"value", digits}}));
             options.Jobs = std::stoi(digits);
             return kReadOn;
         }},
        {"--text-encoding", "", true, N_("--text-encoding needs a NAME"),
         [&](const std::string& name) {
             // An empty name, or one under which even an empty text cannot be converted, is
             // refused here rather than at the first tag.
             if (name.empty() || !ConvertToUtf8("", name)) {
                 err << "sondrel-report: "
                     << EscapeForTerminal(Fill(Tr("unknown text encoding '{name}'"), {{"name", name}})) << '\n';
                 // Returns 2 like a usage error, but without the usage text.
                 return kExitTrouble;
             }
             options.ChunkOptions.TextEncoding = name;
             return kReadOn;
         }},
        {"--rules", "", true, N_("--rules needs ebu or fadgi"),
         [&](const std::string& name) {
             if (!ParseRuleSet(name, options.ChunkOptions.Rules)) {
                 err << "sondrel-report: "
                     << EscapeForTerminal(Fill(Tr("unknown rules '{name}' (ebu, fadgi or none)"), {{"name", name}}))
                     << '\n';
                 return kExitTrouble;
             }
             // Any rules but None turn --chunks on; --rules none leaves an earlier --chunks as it
             // was.
             options.Chunks = options.Chunks || options.ChunkOptions.Rules != TRuleSet::None;
             return kReadOn;
         }},
        {"--verify-md5", "", false, nullptr,
         [&](const std::string&) {
             options.ChunkOptions.VerifyMd5 = true;
             options.Chunks = true;  // its finding is in the map
             return kReadOn;
         }},
        {"--help", "", false, nullptr,
         [&](const std::string&) { return out << Tr(kUsage) << '\n'
                                              << Tr(kHelp),
                                          kExitOK; }},
        {"--version", "", false, nullptr,
         [&](const std::string&) { return out << "sondrel-report " << kSondrelVersion << '\n', kExitOK; }},
    };
    const int status = ReadCommandLine(args, table,
                                       {[&](const std::string& name) {
                                            options.Sources.push_back({false, name});
                                        },
                                        [&](const std::string& why) { return Usage(err, why); }});
    if (status != kReadOn) return status;
    // Checked after the whole command line is read, so the order of --json and --csv does not
    // matter.
    if (options.Json && options.Csv) return Usage(err, Tr("--json and --csv cannot be given together"));
    // Machine output reads the same in every language: its messages, and the run's, in English.
    if (options.Json || options.Csv) UseEnglish();
    // --help and --version have returned already, so they need no FILE.
    if (options.Sources.empty()) return Usage(err, Tr("no FILE given"));
    // Jobs is 0 only when -j was not given, as -j accepts 1 to 9999.
    if (options.Jobs == 0) options.Jobs = UsableProcessorCount();
    // The system's code page once for the run, not once per file.
    if (options.Chunks && options.ChunkOptions.TextEncoding.empty())
        options.ChunkOptions.TextEncoding = SystemLegacyEncoding();

    TNameList names(options.Sources, options.Names, in);
    // The CSV header is written before any name is read, so it is there even when no file follows.
    if (options.Csv && options.CsvHeader) out << CsvHeader();
    TNameEntry first;
    // When the sources yield no name, the run ends with 0 and nothing on out beyond a CSV header.
    if (!names.Next(first)) return kExitOK;
    // Reading first ahead lets HasMore tell one file from several before any report: several is
    // handed to RunInOrder and, on a terminal, turns the summary on.
    const bool several = names.HasMore();
    options.Summary = summary || (terminal && several);
    const TRunTotals totals = RunInOrder(first, names, options, several, out, err);
    // A write failure returns 3 before the summary and outranks both trouble and a failed check.
    if (totals.WriteFailed) return kExitWriteError;
    if (options.Summary) err << SummaryLine(totals) << '\n';
    // A file in error gives 2 even when a check failed as well.
    if (totals.Trouble) return kExitTrouble;
    // A failed check changes the status only with --check.
    return options.Check && totals.CheckFailed ? kExitCheckFailed : kExitOK;
}

}  // namespace

// CheckWritten wraps Run, so a flush that fails at the very end still turns any status into
// kExitWriteError.
int RunReportTool(const std::vector<std::string>& args, std::istream& in, std::ostream& out, std::ostream& err,
                  bool progressOnTerminal) {
    return CheckWritten(Run(args, in, out, err, progressOnTerminal), out, err);
}

// Gives Run std::cin as its input for callers that pass none.
int RunReportTool(const std::vector<std::string>& args, std::ostream& out, std::ostream& err, bool progressOnTerminal) {
    return RunReportTool(args, std::cin, out, err, progressOnTerminal);
}

}  // namespace sondrel
