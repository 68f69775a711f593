#pragma once
// Test files, named after what they contain. The fuzzer's seed corpus is made of these too.
#include <string>
#include <utility>
#include <vector>

#include "tests/support/WavBytes.h"

namespace sondrel::test {

// 44,100 Hz, 2 channels, 16 bits, PCM, ten seconds: a 44-byte header and nothing after.
Bytes CanonicalWav();
// The canonical file with extra bytes after the data, its RIFF size left as it was.
Bytes CanonicalWavWithTrailingBytes(std::size_t extra);
// A header with the given data size and format fields; its data chunk holds dataBytes bytes.
Bytes PcmWav(std::uint32_t dataSize, std::uint32_t dataBytes, std::uint32_t rate, std::uint32_t channels,
             std::uint32_t bits);
Bytes Fmt18ThenData();             // an 18-byte format chunk, data at 38
Bytes ListChunkThenData();         // LIST chunk between fmt and data, no "data" inside it
Bytes ListChunkHoldingDataText();  // LIST chunk whose text contains "data"
Bytes Fmt14WithDataAt34();         // format chunk that declares 14 bytes; "data" only at 34
Bytes NotRiffWithDataAt100();      // 36 bytes of text, then "data" at offset 100
Bytes DataHeaderCutAfterTwoSizeBytes();
Bytes Rf64WithDs64();          // RF64: every size in ds64, 0xFFFFFFFF in the headers
Bytes NestedListsAfterData();  // LIST/INFO holding a LIST/adtl after the data; an odd chunk's pad

// Every fixture above, with a file name.
std::vector<std::pair<std::string, Bytes>> AllFixtures();

}  // namespace sondrel::test
