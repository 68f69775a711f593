#pragma once
// Files built chunk by chunk, and the chunk map of bytes in memory, for the walk's tests.
#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>

#include "analysis/map/ChunkMap.h"
#include "tests/support/WavBytes.h"

namespace sondrel::test {

Bytes Join(std::initializer_list<Bytes> parts);
// A chunk with its size; a pad byte after an odd body unless pad is false.
Bytes Chunk(std::string_view id, const Bytes& body, bool pad = true);
// The RIFF header over the chunks; sizeChange moves its size away from the true one.
Bytes Riff(const Bytes& chunks, std::string_view type = "WAVE", std::int64_t sizeChange = 0);
Bytes Fmt(std::uint16_t tag, std::uint16_t channels, std::uint32_t rate, std::uint32_t byteRate, std::uint16_t align,
          std::uint16_t bits);
Bytes Pcm();  // 2 ch, 16 bit, 44,100 Hz: 24 bytes, at 12 in these files
Bytes Extensible(std::uint16_t validBits, std::uint32_t mask);
Bytes Data(std::size_t n);                   // n bytes of 0x11
Bytes InfoList();                            // LIST/INFO with a title and a comment, 40 bytes
Bytes Cut(Bytes bytes, std::size_t length);  // the first length bytes: a copy cut short

TChunkMap Map(const Bytes& bytes);
// "code@offset " for every finding, in order.
std::string Codes(const TChunkMap& map);
// The first top-level chunk with this id (inside the RIFF chunk or after it); throws when none.
const TChunkNode& TopChunk(const TChunkMap& map, std::string_view id);

}  // namespace sondrel::test
