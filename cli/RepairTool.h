#pragma once
// sondrel-repair: a repaired copy of a broken WAVE file, for scripts and people alike.
#include <ostream>
#include <string>
#include <vector>

namespace sondrel {

// Exit statuses.
constexpr int kRepairDone = 0;        // repaired (with --dry-run: the changes that would be made)
constexpr int kRepairNothing = 1;     // nothing to repair: the sizes agree with the file
constexpr int kRepairRefused = 2;     // refused, failed, or the usage was wrong; nothing written
constexpr int kRepairWriteError = 3;  // the copy or the output could not be written

int RunRepairTool(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

}  // namespace sondrel
