#pragma once
// A stream that serves a read again from memory when an earlier one of the last few already
// read those bytes: the chunk map's walk and the repair plan's walk read the same headers,
// and the file is read once for both.
#include <cstdint>
#include <deque>
#include <vector>

#include "core/Stream.h"

namespace sondrel {

class TRecentReads final : public TStream {
public:
    explicit TRecentReads(TStream& inner) : Inner_(inner) {}

    std::int64_t Size() override { return Inner_.Size(); }
    void Seek(std::int64_t offset) override { Position_ = offset; }
    std::int32_t Read(void* buffer, std::int32_t count) override;

private:
    struct TBlock {
        std::int64_t Start = 0;
        std::vector<std::uint8_t> Bytes;
        bool AtEnd = false;  // the read came short: the stream ends at its end
    };
    TStream& Inner_;
    std::int64_t Position_ = 0;
    std::deque<TBlock> Blocks_;  // the newest first
};

}  // namespace sondrel
