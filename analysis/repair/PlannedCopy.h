#pragma once
// The repaired copy that a plan describes, read as a stream before any of it is written:
// its own bytes from the plan, the rest from the original at their places. The dry run
// checks this copy as the real run checks the one it wrote, so that both give one answer.
#include <cstdint>

#include "analysis/repair/RepairPlan.h"
#include "core/Stream.h"

namespace sondrel {

class TPlannedCopy final : public TStream {
public:
    // The original and the plan must outlive the stream.
    TPlannedCopy(TStream& original, const TRepairPlan& plan) : Original_(original), Plan_(plan) {}

    std::int64_t Size() override { return static_cast<std::int64_t>(Plan_.CopySize); }
    void Seek(std::int64_t offset) override;
    std::int32_t Read(void* buffer, std::int32_t count) override;

private:
    TStream& Original_;
    const TRepairPlan& Plan_;
    std::uint64_t Position_ = 0;
};

}  // namespace sondrel
