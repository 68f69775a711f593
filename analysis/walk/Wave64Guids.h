#pragma once
// Sony Wave64: every chunk starts with a 16-byte GUID and a 64-bit size that counts the
// 24-byte header too, and chunks are aligned to 8 bytes. The usual GUIDs begin with their
// RIFF name ("riff", "wave", "fmt ", "data", ...), which stands for them in the map.
#include <cstdint>

#include "analysis/common/ChunkId.h"

namespace sondrel {

constexpr std::uint64_t kWave64Header = 24;

// True when the 16 bytes are the "riff" GUID that begins every Wave64 file.
bool IsWave64Riff(const std::uint8_t* guid);
// True when the 16 bytes are the "wave" form GUID.
bool IsWave64Wave(const std::uint8_t* guid);
// The GUID's first four bytes as a chunk id; known is set when the rest is one of the two
// tails that Wave64's own GUIDs share.
TChunkId Wave64Id(const std::uint8_t* guid, bool& known);

}  // namespace sondrel
