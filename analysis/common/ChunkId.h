#pragma once
// A chunk's four id bytes, as the file holds them: the report, the walk and the decoders all
// name chunks so.
#include <array>
#include <cstdint>

namespace sondrel {

using TChunkId = std::array<std::uint8_t, 4>;

}  // namespace sondrel
