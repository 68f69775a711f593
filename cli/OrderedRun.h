#pragma once
// The run over every name: one file at a time, or -j N at once with the output held until
// each file's turn, so that it is byte for byte what one at a time prints.
#include <ostream>

#include "cli/FileReport.h"
#include "cli/NameList.h"
#include "cli/ReportOptions.h"

namespace sondrel {

struct TRunTotals {
    long long Files = 0, OK = 0, NG = 0, Errors = 0;
    bool Trouble = false;
    bool CheckFailed = false;
    bool WriteFailed = false;  // the output failed: nothing more was read
};

// Reports on first and every later name of names. With options.Jobs above 1, at most a
// few files per job are in flight, so memory stays bounded however many files there are;
// once the output fails, every search under way is cancelled and no file is started.
TRunTotals RunInOrder(const TNameEntry& first, TNameList& names, const TReportOptions& options, bool several,
                      std::ostream& out, std::ostream& err);

}  // namespace sondrel
