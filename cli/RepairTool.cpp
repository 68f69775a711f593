/*
 * Implements the sondrel-repair command: Run reads the command line through an option table into
 * TOptions, checks the counts of FILE and OUT, and hands them to TRepairer, whose Run calls
 * RepairFile once. A result is printed by Done and each exception by Failed, either as one JSON
 * object on out or as text lines, with the exit status chosen from the exception's type.
 * RunRepairTool then flushes out and turns a failed stream into the write-error status, so a
 * report that could not be written does not exit as success.
 */
#include "cli/RepairTool.h"

#include <cerrno>
#include <optional>

#include "Version.h"
#include "analysis/common/NumberText.h"
#include "analysis/common/TerminalEscape.h"
#include "analysis/repair/RepairCopy.h"
#include "cli/ErrorKind.h"
#include "cli/JsonWriter.h"
#include "cli/OptionTable.h"
#include "core/NewFile.h"
#include "core/SystemError.h"
#include "core/Translation.h"

namespace sondrel {

namespace {

// Each a whole text for the catalog, so that a translation lays it out as its language needs.
constexpr const char* kUsage = N_(
    "usage: sondrel-repair [--dry-run] [--json] [--force] [--drop-tail | --extend-data] FILE OUT");

constexpr const char* kHelp = N_(
    "Writes a repaired copy of the WAVE FILE to OUT: only the header fields that the file's\n"
    "own bytes prove wrong are changed (the RIFF and data sizes, ds64's, the fact count, a\n"
    "part frame at a cut; RF64 for 4 GiB and more), each change is printed with its reason,\n"
    "and every other byte is kept. FILE is only read; OUT is never FILE, however it is named,\n"
    "and an existing OUT is not replaced without --force. The copy is written beside OUT\n"
    "(with no name where the system allows, so that a killed run leaves nothing), checked,\n"
    "and only then put in place; a dry run checks the copy it would write in the same way.\n"
    "\n"
    "Bytes after a sound RIFF chunk are audio recorded after the header was last written, or\n"
    "bytes appended to the file: only you can tell, so the file is refused, with the count and\n"
    "the first bytes, until you choose.\n"
    "\n"
    "  --dry-run      print the changes and write nothing (OUT may then be left out)\n"
    "  --json         one JSON object: the changes, the result and the copy's checks\n"
    "  --force        replace OUT if it exists\n"
    "  --drop-tail    the copy ends where the RIFF chunk ends, without the bytes after it\n"
    "  --extend-data  the data chunk, the last one, runs to the end of the file (whole frames)\n"
    "  --help         show this help and exit\n"
    "  --version      show the version and exit\n"
    "  --             treat every later argument as FILE or OUT\n"
    "\n"
    "Exit status: 0 repaired (with --dry-run: there is something to repair), 1 nothing to\n"
    "repair, 2 refused or failed (no file written; the JSON's \"kind\" says why), 3 the copy\n"
    "or the output could not be written.\n");

// Files keeps FILE and then OUT as given; Tail stays Ask until --drop-tail or --extend-data sets
// it.
struct TOptions {
    bool DryRun = false;
    bool Json = false;
    bool Force = false;
    TTailChoice Tail = TTailChoice::Ask;
    std::vector<std::string> Files;
};

// Tries the most specific types first: a refusal carries its own kind text, and any other
// exception falls back to ErrorKind.
const char* KindOf(const std::exception& error) {
    if (const auto* refused = dynamic_cast<const ERepairRefused*>(&error)) return refused->Kind().c_str();
    if (dynamic_cast<const ETargetRefused*>(&error)) return "target";
    if (dynamic_cast<const ERepairFailed*>(&error)) return "check";
    if (dynamic_cast<const EWriteError*>(&error)) return "write";
    return ErrorKind(error);
}

// A number as a number, no field as null, a form or an id as its text.
std::string ValueJson(const std::optional<std::uint64_t>& value, const std::string& text) {
    // A present value is written bare, 44 as 44; without one, the text none becomes null and any
    // other text a JSON string.
    if (value) return std::to_string(*value);
    return text == "none" ? "null" : JsonString(text);
}

std::string ChangesJson(const TRepairPlan& plan) {
    std::string json = "[";
    for (const TRepairChange& c : plan.Changes) {
        // A comma goes before each object but the first: until one is added the string holds only
        // the opening bracket.
        if (json.size() > 1) json += ',';
        json += TJsonObject()
                    .Add("offset", static_cast<std::int64_t>(c.Offset))
                    .Add("field", c.Field)
                    .AddRaw("before", ValueJson(c.BeforeValue, c.Before))
                    .AddRaw("after", ValueJson(c.AfterValue, c.After))
                    .Add("reason", c.Reason)
                    .Add("text", c.Text())
                    .Text();
    }
    return json + "]";
}

// The bytes after the RIFF chunk, for a script to choose by.
std::string TailJson(const TTailFacts& facts) {
    // Each byte becomes two lowercase hex digits, high half first: 0x1F gives 1f.
    std::string first;
    for (const std::uint8_t b : facts.First) {
        static constexpr char kHex[] = "0123456789abcdef";
        first += kHex[b >> 4];
        first += kHex[b & 15];
    }
    return TJsonObject()
        .Add("offset", static_cast<std::int64_t>(facts.Offset))
        .Add("bytes", static_cast<std::int64_t>(facts.Length))
        .Add("first_bytes", first)
        .Add("look", facts.Look)
        .Add("can_extend_data", facts.CanExtend)
        .Text();
}

std::string LinesJson(const std::vector<std::string>& lines) {
    std::string json = "[";
    // The same comma rule as ChangesJson, so an empty list gives [].
    for (const std::string& line : lines) json += (json.size() > 1 ? "," : "") + JsonString(line);
    return json + "]";
}

// Holds references, not copies, to the options and both streams, so they must outlive it; Run
// makes one call to RepairFile and turns its result or exception into output and a status.
class TRepairer {
public:
    TRepairer(const TOptions& options, std::ostream& out, std::ostream& err) : O_(options), Out_(out), Err_(err) {}

    int Run() {
        // Run has checked that Files is not empty; without OUT, allowed only for a dry run, target
        // is empty.
        const std::string& file = O_.Files[0];
        const std::string target = O_.Files.size() > 1 ? O_.Files[1] : "";
        try {
            // The tail choice, Ask unless an option set it, tells RepairFile what to do with bytes
            // after the RIFF chunk.
            const TRepairResult result = RepairFile(file, target, O_.Force, O_.DryRun, {}, nullptr, {O_.Tail});
            Done(file, target, result);
            return kRepairDone;
        } catch (const ERepairTail& error) {
            return Failed(file, target, error, kRepairRefused, &error.Facts());
        } catch (const ERepairRefused& error) {
            // A refusal of kind kNothingToRepair is no failure: it exits 1, any other refusal 2.
            return Failed(file, target, error, error.Kind() == kNothingToRepair ? kRepairNothing : kRepairRefused);
        } catch (const EWriteError& error) {
            return Failed(file, target, error, kRepairWriteError);
        } catch (const Exception& error) {
            return Failed(file, target, error, kRepairRefused);
        } catch (const std::exception& error) {
            return Failed(file, target, error, kRepairRefused);
        }
    }

private:
    // JSON gives every field on one line; text gives each change, then for a dry run only the
    // would-be size, else the copy's name and size and its check lines.
    void Done(const std::string& file, const std::string& target, const TRepairResult& r) {
        if (O_.Json) {
            TJsonObject json;
            json.AddFileName("file", file)
                .AddFileName("copy", O_.DryRun ? std::string_view() : std::string_view(target));
            json.Add("result", O_.DryRun ? "dry-run" : "repaired").AddRaw("changes", ChangesJson(r.Plan));
            json.Add("copy_size", static_cast<std::int64_t>(r.Plan.CopySize));
            json.Add("dropped_bytes", static_cast<std::int64_t>(r.Plan.FramesDropped));
            // The two checks appear only when the copy was judged; the text path prints the RF64
            // note in the other case.
            if (r.ReportJudged)
                json.Add("RiffSizeOK", r.RiffSizeOK)
                    .Add("DataSizeOK", r.DataSizeOK)
                    .AddRaw("check_lines", LinesJson(r.CheckLines));
            if (!r.DataCheckNote.empty()) json.Add("data_check_note", r.DataCheckNote);
            Out_ << json.Text() << '\n';
            return;
        }
        // Texts from the plan and file names go through EscapeForTerminal, so a control byte in
        // them is shown, not acted on.
        for (const TRepairChange& change : r.Plan.Changes) Out_ << EscapeForTerminal(change.Text()) << '\n';
        if (O_.DryRun) {
            Out_ << Fill(TrPlural("dry run: nothing written; the copy would be {size} byte",
                                  "dry run: nothing written; the copy would be {size} bytes", r.Plan.CopySize),
                         {{"size", Grouped(r.Plan.CopySize)}})
                 << '\n';
            return;
        }
        Out_ << Fill(TrPlural("repaired: {copy} ({size} byte)", "repaired: {copy} ({size} bytes)", r.Plan.CopySize),
                     {{"copy", EscapeForTerminal(target)}, {"size", Grouped(r.Plan.CopySize)}})
             << '\n';
        for (const std::string& line : r.CheckLines) Out_ << EscapeForTerminal(line) << '\n';
        if (!r.ReportJudged)
            Out_ << Tr("the copy is RF64: its 32-bit sizes say 0xFFFFFFFF, and ds64 holds the true ones") << '\n';
        if (!r.DataCheckNote.empty())
            Out_ << Fill(Tr("the data check: {note}"), {{"note", EscapeForTerminal(r.DataCheckNote)}}) << '\n';
    }

    // The two answers to bytes after the RIFF chunk, as options.
    static std::string Choices(const TTailFacts& facts) {
        // Both answers are offered only when CanExtend is set; otherwise --drop-tail is the one
        // named.
        return facts.CanExtend
                   ? Tr("run again with --extend-data to make the data chunk run to the end of the file "
                        "(whole frames only), or with --drop-tail to end the copy where the RIFF chunk ends")
                   : Tr("run again with --drop-tail to end the copy where the RIFF chunk ends (the data "
                        "chunk is not the last, so --extend-data cannot keep them)");
    }

    // Builds one reason, the Exception's Reason or else what(), with the tail choices appended.
    // Nothing to repair goes to out only, as JSON or a plain line; any other failure gives JSON on
    // out when asked and a line on err in every case.
    int Failed(const std::string& file, const std::string& target, const std::exception& error, int status,
               const TTailFacts* tail = nullptr) {
        const auto* ours = dynamic_cast<const Exception*>(&error);
        const std::string reason = (ours ? ours->Reason() : std::string(error.what())) +
                                   (tail ? "; " + Choices(*tail) : "");
        // The Exception's own file name, when not empty, is the one shown on err; the JSON always
        // names FILE and OUT.
        const std::string named = ours && !ours->FileName().empty() ? ours->FileName() : file;
        if (O_.Json) {
            TJsonObject json;
            json.AddFileName("file", file).AddFileName("copy", target);
            // For status 1 the result is the kind text kNothingToRepair itself, so result and kind
            // agree.
            json.Add("result", status == kRepairNothing ? kNothingToRepair : "failed");
            json.Add("kind", KindOf(error)).Add("error", reason);
            if (tail) json.AddRaw("tail", TailJson(*tail));
            Out_ << json.Text() << '\n';
        }
        if (status == kRepairNothing && !O_.Json) {
            Out_ << EscapeForTerminal(reason) << '\n';
            return status;
        }
        if (status != kRepairNothing)
            Err_ << "sondrel-repair: " << EscapeForTerminal(named) << ": " << EscapeForTerminal(reason) << '\n';
        return status;
    }

    const TOptions& O_;
    std::ostream& Out_;
    std::ostream& Err_;
};

// Prints the reason and the usage on err and returns 2; option handlers return it to end the
// reading of the command line.
int Usage(std::ostream& err, const std::string& why) {
    err << "sondrel-repair: " << EscapeForTerminal(why) << '\n' << Tr(kUsage) << '\n';
    return kRepairRefused;
}

int Run(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    TOptions options;
    // Each flag sets its bool and returns kReadOn, which lets ReadCommandLine go on; the comma
    // operator yields the second operand.
    const auto flag = [](bool& setting) { return [&setting](const std::string&) { return setting = true, kReadOn; }; };
    const auto tail = [&](TTailChoice choice) {
        return [&options, &err, choice](const std::string&) {
            // Repeating one tail option is allowed, but the other after it is a usage error:
            // --drop-tail --extend-data exits 2.
            if (options.Tail != TTailChoice::Ask && options.Tail != choice)
                return Usage(err, Tr("--drop-tail and --extend-data are two answers to one question: give one"));
            options.Tail = choice;
            return kReadOn;
        };
    };
    const std::vector<TOption> table = {
        {"--dry-run", "", false, nullptr, flag(options.DryRun)},
        {"--json", "", false, nullptr, flag(options.Json)},
        {"--force", "", false, nullptr, flag(options.Force)},
        {"--drop-tail", "", false, nullptr, tail(TTailChoice::Drop)},
        {"--extend-data", "", false, nullptr, tail(TTailChoice::ExtendData)},
        {"--help", "", false, nullptr,
         [&](const std::string&) { return out << Tr(kUsage) << '\n'
                                              << Tr(kHelp),
                                          kRepairDone; }},
        {"--version", "", false, nullptr,
         [&](const std::string&) { return out << "sondrel-repair " << kSondrelVersion << '\n', kRepairDone; }},
    };
    const int status = ReadCommandLine(args, table,
                                       {[&](const std::string& name) { options.Files.push_back(name); },
                                        [&](const std::string& why) { return Usage(err, why); }});
    // Any other status means --help, --version or a usage error has already printed its text; that
    // status is the exit status.
    if (status != kReadOn) return status;
    // Machine output reads the same in every language.
    if (options.Json) UseEnglish();
    if (options.Files.empty()) return Usage(err, Tr("no FILE given"));
    // OUT may be left out only with --dry-run, which writes nothing.
    if (options.Files.size() == 1 && !options.DryRun) return Usage(err, Tr("no OUT given: name the repaired copy"));
    if (options.Files.size() > 2) return Usage(err, Tr("one FILE and one OUT, not more"));
    // The argument checks all come before the repair, so a wrong command line never reaches
    // RepairFile.
    return TRepairer(options, out, err).Run();
}

}  // namespace

int RunRepairTool(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    const int status = Run(args, out, err);
    // errno is cleared before the flush so that a nonzero value after it comes from this write;
    // with none, EIO is named.
    errno = 0;
    out.flush();
    // The stream decides, not Run's status: a repair whose lines could not be written still exits
    // 3.
    if (out) return status;
    err << "sondrel-repair: "
        << Fill(Tr("write error: {reason}"), {{"reason", SystemErrorText(errno != 0 ? errno : EIO)}}) << '\n';
    return kRepairWriteError;
}

}  // namespace sondrel
