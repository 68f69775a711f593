#pragma once
// The analysis of one file with a progress line for a person watching a terminal.
#include <chrono>
#include <functional>
#include <string>

#include "analysis/report/Report.h"

namespace sondrel {

// The line: the file's name, how much of it is searched, and how fast.
std::string ProgressLineText(const std::string& file, std::int64_t searched, std::int64_t total, double seconds);

// Analyses stream, the file named file, on a thread of its own. Once it has run for after,
// show gets the progress line about every tenth of a second, and an empty text when the
// analysis is over.
TAnalysis AnalyzeShowingProgress(TStream& stream, const std::string& file,
                                 const std::function<void(const std::string&)>& show,
                                 std::chrono::milliseconds after = std::chrono::seconds(1));

}  // namespace sondrel
