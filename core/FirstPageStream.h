#pragma once
// Keeps the first page read through it, so that a later read within that page (the chunk
// walk's first window, after the header reader's page) costs no read from the system. One
// report reads the file this way from start to end; the file is read once more only past
// the page.
#include <array>
#include <cstdint>
#include <memory>
#include <utility>

#include "core/Stream.h"

namespace sondrel {

class TFirstPageStream final : public TStream {
public:
    static constexpr std::int32_t Page = 4096;

    explicit TFirstPageStream(std::unique_ptr<TStream> inner) : Inner_(std::move(inner)) {}

    std::int64_t Size() override { return Inner_->Size(); }
    void Seek(std::int64_t offset) override;
    std::int32_t Read(void* buffer, std::int32_t count) override;
    std::unique_ptr<TStream> OpenAnother() override { return Inner_->OpenAnother(); }
    void ExpectReads(TReadPattern pattern) override { Inner_->ExpectReads(pattern); }
    std::optional<std::size_t> ScanInPlace(std::int64_t offset, std::size_t length, TByteScan scan) override {
        return Inner_->ScanInPlace(offset, length, scan);
    }

private:
    std::unique_ptr<TStream> Inner_;
    std::int64_t Position_ = 0;
    std::array<std::uint8_t, Page> Kept_{};
    std::int32_t KeptLength_ = -1;  // -1 until the page is read
    bool KeptToEnd_ = false;        // the file ended within the page
};

}  // namespace sondrel
