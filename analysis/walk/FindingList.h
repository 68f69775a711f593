#pragma once
// The findings of one reading, as they are found.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "analysis/common/FindingCodes.h"

namespace sondrel {

// Collects findings with flat memory: past a limit, more of one code are only counted, and
// one more-findings entry says how many were left out.
class TFindingList {
public:
    void Add(const TFindingKind& kind, std::uint64_t offset, std::string message);
    bool HasError() const { return Errors_ > 0; }
    // Every finding kept, by offset (in the order found where offsets tie), and the counts of
    // those left out.
    std::vector<TFinding> Take();

    static constexpr std::size_t kKeptPerCode = 100;

private:
    struct TCodeCount {
        const char* Code;
        std::size_t Kept;
        std::size_t Omitted;
        std::uint64_t FirstOmitted;
    };
    std::vector<TFinding> Kept_;
    std::vector<TCodeCount> Counts_;  // one per code met: a few dozen at most
    std::size_t Errors_ = 0;
};

}  // namespace sondrel
