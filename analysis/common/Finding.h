#pragma once
// A finding: where the file's structure is at fault or two readings disagree. The walk and
// the decoders make them, the map and the repair pass them on.
#include <cstdint>
#include <string>

namespace sondrel {

enum class TSeverity { Error, Warning, Info };

struct TFinding {
    std::string Code;  // "riff-size-larger", ...
    TSeverity Severity = TSeverity::Info;
    std::uint64_t Offset = 0;
    std::string Message;  // plain words, with the numbers
};

}  // namespace sondrel
