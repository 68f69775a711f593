#pragma once
#include <string>

#include "analysis/report/Report.h"

namespace sondrel {

// One analysed file as a JSON object on one line: every header field, the derived sizes,
// the playing time, both checks and the twenty lines.
std::string AnalysisJson(const std::string& path, const TAnalysis& analysis);

// A file that could not be analysed: its kind (see ErrorKind.h) and the message.
std::string ErrorJson(const std::string& path, const std::string& kind, const std::string& message);

}  // namespace sondrel
