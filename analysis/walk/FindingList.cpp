/*
 * Collects findings with a cap per code: Add keeps each until its code has kKeptPerCode, then only
 * counts the rest and notes where the first left out lies. Take adds one more-findings entry per
 * code that lost any, sorts all by offset and moves the list out.
 */
#include <algorithm>
#include <cstring>
#include <iterator>
#include <string_view>

#include "analysis/common/NumberText.h"
#include "analysis/walk/FindingList.h"
#include "core/Translation.h"

namespace sondrel {

namespace {

constexpr bool CodesDiffer() {
    for (std::size_t i = 0; i < std::size(finding::kAll); ++i)
        for (std::size_t j = i + 1; j < std::size(finding::kAll); ++j)
            if (std::string_view(finding::kAll[i]->Code) == finding::kAll[j]->Code) return false;
    return true;
}
static_assert(CodesDiffer(), "two finding kinds share a code: scripts could not tell them apart");

}  // namespace

void TFindingList::Add(const TFindingKind& kind, std::uint64_t offset, std::string message) {
    if (kind.Severity == TSeverity::Error) ++Errors_;
    auto count = std::find_if(Counts_.begin(), Counts_.end(),
                              [&](const TCodeCount& c) { return std::strcmp(c.Code, kind.Code) == 0; });
    if (count == Counts_.end()) count = Counts_.insert(Counts_.end(), {kind.Code, 0, 0, 0});
    if (count->Kept < kKeptPerCode) {
        ++count->Kept;
        Kept_.push_back({kind.Code, kind.Severity, offset, std::move(message)});
        return;
    }
    // Omitted is tested before it grows, so FirstOmitted is the offset of the first finding left
    // out: with 100 kept, that is the 101st.
    if (count->Omitted++ == 0) count->FirstOmitted = offset;
}

std::vector<TFinding> TFindingList::Take() {
    for (TCodeCount& count : Counts_) {
        if (count.Omitted == 0) continue;
        Kept_.push_back({finding::MoreFindings.Code, finding::MoreFindings.Severity, count.FirstOmitted,
                         Fill(Tr("{count} more {code} findings from here on are not listed"),
                              {{"count", Grouped(count.Omitted)}, {"code", count.Code}})});
        // Kept stays at its limit, so later Adds of this code still only count.
        count.Omitted = 0;
    }
    // Stable, so a more-findings entry, appended last, follows the findings kept at its offset.
    std::stable_sort(Kept_.begin(), Kept_.end(),
                     [](const TFinding& a, const TFinding& b) { return a.Offset < b.Offset; });
    return std::move(Kept_);
}

}  // namespace sondrel
