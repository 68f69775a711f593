#pragma once
// The tools' command lines, read by a table of their options: each option's names, whether
// it takes a value, and what it sets. A value follows its option as the next argument
// ("--files-from LIST", "-j 4", whatever that argument looks like) or joins it ("--files-from=LIST",
// "-j4"). "--" ends the options; "-" and every argument that does not start with '-' is an operand.
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace sondrel {

// What a setter returns to go on reading; any other number ends the run with that status.
constexpr int kReadOn = -1;

struct TOption {
    std::string_view Long;   // "--files-from"; empty when it has none
    std::string_view Short;  // "-j"; empty when it has none
    bool TakesValue = false;
    // Said (translated) when the value is missing; nullptr: "option {option} needs a value".
    const char* NoValue = nullptr;
    // Sets what the option sets, from its value ("" without one).
    std::function<int(const std::string& value)> Set;
};

struct TCommandLine {
    std::function<void(const std::string&)> Operand;
    // Says a wrong usage (a missing value, an unknown option) and gives the status to end with.
    std::function<int(const std::string& why)> Usage;
};

// Reads args in order, each option to its setter and each operand to line.Operand; returns
// kReadOn once all are read, else the status of the first setter or usage that ended it.
int ReadCommandLine(const std::vector<std::string>& args, const std::vector<TOption>& options,
                    const TCommandLine& line);

}  // namespace sondrel
