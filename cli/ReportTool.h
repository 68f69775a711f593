#pragma once
// sondrel-report: the analysis for scripts and for people without a display.
#include <istream>
#include <ostream>
#include <string>
#include <vector>

namespace sondrel {

// Exit statuses.
constexpr int kExitOK = 0;
constexpr int kExitCheckFailed = 1;  // with --check: a file failed a consistency check
constexpr int kExitTrouble = 2;      // a file could not be analysed, or the usage was wrong
constexpr int kExitWriteError = 3;   // the output could not be written: the report is lost

// Runs the tool on args (without the program name); returns the exit status. out is flushed
// before it returns, and a failure to write it is told on err. With progressOnTerminal, a
// search that runs long shows how far it has got on the terminal that stderr is.
int RunReportTool(const std::vector<std::string>& args, std::ostream& out, std::ostream& err,
                  bool progressOnTerminal = false);

// The same, with in as the standard input that --files-from - reads.
int RunReportTool(const std::vector<std::string>& args, std::istream& in, std::ostream& out, std::ostream& err,
                  bool progressOnTerminal);

}  // namespace sondrel
