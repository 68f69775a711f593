#pragma once
// The twenty lines of the canonical file (CanonicalWav()), the one copy every test compares with.
#include <string>

#include "analysis/report/Report.h"

namespace sondrel::test {

const TReportLines& CanonicalReportLines();

// The lines, each followed by ending: "\n" as sondrel-report prints them.
std::string JoinedLines(const TReportLines& lines, const std::string& ending);

}  // namespace sondrel::test
