#include "core/FirstPageStream.h"

#include <algorithm>
#include <cstring>

namespace sondrel {

void TFirstPageStream::Seek(std::int64_t offset) {
    Inner_->Seek(offset);  // a bad offset fails here, as it would without the page
    Position_ = offset;
}

std::int32_t TFirstPageStream::Read(void* buffer, std::int32_t count) {
    if (count <= 0) return 0;
    if (KeptLength_ >= 0 && Position_ >= 0 && (Position_ + count <= KeptLength_ || KeptToEnd_)) {
        const auto n = static_cast<std::int32_t>(std::clamp<std::int64_t>(KeptLength_ - Position_, 0, count));
        if (n > 0) std::memcpy(buffer, Kept_.data() + Position_, static_cast<std::size_t>(n));
        Position_ += n;
        return n;
    }
    Inner_->Seek(Position_);  // a read served from the page moved only ours
    const std::int32_t n = Inner_->Read(buffer, count);
    if (KeptLength_ < 0 && Position_ == 0) {
        KeptLength_ = std::min(n, Page);
        std::memcpy(Kept_.data(), buffer, static_cast<std::size_t>(KeptLength_));
        KeptToEnd_ = n < count && n <= Page;  // fewer only at the end: the file ends in the page
    }
    Position_ += n;
    return n;
}

}  // namespace sondrel
