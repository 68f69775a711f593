#pragma once
// A stream as long as a large file, holding a few bytes at given offsets and zeros
// everywhere else, that counts the bytes read from it: a file of gigabytes without the disk.
#include <algorithm>
#include <cstring>
#include <map>

#include "core/Stream.h"
#include "tests/support/WavBytes.h"

namespace sondrel::test {

class TSparseStream final : public TStream {
public:
    explicit TSparseStream(std::int64_t size) : Size_(size) {}

    // Puts bytes at offset; they must not overlap bytes put before.
    TSparseStream& Put(std::int64_t offset, const Bytes& bytes) {
        Parts_[offset] = bytes;
        return *this;
    }

    std::int64_t BytesRead() const { return Read_; }

    std::int64_t Size() override { return Size_; }
    void Seek(std::int64_t offset) override { Position_ = offset; }
    std::int32_t Read(void* buffer, std::int32_t count) override {
        const std::int64_t n = std::clamp<std::int64_t>(Size_ - Position_, 0, count);
        auto* out = static_cast<std::uint8_t*>(buffer);
        std::memset(out, 0, static_cast<std::size_t>(n));
        for (const auto& [at, bytes] : Parts_) {
            const std::int64_t from = std::max(at, Position_);
            const std::int64_t to = std::min(at + static_cast<std::int64_t>(bytes.size()), Position_ + n);
            if (from < to)
                std::memcpy(out + (from - Position_), bytes.data() + (from - at), static_cast<std::size_t>(to - from));
        }
        Position_ += n;
        Read_ += n;
        return static_cast<std::int32_t>(n);
    }
    // No second reader: every byte read is counted here.

private:
    std::int64_t Size_;
    std::int64_t Position_ = 0;
    std::int64_t Read_ = 0;
    std::map<std::int64_t, Bytes> Parts_;
};

}  // namespace sondrel::test
