/*
 * The in-memory stream: Seek refuses negative offsets but accepts any offset past the end, and
 * Read copies what lies between the position and the end.
 */
#include "core/Stream.h"

#include <algorithm>
#include <cstring>

#include "core/Exceptions.h"
#include "core/Translation.h"

namespace sondrel {

void TBytesStream::Seek(std::int64_t offset) {
    if (offset < 0) throw EReadError(Tr("cannot read the stream: negative offset"));
    Position_ = static_cast<std::uint64_t>(offset);
}

std::int32_t TBytesStream::Read(void* buffer, std::int32_t count) {
    if (count <= 0 || Position_ >= Bytes_.size()) return 0;
    // Never more than count, so the cast back to int32 at the return holds.
    const auto n = std::min<std::uint64_t>(static_cast<std::uint64_t>(count), Bytes_.size() - Position_);
    std::memcpy(buffer, Bytes_.data() + Position_, n);
    Position_ += n;
    return static_cast<std::int32_t>(n);
}

}  // namespace sondrel
