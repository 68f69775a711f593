#pragma once
// One file's output, as text, JSON or CSV, and what it counts for the exit status and the
// summary. The same bytes whether it is written at once or held until its turn.
#include <ostream>

#include "analysis/report/DataSearch.h"
#include "cli/NameList.h"
#include "cli/ReportOptions.h"

namespace sondrel {

struct TFileOutcome {
    enum TStatus { OK, NG, Error } Status = OK;
    bool Shown = false;    // something went to the output
    bool Trouble = false;  // exit status 2
    bool CheckFailed = false;
};

// Writes the file's report to out and its error lines to err. With several, plain reports
// come under a heading; separate puts a blank line before this one's first line. With
// progress, the search reports to it (and may be cancelled).
TFileOutcome ReportFile(const TNameEntry& entry, const TReportOptions& options, bool several, bool separate,
                        std::ostream& out, std::ostream& err, TSearchProgress* progress = nullptr);

}  // namespace sondrel
